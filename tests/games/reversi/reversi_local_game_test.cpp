// The local reversi match with a scripted move source on the virtual clock: the reply floors, the passes
// and their cues, undo, hints, resignation, the record of results and the board switches.
#include "games/reversi/reversi_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/reversi/reversi_test_positions.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>
#include <sstream>
#include <stdexcept>

using namespace kavo;
using namespace kavo::reversi;
using namespace std::chrono_literals;

namespace {

using test::Script;
using kavo::reversi::testing::pointOf;

// Its last move, black's h8, leaves white without a reply while black can go on.
const char* const kLocalPassGame =
    "f5 d6 c6 f6 c4 f4 e6 c5 g4 f3 g6 f7 b6 h5 g8 c3 h6 d7 e7 f8 g7 b3 c7 c8 h4 a6 g5 h7 h8";

// Reads move names separated by blanks, in playing order; an empty string gives an empty record.
std::vector<int> pointsOf(const std::string& names)
{
    std::vector<int> points;
    std::istringstream in(names);
    for (std::string name; in >> name;) points.push_back(pointOf(name));
    return points;
}

// The script is taken by value so that the coroutine's frame keeps it alive across the wait, even
// if the caller has let go of it. An empty reply is passed on as no move; any other must be a
// decimal point number, since stoi throws on text.
QCoro::Task<std::optional<int>> scriptedReversiPoint(std::shared_ptr<Script> script)
{
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) co_return std::nullopt;
    co_return std::stoi(*reply);
}

// Runs a match against a computer whose answers come from a script, with time passing just when a
// test advances the clock. It logs which level and colour each request named and every sound with
// its volume, and it keeps settings and results in a preferences file in a temporary folder.
class LocalReversiFixture : public ::testing::Test {
protected:
    LocalReversiFixture() : script(std::make_shared<Script>())
    {
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // The computer plays at level 2 here, so results land under that level's key and a request at
    // another level stands out in the levels list. A record starts the match from a position
    // already played out.
    std::unique_ptr<LocalReversiGame> make(int human = kReversiBlack, std::vector<int> record = {})
    {
        LocalReversiOptions options;
        options.feedback = &feedback;
        options.human = human;
        options.level = 2;
        options.clock = &clock;
        options.store = store();
        options.record = std::move(record);
        const std::shared_ptr<Script> held = script;
        // The log is written when the request is made, not when the reply arrives, so it also
        // counts requests whose answers are later dropped.
        options.aiMove = [held, this](ReversiBoard, int disc, int level, std::optional<std::int64_t>) {
            levels.push_back(level);
            discs.push_back(disc);
            return scriptedReversiPoint(held);
        };
        return std::make_unique<LocalReversiGame>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        // The opener hands out the same open store on each call, so a test can read through
        // preferences what the match has written. It keeps a plain pointer and must not be used
        // after the fixture's store is gone.
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // A computer's answer still waiting on the clock runs out: its coroutines end before the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }
    // Advancing the clock fires what is due on it; processing events afterwards delivers what
    // those steps have queued on Qt's own loop.
    void settle(std::chrono::milliseconds d = 1s)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    // Matches by prefix, so differently numbered or suffixed sounds of one cue count together.
    [[nodiscard]] int count(const char* cue) const
    {
        return int(std::count_if(cues.begin(), cues.end(), [cue](const auto& c) { return c.first.startsWith(QLatin1String(cue)); }));
    }

    // The order of these members matters: feedback is built from the clock and the player, so both
    // come before it. The clock is also destroyed last, after everything that points to it, and
    // the preferences go before the folder that holds their file.
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
    std::vector<int> levels;
    std::vector<int> discs;
    std::vector<std::pair<QString, double>> cues;
};

TEST_F(LocalReversiFixture, TheComputerAsBlackMovesFirstNoSoonerThanTheFloor)
{
    script->replies = {"19"};
    auto game = make(kReversiWhite);
    game->start();
    EXPECT_TRUE(game->thinking());
    EXPECT_TRUE(game->legal().empty());
    EXPECT_FALSE(game->canUndo()) << "no take-back while the computer thinks";
    // The scripted answer is ready at once, yet the move waits for the floor of 520 ms: nothing at
    // 519, the move one millisecond later.
    clock.advance(519ms);
    EXPECT_TRUE(game->position().history().empty());
    clock.advance(1ms);
    ASSERT_EQ(game->position().history().size(), 1u);
    EXPECT_EQ(game->position().lastMove(), std::optional<int>(19));
    EXPECT_TRUE(game->humanToMove());
    // After black's d3 white can answer c3, e3 or c5.
    EXPECT_EQ(game->legal().size(), 3u);
    EXPECT_FALSE(game->canUndo()) << "the computer's first move alone is never taken back";
    EXPECT_EQ(discs, std::vector<int>{kReversiBlack});
    EXPECT_EQ(levels, std::vector<int>{2});
    // Drops the sounds of the move itself, leaving the turn cue to be timed from the move: silent
    // at 416 ms, heard at 417.
    cues.clear();
    settle(416ms);
    EXPECT_EQ(count("turn"), 0);
    settle(1ms);
    ASSERT_EQ(count("turn"), 1) << "the turn cue follows the computer's move after its animation";
    EXPECT_DOUBLE_EQ(cues.back().second, 0.4);
}

TEST_F(LocalReversiFixture, TheUsersMoveThatLeavesTheComputerWithoutOneGivesTheUserAnotherTurn)
{
    std::vector<int> record = pointsOf(kLocalPassGame);
    const int last = record.back();
    // The match begins one move before the pass, with black to play h8, so the pass arises in live
    // play and not while the record is replayed.
    record.pop_back();
    auto game = make(kReversiBlack, record);
    game->start();
    ASSERT_TRUE(game->humanToMove());
    EXPECT_EQ(game->passes(), 0);
    cues.clear();
    ASSERT_TRUE(game->playHuman(last));
    EXPECT_EQ(game->passedSide(), std::optional<int>(kReversiWhite));
    EXPECT_EQ(game->passes(), 1);
    EXPECT_TRUE(game->humanToMove());
    EXPECT_FALSE(game->thinking());
    // White has no move, so the computer is not asked at all; the turn comes straight back to the
    // user.
    EXPECT_EQ(script->calls, 0);
    settle(416ms);
    EXPECT_EQ(count("turn"), 0);
    settle(1ms);
    ASSERT_EQ(count("turn"), 1);
    // After a pass the turn cue plays at full volume, against 0.4 after an ordinary computer move,
    // though the delay of 417 ms is the same.
    EXPECT_DOUBLE_EQ(cues.back().second, 1.0);
    // An undo leaves the count of passes where it was.
    game->undo();
    EXPECT_FALSE(game->passedSide());
    // passes() counts the passes that have happened and does not describe the position, so it does
    // not go down, while passedSide() follows the position and is empty again.
    EXPECT_EQ(game->passes(), 1);
}

TEST_F(LocalReversiFixture, TheComputerMovesAgainAfterTheUsersPassNoSoonerThan937Ms)
{
    std::vector<int> record = pointsOf(kLocalPassGame);
    const std::string lastName = "h8";
    record.pop_back();
    // The script answers with point numbers, so h8 becomes 7 * 8 + 7 = 63.
    script->replies = {std::to_string(pointOf(lastName))};
    auto game = make(kReversiWhite, record);
    game->start();
    // The first 520 ms are the ordinary floor for the computer's h8. The wait for its second move
    // is counted from that moment.
    settle(520ms);
    ASSERT_EQ(game->passedSide(), std::optional<int>(kReversiWhite));
    EXPECT_TRUE(game->thinking()) << "the user has no move: the computer goes on";
    const std::size_t moves = game->position().history().size();
    script->replies = {};
    // After the user's pass the floor is 937 ms, the 417 ms of the turn cue's delay plus the usual
    // 520.
    settle(936ms);
    EXPECT_EQ(game->position().history().size(), moves);
    settle(1ms);
    EXPECT_EQ(game->position().history().size(), moves + 1) << "an empty reply falls back to the first legal move";
}

TEST_F(LocalReversiFixture, AnUnusableReplyPlaysTheFirstLegalMove)
{
    // The four replies fail in different ways: 27 is occupied, 0 is empty but turns nothing, an
    // empty one names no move, and 99 is off the board of 64 squares. Each must still lead to a
    // move, or the match would stand still on the computer's turn.
    for (const std::optional<std::string>& reply : {std::optional<std::string>("27"), std::optional<std::string>("0"),
                                                    std::optional<std::string>(), std::optional<std::string>("99")}) {
        script->replies = {reply};
        auto game = make();
        game->start();
        ASSERT_TRUE(game->playHuman(19));
        // The list is taken while white is still to move; after settle() the position would give
        // black's moves instead.
        const std::vector<int> legal = game->position().legalMoves();
        settle();
        ASSERT_EQ(game->position().history().size(), 2u);
        EXPECT_EQ(game->position().lastMove(), std::optional<int>(legal.front()));
    }
    // Here the source itself fails instead of giving a bad answer, and the match must go on in the
    // same way.
    script->fail = true;
    auto failing = make();
    failing->start();
    ASSERT_TRUE(failing->playHuman(19));
    settle();
    EXPECT_EQ(failing->position().history().size(), 2u);
}

TEST_F(LocalReversiFixture, UndoIsRefusedWhileThinkingAndTakesTheReplyBackAfterIt)
{
    script->replies = {"18"};
    auto game = make();
    game->start();
    EXPECT_FALSE(game->canUndo());
    EXPECT_FALSE(game->playHuman(27)) << "occupied";
    ASSERT_TRUE(game->playHuman(19));
    EXPECT_FALSE(game->canUndo());
    // While the computer thinks, undo() does nothing: the user's single move stays in the history.
    game->undo();
    EXPECT_EQ(game->position().history().size(), 1u);
    settle();
    ASSERT_EQ(game->position().history().size(), 2u);
    ASSERT_TRUE(game->canUndo());
    cues.clear();
    // One undo takes back both the reply and the user's move before it, so the user is on turn
    // again, and it sounds a single select cue.
    game->undo();
    EXPECT_TRUE(game->position().history().empty());
    EXPECT_TRUE(game->humanToMove());
    EXPECT_EQ(count("select"), 1);
}

// A reply or hint that arrives after the match moved on changes nothing.
struct LateReversiCase {
    const char* name;
    std::function<void(LocalReversiGame&)> act;
    std::size_t moves;
    ReversiEnd end;
};

TEST_F(LocalReversiFixture, LateRepliesAfterResignOrDisposeChangeNothing)
{
    const std::vector<LateReversiCase> cases{
        {"resign", [](LocalReversiGame& g) { g.resign(); }, 1, ReversiEnd::resign},
        {"dispose", [](LocalReversiGame& g) { g.dispose(); }, 1, ReversiEnd::none},
    };
    for (const LateReversiCase& c : cases) {
        SCOPED_TRACE(c.name);
        script->replies = {"18"};
        // The delay keeps the answer outstanding when the action runs, so it turns up on a match
        // that has already ended.
        script->delay = 100ms;
        auto game = make();
        game->start();
        ASSERT_TRUE(game->playHuman(19));
        c.act(*game);
        settle();
        EXPECT_EQ(game->position().history().size(), c.moves);
        EXPECT_EQ(game->end(), c.end);
        if (!game->disposed()) {
            EXPECT_FALSE(game->thinking());
        }
    }
}

TEST_F(LocalReversiFixture, HintsAskLevelSixAndAreDroppedByUndoOrResign)
{
    // The first reply serves the computer's move and the second the hint; both come from the same
    // source and are told apart by the level asked for.
    script->replies = {"18", "26"};
    script->delay = 10ms;
    auto game = make();
    game->start();
    ASSERT_TRUE(game->playHuman(19));
    settle();
    // Drops the entry for the computer's own request at level 2, so the list holds hint requests
    // alone.
    levels.clear();
    auto hint = game->requestHint();
    auto second = game->requestHint();
    EXPECT_TRUE(game->hinting());
    settle();
    EXPECT_EQ(levels, std::vector<int>{6}) << "a second request while one is pending is ignored";
    EXPECT_EQ(game->hint(), std::optional<int>(26));
    EXPECT_FALSE(game->hinting());

    for (const bool resign : {false, true}) {
        SCOPED_TRACE(resign ? "resign" : "undo");
        script->replies = {"18", "26"};
        auto again = make();
        again->start();
        ASSERT_TRUE(again->playHuman(19));
        settle();
        auto late = again->requestHint();
        // The hint is still pending here. Its answer arrives during settle() and must neither
        // appear as a hint nor leave hinting() set.
        if (resign) again->resign();
        else again->undo();
        settle();
        EXPECT_FALSE(again->hint());
        EXPECT_FALSE(again->hinting());
    }
}

TEST_F(LocalReversiFixture, AWipeOutWinsAndResignationLosesInTheRecord)
{
    // The wipe-out game: black (the user) plays d3 b3 e1 d7 f4, white answers c3 d2 d6 e3.
    script->replies = {"18", "11", "43", "20"};
    auto game = make();
    game->start();
    for (const char* name : {"d3", "b3", "e1", "d7", "f4"}) {
        ASSERT_TRUE(game->playHuman(pointOf(name))) << name;
        settle();
    }
    EXPECT_EQ(game->end(), ReversiEnd::count);
    EXPECT_EQ(game->winner(), kReversiBlack);
    EXPECT_TRUE(game->canUndo()) << "a counted end can be taken back";
    EXPECT_EQ(ReversiAiRecord::key(2), QStringLiteral("games.reversi.ai.2"));
    // The results are wins, losses and draws from the user's side, written as soon as the match
    // ends.
    EXPECT_EQ(ReversiAiRecord::get(store(), 2), (GameAiResults{1, 0, 0}));
    game->undo();
    EXPECT_EQ(game->end(), ReversiEnd::none);
    EXPECT_TRUE(game->humanToMove());

    auto resigned = make();
    resigned->start();
    resigned->resign();
    EXPECT_EQ(resigned->winner(), kReversiWhite);
    EXPECT_FALSE(resigned->canUndo());
    // The win stays in the record although its match was taken back by undo, so the resignation
    // adds a loss beside it. Unlike a counted end, a resignation cannot be undone.
    EXPECT_EQ(ReversiAiRecord::get(store(), 2), (GameAiResults{1, 1, 0}));
}

TEST_F(LocalReversiFixture, AListenerThatAnswersAtOnceKeepsOneComputerTurnAtATime)
{
    script->replies = {"18", "11", "43", "20"};
    auto game = make();
    std::deque<int> mine{pointOf("d3"), pointOf("b3"), pointOf("e1"), pointOf("d7"), pointOf("f4")};
    LocalReversiGame* held = game.get();
    // The listener plays from inside the signal, so playHuman() is entered again while the match
    // is still announcing the computer's move. That must not start a second request for the same
    // turn.
    QObject::connect(held, &LocalReversiGame::changed, [held, &mine] {
        if (held->humanToMove() && !mine.empty()) {
            const int point = mine.front();
            mine.pop_front();
            EXPECT_TRUE(held->playHuman(point));
        }
    });
    game->start();
    // The first move is made by hand. While it is being announced the computer is on turn, so the
    // listener leaves the queue alone and the pop below removes this same move.
    ASSERT_TRUE(game->playHuman(mine.front()));
    mine.pop_front();
    // Each step of 600 ms outlasts the floor of 520, so six steps leave room for the four computer
    // moves.
    for (int step = 0; step < 6; ++step) settle(600ms);
    EXPECT_EQ(script->calls, 4) << "one request per computer move";
    EXPECT_EQ(game->end(), ReversiEnd::count);
    EXPECT_EQ(game->winner(), kReversiBlack);
}

TEST_F(LocalReversiFixture, AMalformedRecordReadsAsZeroAndStartsAgain)
{
    preferences->setStringList(ReversiAiRecord::key(2), {QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("2")});
    // One unreadable entry voids the whole list: the valid 1 and 2 are not kept, and the draw
    // added next is counted from zero.
    EXPECT_EQ(ReversiAiRecord::get(store(), 2), (GameAiResults{0, 0, 0}));
    ReversiAiRecord::add(store(), 2, QStringLiteral("d"));
    EXPECT_EQ(preferences->getStringList(ReversiAiRecord::key(2)), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(LocalReversiFixture, SettingsDefaultToHintsOnAndConfirmOff)
{
    ReversiSettings settings(store());
    settings.load();
    EXPECT_FALSE(settings.confirmMoves());
    EXPECT_TRUE(settings.showHints());
    settings.setConfirmMoves(true);
    settings.setShowHints(false);
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.reversi.confirm")), std::optional<bool>(true));
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.reversi.hints")), std::optional<bool>(false));
    // A store that cannot be opened must not break loading: the exception stays inside load() and
    // the defaults hold.
    ReversiSettings failing([]() -> Preferences& { throw std::runtime_error("no store"); });
    failing.load();
    EXPECT_FALSE(failing.confirmMoves());
    EXPECT_TRUE(failing.showHints());
}

} // namespace
