// The local match against the computer with a scripted move source on the virtual clock.
#include "games/chess/chess_local_game.h"

#include "base/clock.h"
#include "games/chess/chess_notation.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>
#include <stdexcept>

using namespace kavo;
using namespace kavo::chess;
using namespace std::chrono_literals;

namespace {

using test::Script;
using test::scripted;

// Plays LocalChessGame against scripted replies on a virtual clock, so the timing of the
// computer's answers is exact and no real search runs. A test sets the script's replies before
// start, because a computer playing White is asked at once. play hands over the user's move, and
// settle advances the clock and runs the event loop so that the reply can land. Results are kept
// in a preferences file in a temporary folder, which gives each test an empty record.
class LocalChessGameTest : public ::testing::Test {
protected:
    LocalChessGameTest() : script(std::make_shared<Script>())
    {
        // The script measures its delay on the same clock as the game, so one advance moves both.
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
    }

    std::unique_ptr<LocalChessGame> make(int human = kWhite)
    {
        LocalChessGame::Options options;
        options.humanSide = human;
        // The results are filed by level, which is why the tests read the record for 2.
        options.level = 2;
        options.store = store();
        options.clock = &clock;
        // The callable holds its own share of the script, so a request still running can outlast
        // the game that made it. The request's arguments are ignored: replies come in script
        // order, whatever the position.
        const std::shared_ptr<Script> held = script;
        options.moves = [held](std::string, int, std::vector<std::string>, std::optional<std::int64_t>) { return scripted(held); };
        return std::make_unique<LocalChessGame>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        // The return type is spelled out so that the game writes to the fixture's own Preferences
        // and not to a copy.
        return [p]() -> Preferences& { return *p; };
    }
    static void play(LocalChessGame& game, const char* uci)
    {
        // Parsing works on a copy, which leaves the running game's position untouched.
        ChessPosition position = game.position().copy();
        const std::optional<Move> move = parseUci(position, uci);
        // A failed assertion leaves only this helper, so the test goes on without the move having
        // been played.
        ASSERT_TRUE(move) << uci;
        game.playHuman(*move);
    }
    // The default of 500 ms is longer than the 450 ms a quick reply is held back. The events are
    // processed after the advance, so that whatever it queued is delivered.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    // Plays the user's moves, the script answering each.
    void playAll(LocalChessGame& game, std::initializer_list<const char*> human)
    {
        for (const char* uci : human) {
            play(game, uci);
            settle();
        }
    }

    // Declared first and so destroyed last, because the script keeps a pointer to it.
    test::VirtualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
};

TEST_F(LocalChessGameTest, AReplyComputedAtOnceLandsFourHundredFiftyMillisecondsAfterTheTurnBegan)
{
    script->replies = {"e7e5"};
    script->delay = 10ms;
    auto game = make();
    game->start();
    play(*game, "e2e4");
    EXPECT_TRUE(game->thinking());
    // The reply is ready after 10 ms but held until 450 ms into the turn: at 449 ms there is still
    // one move, and one millisecond later there are two.
    clock.advance(449ms);
    EXPECT_EQ(game->moves().size(), 1u);
    clock.advance(1ms);
    ASSERT_EQ(game->moves().size(), 2u);
    EXPECT_EQ(game->sanList(), (QStringList{"e4", "e5"}));
    EXPECT_FALSE(game->thinking());
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalChessGameTest, UndoWhileThinkingRemovesTheUsersMoveAndDropsTheLateReply)
{
    test::Gate gate;
    script->gate = &gate;
    script->replies = {"e7e5"};
    auto game = make();
    game->start();
    play(*game, "e2e4");
    ASSERT_TRUE(game->thinking());
    // The computer has not answered yet, so only one half move is taken back, and the turn it was
    // thinking about is gone.
    game->undo();
    EXPECT_TRUE(game->moves().empty());
    EXPECT_FALSE(game->thinking());
    gate.open();
    // A full second is well past the 450 ms hold, so an empty move list means the reply was
    // dropped and is not merely late.
    settle(1000ms);
    EXPECT_TRUE(game->moves().empty());
    EXPECT_EQ(fen(game->position()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST_F(LocalChessGameTest, UndoAfterTheReplyTakesBackTwoHalfMovesAndAsBlackTheOpeningMoveStays)
{
    script->replies = {"e7e5"};
    auto white = make();
    white->start();
    play(*white, "e2e4");
    settle();
    ASSERT_EQ(white->moves().size(), 2u);
    white->undo();
    EXPECT_TRUE(white->moves().empty());
    EXPECT_TRUE(white->humanToMove());

    script->replies = {"d2d4"};
    auto black = make(kBlack);
    black->start();
    EXPECT_TRUE(black->thinking());
    settle();
    ASSERT_EQ(black->moves().size(), 1u);
    // The only move is the computer's opening, and with no move of the user's to take back undo
    // leaves it standing.
    EXPECT_FALSE(black->canUndo());
    black->undo();
    EXPECT_EQ(black->moves().size(), 1u);
}

TEST_F(LocalChessGameTest, EachEndRecordsItsLetterAndResignAfterAnEndChangesNothing)
{
    struct Case {
        const char* name;
        std::deque<std::optional<std::string>> replies;
        std::vector<const char*> human;
        bool resign;
        ChessEnd end;
        // Wins, losses and draws, counted for the user.
        ChessAiRecord::Counts counts;
    };
    // The replies are used in order, one per user move, and a mating move needs none: scholar's
    // mate has four user moves and three replies. In the threefold row the knights go out and back
    // twice, so the start position stands after 0, 4 and 8 half moves.
    const std::vector<Case> cases = {
        {"scholar's mate", {"e7e5", "b8c6", "g8f6"}, {"e2e4", "d1h5", "f1c4", "h5f7"}, false, ChessEnd::checkmate, {1, 0, 0}},
        {"fool's mate", {"e7e5", "d8h4"}, {"f2f3", "g2g4"}, false, ChessEnd::checkmate, {0, 1, 0}},
        {"resignation", {"e7e5"}, {"e2e4"}, true, ChessEnd::resign, {0, 1, 0}},
        {"threefold", {"g8f6", "f6g8", "g8f6", "f6g8"}, {"g1f3", "f3g1", "g1f3", "f3g1"}, false, ChessEnd::threefold, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case plays at the same level, so without this the counts would add up from one
        // case to the next.
        preferences->clear();
        script->replies = c.replies;
        auto game = make();
        game->start();
        for (const char* uci : c.human) {
            play(*game, uci);
            settle();
        }
        if (c.resign) game->resign();
        EXPECT_EQ(game->end(), c.end);
        EXPECT_EQ(ChessAiRecord::get(store(), 2), c.counts);
        // The game has already ended, so a second resignation must not be counted as another loss.
        game->resign();
        EXPECT_EQ(ChessAiRecord::get(store(), 2), c.counts);
        if (c.resign) {
            game->undo();
            EXPECT_EQ(game->end(), ChessEnd::resign);
        }
    }
}

TEST_F(LocalChessGameTest, AMalformedRecordReadsAsZerosAndTheNextResultOverwritesIt)
{
    // One list is too short and the other has an entry that is no number; either makes the whole
    // record read as zeros, so the stored 4 does not survive.
    for (const QStringList& stored : {QStringList{"4", "2"}, QStringList{"4", "x", "1"}}) {
        preferences->setStringList(ChessAiRecord::key(2), stored);
        EXPECT_EQ(ChessAiRecord::get(store(), 2), (ChessAiRecord::Counts{0, 0, 0}));
        auto game = make();
        game->start();
        game->resign();
        EXPECT_EQ(preferences->getStringList(ChessAiRecord::key(2)), (QStringList{"0", "1", "0"}));
    }
    EXPECT_EQ(ChessAiRecord::key(7), QStringLiteral("games.chess.ai.7"));
}

TEST_F(LocalChessGameTest, AFailingComputerIsAskedOnceMoreThenPlaysTheFirstLegalMove)
{
    script->fail = true;
    auto game = make(kBlack);
    game->start();
    settle();
    // The first request and a single retry, both failing, before the game falls back on a move of
    // its own.
    EXPECT_EQ(script->calls, 2);
    ASSERT_EQ(game->moves().size(), 1u);
    EXPECT_EQ(game->moves()[0], ChessPosition().legalMoves()[0]);
    EXPECT_TRUE(game->humanToMove());

    // An empty reply and then a good one: the second answer is played.
    script->fail = false;
    // The script is shared by both games, so the count starts again for the second.
    script->calls = 0;
    script->replies = {std::nullopt, "e2e4"};
    auto again = make(kBlack);
    again->start();
    settle();
    EXPECT_EQ(script->calls, 2);
    EXPECT_EQ(again->sanList(), QStringList{"e4"});
}

TEST_F(LocalChessGameTest, AMoveThatIsNotLegalNowIsRefused)
{
    auto game = make();
    game->start();
    // Packed by hand, from e2 to e5 with the double-step flag, although a double step ends on e4.
    // The flag alone must not get the move accepted.
    game->playHuman(packMove(square(4, 1), square(4, 4), 0, kFlagDoubleStep));
    EXPECT_TRUE(game->moves().empty());
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalChessGameTest, MaterialAndCapturesFollowTheMoves)
{
    auto game = make();
    EXPECT_EQ(game->materialFor(kWhite), 0);
    EXPECT_TRUE(game->capturedBy(kWhite).empty());
    script->replies = {"d7d5", "g8f6"};
    game->start();
    playAll(*game, {"e2e4", "e4d5"});
    EXPECT_EQ(game->materialFor(kWhite), 1);
    EXPECT_EQ(game->materialFor(kBlack), -1);
    // The list holds piece codes; 9 is the black pawn taken on d5.
    EXPECT_EQ(game->capturedBy(kWhite), std::vector<Piece>{9});
    EXPECT_TRUE(game->capturedBy(kBlack).empty());
}

TEST_F(LocalChessGameTest, AReplyAfterDisposalChangesNothing)
{
    test::Gate gate;
    script->gate = &gate;
    script->replies = {"e7e5"};
    auto game = make();
    game->start();
    play(*game, "e2e4");
    // Disposing keeps the move list as it was, so the user's single move is still there after the
    // gate opens.
    game->dispose();
    gate.open();
    settle();
    EXPECT_EQ(game->moves().size(), 1u);
    // Destroyed while the reply is on its way: nothing touches it.
    test::Gate second;
    script->gate = &second;
    script->replies = {"e7e5"};
    auto gone = make();
    gone->start();
    play(*gone, "e2e4");
    gone.reset();
    // The reply is released only after the game is gone. There is nothing left to compare, so the
    // check is that this runs through without a crash.
    second.open();
    settle();
}

} // namespace
