// The local xiangqi match against the computer with a scripted move source on the virtual clock.
#include "games/xiangqi/xiangqi_local_game.h"

#include "base/clock.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <tuple>

using namespace kavo;
using namespace kavo::xiangqi;
using namespace std::chrono_literals;

namespace {

// Plays whole matches of LocalXiangqiGame against a computer whose replies come from a script,
// with time under the test's control. A test fills the script's replies, makes and starts a game,
// plays the user's moves and lets the clock run so that the answers arrive. Each request to the
// computer is noted on its way to the script, and results are recorded in a preferences file in a
// temporary folder. The replies must be in place before the start or the move that asks for them.
class LocalXiangqiGameTest : public ::testing::Test {
protected:
    LocalXiangqiGameTest() : script(std::make_shared<test::Script>())
    {
        // The script's delays run on the same clock as the game, so one advance moves both.
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
    }

    std::unique_ptr<LocalXiangqiGame> make(Side human = kRed, int level = 2, std::string start = {})
    {
        LocalXiangqiGame::Options options;
        options.start = std::move(start);
        options.humanSide = human;
        options.level = level;
        options.store = store();
        options.clock = &clock;
        const std::shared_ptr<test::Script> held = script;
        // The script is captured by value and stays alive with the game, but the notes go into the
        // fixture through this, so the game must not outlive it. The level and the last argument
        // are ignored.
        options.moves = [held, this](std::string fen, int, std::vector<std::string> moves, std::optional<std::int64_t>) {
            asked.push_back(moves);
            askedFen = fen;
            return test::scripted(held);
        };
        return std::make_unique<LocalXiangqiGame>(std::move(options));
    }
    // Each call of the opener returns the same Preferences object, so a test reads the record
    // through the store the game wrote it to.
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // Parses the text against the game's current position, so it must be called on the user's
    // turn. A failed ASSERT leaves only this helper, not the test that called it.
    static void play(LocalXiangqiGame& game, const char* coord)
    {
        XiangqiPosition position = game.position();
        const std::optional<Move> move = parseCoord(position, coord);
        ASSERT_TRUE(move) << coord;
        game.playHuman(*move);
    }
    // The default of 500 ms is longer than the 450 ms the computer takes at the least, so one call
    // brings in an answer that has no longer delay.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }

    test::VirtualClock clock;
    // Declared before preferences, so that the folder is removed only after the object whose file
    // lies in it is gone.
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<test::Script> script;
    std::vector<std::vector<std::string>> asked;
    std::string askedFen;
};

TEST_F(LocalXiangqiGameTest, TheComputerGetsCoordinateTextsFromTheStartAndAnsweresNoSoonerThanFourHundredFiftyMilliseconds)
{
    script->replies = {"h9g7"};
    // The reply is ready after 10 ms, so the wait until 450 ms comes from the game and not from
    // the script.
    script->delay = 10ms;
    auto game = make();
    game->start();
    play(*game, "h2e2");
    EXPECT_TRUE(game->thinking());
    EXPECT_FALSE(game->humanToMove());
    clock.advance(449ms);
    EXPECT_EQ(game->moves().size(), 1u);
    clock.advance(1ms);
    ASSERT_EQ(game->moves().size(), 2u);
    EXPECT_EQ(askedFen, std::string(kXiangqiStartFen));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::vector<std::string>{"h2e2"});
    // Each side counts files from its own right. For red, h is file 2 and e is file 5; for black,
    // h is file 8 and g is file 7. Black's letter is small.
    EXPECT_EQ(game->wxfTexts(), (QStringList{"C2.5", "n8+7"}));
    EXPECT_EQ(game->chineseTexts().size(), 2);
    EXPECT_EQ(game->chineseTexts().front(), QStringLiteral("炮二平五"));
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalXiangqiGameTest, UndoWhileThinkingShortensAllThreeListsAndDropsTheLateReply)
{
    test::Gate gate;
    script->gate = &gate;
    script->replies = {"h9g7"};
    auto game = make();
    game->start();
    play(*game, "h2e2");
    ASSERT_TRUE(game->thinking());
    ASSERT_TRUE(game->canUndo());
    // No answer has arrived, so the undo takes back the user's move alone.
    game->undo();
    EXPECT_TRUE(game->moves().empty());
    EXPECT_TRUE(game->chineseTexts().isEmpty());
    EXPECT_TRUE(game->wxfTexts().isEmpty());
    EXPECT_FALSE(game->thinking());
    gate.open();
    // Well past the shortest answer time: a reply that was still accepted would show up as a move
    // by now.
    settle(1000ms);
    EXPECT_TRUE(game->moves().empty());
    EXPECT_EQ(game->position().hash(), positionFromFen().hash());
}

TEST_F(LocalXiangqiGameTest, AsBlackTheComputersOpeningMoveIsNeverTakenBack)
{
    script->replies = {"h2e2", "b2c2"};
    auto game = make(kBlack);
    game->start();
    settle();
    ASSERT_EQ(game->moves().size(), 1u);
    EXPECT_FALSE(game->canUndo());
    play(*game, "h9g7");
    settle();
    ASSERT_EQ(game->moves().size(), 3u);
    // Takes back two plies, the user's h9g7 and the answer b2c2, and stops at the computer's
    // opening move.
    game->undo();
    EXPECT_EQ(game->moves().size(), 1u);
    EXPECT_EQ(game->wxfTexts().size(), 1);
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalXiangqiGameTest, AFailedOrUnusableReplyIsAskedOnceMoreThenTheFirstLegalMoveIsPlayed)
{
    // Both replies unusable: the fallback.
    script->replies = {"zz99", std::nullopt};
    auto game = make();
    game->start();
    play(*game, "h2e2");
    settle();
    EXPECT_EQ(script->calls, 2);
    ASSERT_EQ(game->moves().size(), 2u);
    // Rebuilds the position the computer had to answer, since the fallback is the first entry of
    // its list of legal moves.
    XiangqiPosition before = positionFromFen();
    before.makeMove(game->moves()[0]);
    EXPECT_EQ(game->moves()[1], before.legalMoves()[0]);
    EXPECT_TRUE(game->humanToMove());
    // A failing search that answers on its second try.
    script->calls = 0;
    script->failNext = 1;
    script->replies = {"b9c7"};
    play(*game, "b0c2");
    settle();
    EXPECT_EQ(script->calls, 2);
    ASSERT_EQ(game->wxfTexts().size(), 4);
    EXPECT_EQ(game->wxfTexts().back(), QStringLiteral("n2+3"));
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalXiangqiGameTest, APlayByTheUserThatIsNotLegalNowIsRefused)
{
    auto game = make();
    game->start();
    // The user's own soldier on a3 blocks the rook's way from a0 to a5. The code is built by hand
    // because play() stops at a text that does not parse.
    game->playHuman(makeMoveCode(squareAt(0, 0), squareAt(0, 5), 0));
    EXPECT_TRUE(game->moves().empty());
    EXPECT_EQ(script->calls, 0);
}

TEST_F(LocalXiangqiGameTest, CapturesAreListedRookHorseCannonAdvisorElephantPawn)
{
    // The user's rook takes a pawn, then a rook, then a horse.
    script->replies = {"f9f8", "f8f9", "f9f8"};
    auto game = make(kRed, 2, "rn3k3/9/9/9/p8/9/9/9/9/R2K5 w - - 0 1");
    game->start();
    for (const char* move : {"a0a5", "a5a9", "a9b9"}) {
        play(*game, move);
        settle();
    }
    ASSERT_EQ(game->moves().size(), 6u);
    // Taken in the order pawn, rook, horse but listed as rook, horse, pawn: the list goes by kind
    // and not by time.
    EXPECT_EQ(game->capturedBy(kRed), (std::vector<Piece>{makePiece(kBlack, kRook), makePiece(kBlack, kHorse), makePiece(kBlack, kPawn)}));
    EXPECT_TRUE(game->capturedBy(kBlack).empty());
}

TEST_F(LocalXiangqiGameTest, TheComputerMatingOrStalematingTheUserWinsEitherWay)
{
    // Black moves first here; the computer has black.
    const std::vector<std::tuple<const char*, const char*, XiangqiLocalEnd>> table{
        {"5k3/9/9/9/9/9/9/r8/8r/3K5 b - - 0 1", "a2a0", XiangqiLocalEnd::checkmate},
        {"5k3/9/9/9/9/r8/9/9/8r/3K5 b - - 0 1", "a4e4", XiangqiLocalEnd::stalemate},
    };
    int losses = 0;
    for (const auto& [fen, reply, end] : table) {
        script->replies = {reply};
        auto game = make(kRed, 4, fen);
        game->start();
        settle();
        EXPECT_EQ(game->end(), end) << fen;
        EXPECT_EQ(game->winner(), kBlack) << fen;
        EXPECT_FALSE(game->humanToMove());
        // Both games write to the same record of level 4, so the losses add up: 1 after the mate
        // and 2 after the stalemate.
        EXPECT_EQ(XiangqiAiRecord::get(store(), 4), (XiangqiAiRecord::Counts{0, ++losses, 0})) << fen;
        // The computer's opening move is never taken back, not even to reopen the end.
        EXPECT_FALSE(game->canUndo());
    }
}

TEST_F(LocalXiangqiGameTest, APerpetualCheckEndsTheGameForTheSideTheRulesName)
{
    // The computer checks with every move of the repetition: it loses.
    script->replies = {"a5a0", "a0a1", "a1a0", "a0a1", "a1a0"};
    auto game = make(kRed, 5, "5k3/9/9/9/r7P/9/9/9/9/3K5 b - - 0 1");
    game->start();
    settle();
    // With the opening check this makes nine plies. The rook on a0 against the king on d0 stands
    // after plies 1, 5 and 9, and the third time ends the game.
    for (const char* move : {"d0d1", "d1d0", "d0d1", "d1d0"}) {
        play(*game, move);
        settle();
    }
    EXPECT_EQ(game->end(), XiangqiLocalEnd::perpetual);
    EXPECT_EQ(game->winner(), kRed);
    EXPECT_EQ(XiangqiAiRecord::get(store(), 5), (XiangqiAiRecord::Counts{1, 0, 0}));
    // A take-back reopens it.
    ASSERT_TRUE(game->canUndo());
    game->undo();
    EXPECT_EQ(game->end(), XiangqiLocalEnd::none);
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalXiangqiGameTest, ResignationIsRecordedAsALossAndAMalformedRecordReadsAsZeros)
{
    preferences->setStringList(XiangqiAiRecord::key(2), {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0")});
    // One entry that is not a number voids the whole record, so the leading 1 does not count
    // either. The resignation below then starts from zeros and gives one loss.
    EXPECT_EQ(XiangqiAiRecord::get(store(), 2), (XiangqiAiRecord::Counts{0, 0, 0}));
    auto game = make();
    game->start();
    game->resign();
    EXPECT_EQ(game->end(), XiangqiLocalEnd::resign);
    EXPECT_EQ(game->winner(), kBlack);
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(XiangqiAiRecord::get(store(), 2), (XiangqiAiRecord::Counts{0, 1, 0}));
    EXPECT_EQ(XiangqiAiRecord::key(7), QStringLiteral("games.xiangqi.ai.7"));
    EXPECT_EQ(xiangqiLocalEndName(XiangqiLocalEnd::perpetual), QStringLiteral("XiangqiLocalEnd.perpetual"));
}

} // namespace
