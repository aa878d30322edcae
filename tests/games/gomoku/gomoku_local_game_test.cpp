// The local gomoku match with a scripted move source on the virtual clock, its four test, its record of
// results and its board switches.
#include "games/gomoku/gomoku_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/gomoku/gomoku_test_boards.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <stdexcept>

using namespace kavo;
using namespace kavo::gomoku;
using namespace std::chrono_literals;

namespace {

using test::Script;
using kavo::gomoku::testing::at;
using kavo::gomoku::testing::boardFromRows;
using kavo::gomoku::testing::movesFor;
using kavo::gomoku::testing::onlyOverlineLeftRows;

// Turns the script's text reply into a point. No reply stays empty, and text that is no number
// makes std::stoi throw. The script is taken by value, so the coroutine keeps it alive while it is
// suspended.
QCoro::Task<std::optional<int>> scriptedPoint(std::shared_ptr<Script> script)
{
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) co_return std::nullopt;
    co_return std::stoi(*reply);
}

// Runs a match whose computer answers from a script on the virtual clock, with preferences in a
// temporary folder. Sounds and requested levels are recorded, so a test can tell what the game did
// as well as how the position looks.
class LocalGomokuFixture : public ::testing::Test {
protected:
    LocalGomokuFixture() : script(std::make_shared<Script>())
    {
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        // Keeps the volume too, as undo is recognised by it.
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // Builds a game at level 2 without starting it. A record gives the moves already played, so a
    // test can begin in the middle of a match.
    std::unique_ptr<LocalGomokuGame> make(int human = kGomokuBlack, GomokuRule rule = GomokuRule::freestyle,
                                          std::vector<int> record = {})
    {
        LocalGomokuOptions options;
        options.feedback = &feedback;
        options.human = human;
        options.level = 2;
        options.rule = rule;
        options.clock = &clock;
        options.store = store();
        options.record = std::move(record);
        // The move source holds its own reference to the script, which therefore lives as long as
        // the game can ask for a move.
        const std::shared_ptr<Script> held = script;
        // Used for replies and hints alike. The level noted here is what tells them apart: replies
        // ask at the game's level, hints at 7.
        options.aiMove = [held, this](GomokuRule, std::vector<int>, int level, std::optional<std::int64_t>) {
            levels.push_back(level);
            return scriptedPoint(held);
        };
        return std::make_unique<LocalGomokuGame>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        // The opener hands out the fixture's own preferences, so the game's writes can be read
        // back directly. It holds a plain pointer and must not be used after they are gone.
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // A computer's answer still waiting on the clock runs out: its coroutines end before the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }
    // Moves the clock, then runs the events this has queued. The default of 500 ms is longer than
    // the 420 ms the computer takes at least, so a ready reply has been played afterwards.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    [[nodiscard]] bool played(const char* cue) const
    {
        // Compares only the start of the name, since the sound played may be one of several
        // variants of a cue.
        return std::any_of(cues.begin(), cues.end(), [cue](const auto& c) { return c.first.startsWith(QLatin1String(cue)); });
    }

    // Declared first and so destroyed last: the feedback and the script refer to it.
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
    std::vector<int> levels;
    std::vector<std::pair<QString, double>> cues;
};

// A reply is held back until 420 ms have passed since the request. At 419 ms the board is still
// empty, one millisecond later the stone is there.
TEST_F(LocalGomokuFixture, TheComputerAsBlackMovesFirstNoSoonerThanTheFloor)
{
    script->replies = {"112"};
    auto game = make(kGomokuWhite);
    game->start();
    EXPECT_TRUE(game->thinking());
    EXPECT_FALSE(game->humanToMove());
    clock.advance(419ms);
    EXPECT_TRUE(game->position().moves().empty());
    clock.advance(1ms);
    ASSERT_EQ(game->position().moves(), std::vector<int>{112});
    EXPECT_TRUE(game->humanToMove());
    EXPECT_FALSE(game->canUndo()) << "the computer's opening stone alone is never taken back";
}

// A reply that arrives after the match moved on changes nothing.
struct LateCase {
    const char* name;
    std::function<void(LocalGomokuGame&)> act;
    // The moves expected at the end. The late 113 must not be among them.
    std::vector<int> moves;
    GomokuEnd end;
};

// Each action happens while the computer's answer is still on its way. The answer then arrives for
// a match that has moved on and has to be ignored.
TEST_F(LocalGomokuFixture, LateRepliesAfterUndoResignOrDisposeChangeNothing)
{
    // Undo before the reply takes back just the user's stone, which leaves an empty board.
    // Resigning and disposing keep 112.
    const std::vector<LateCase> cases{
        {"undo right after the first stone", [](LocalGomokuGame& g) { g.undo(); }, {}, GomokuEnd::none},
        {"resign", [](LocalGomokuGame& g) { g.resign(); }, {112}, GomokuEnd::resign},
        {"dispose", [](LocalGomokuGame& g) { g.dispose(); }, {112}, GomokuEnd::none},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        script->replies = {"113"};
        script->delay = 100ms;
        auto game = make();
        game->start();
        ASSERT_TRUE(game->playHuman(112));
        EXPECT_TRUE(game->thinking());
        c.act(*game);
        // One second covers both the script's delay of 100 ms and the 420 ms floor, so the late
        // reply has had its chance to do harm.
        settle(1s);
        EXPECT_EQ(game->position().moves(), c.moves);
        EXPECT_EQ(game->end(), c.end);
        // A disposed game is asked only for its moves and its end.
        if (!game->disposed()) {
            EXPECT_FALSE(game->thinking());
        }
    }
}

// The game does not depend on its move source: a reply that cannot be played is replaced by the
// lowest legal point, so the match goes on.
TEST_F(LocalGomokuFixture, AnUnusableReplyPlaysTheLowestLegalPoint)
{
    for (const std::optional<std::string>& reply : {std::optional<std::string>("112"), std::optional<std::string>("-1"),
                                                    std::optional<std::string>(), std::optional<std::string>("999")}) {
        script->replies = {reply};
        auto game = make();
        game->start();
        ASSERT_TRUE(game->playHuman(112));
        settle();
        ASSERT_EQ(game->position().moves().size(), 2u);
        EXPECT_EQ(game->position().moves()[1], 0) << "the occupied, passing, missing or off-board reply falls back";
    }
    // Here the source fails and gives no answer at all. The user holds point 0, so the lowest
    // legal point is 1.
    script->fail = true;
    auto failing = make();
    failing->start();
    ASSERT_TRUE(failing->playHuman(0));
    settle();
    EXPECT_EQ(failing->position().moves(), (std::vector<int>{0, 1}));
}

// With 112, 113, 127 and 114 played, undo removes the last two, so that it is the user's turn
// again.
TEST_F(LocalGomokuFixture, UndoTakesTheReplyAndTheUsersStoneBack)
{
    script->replies = {"113", "114"};
    auto game = make();
    game->start();
    // The user cannot pass by hand; -1 is refused and adds no move.
    EXPECT_FALSE(game->playHuman(-1));
    ASSERT_TRUE(game->playHuman(112));
    settle();
    ASSERT_TRUE(game->playHuman(127));
    settle();
    ASSERT_EQ(game->position().moves().size(), 4u);
    // Only the sound of the undo is to be counted. Taking two stones back gives a single cue, at
    // volume 0.6.
    cues.clear();
    game->undo();
    EXPECT_EQ(game->position().moves(), (std::vector<int>{112, 113}));
    EXPECT_TRUE(game->humanToMove());
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_DOUBLE_EQ(cues[0].second, 0.6);
}

// When the side to move has no legal point, the game enters a pass by itself. Undo treats that
// pass as no turn of its own and goes on to a real stone.
TEST_F(LocalGomokuFixture, ARenjuForcedPassIsPlayedAndSteppedOverByUndo)
{
    // Black, the computer, has only the overline point left: it passes at once and White plays on.
    const std::vector<int> record = movesFor(boardFromRows(onlyOverlineLeftRows()));
    // The forbidden set is known before start(): the one empty point would give Black an overline.
    auto game = make(kGomokuWhite, GomokuRule::renju, record);
    EXPECT_EQ(game->forbidden(), std::set<int>{at(7, 7)});
    game->start();
    EXPECT_EQ(game->passed(), std::optional<int>(kGomokuBlack));
    EXPECT_EQ(game->position().moves().back(), kGomokuPass);
    EXPECT_TRUE(game->humanToMove());
    // The pass is not the computer's choice, so the move source is not asked.
    EXPECT_EQ(script->calls, 0);
    EXPECT_TRUE(game->forbidden().empty()) << "White to move";
    ASSERT_TRUE(game->playHuman(at(7, 7)));
    EXPECT_FALSE(game->passed());
    EXPECT_EQ(game->end(), GomokuEnd::full);
    // The results are wins, losses and draws in this order; a full board counts as a draw.
    EXPECT_EQ(GomokuAiRecord::get(store(), GomokuRule::renju, 2), (GameAiResults{0, 0, 1}));
    // Three entries go: the user's last stone, the pass and White's stone before it. The record
    // had n moves, n + 2 after the pass and the stone, and n - 1 now.
    game->undo();
    EXPECT_EQ(game->position().moves().size(), record.size() - 1) << "back over the pass to White's last stone";
    EXPECT_EQ(game->end(), GomokuEnd::none);
}

// A hint is a request beside the match. It must neither become a move nor stop the computer's
// later reply from being accepted.
TEST_F(LocalGomokuFixture, AHintAtLevelSevenIsClearedByTheNextStoneAndDropsNoReply)
{
    // Replies are used in order: 100 answers the hint and 113 the user's stone.
    script->replies = {"100", "113"};
    script->delay = 10ms;
    auto game = make();
    game->start();
    auto hint = game->requestHint();
    EXPECT_TRUE(game->hinting());
    settle();
    EXPECT_FALSE(game->hinting());
    EXPECT_EQ(game->hint(), std::optional<int>(100));
    EXPECT_EQ(levels, std::vector<int>{7});
    EXPECT_TRUE(played("select"));
    ASSERT_TRUE(game->playHuman(112));
    // Gone as soon as the user plays, before the computer has answered.
    EXPECT_FALSE(game->hint());
    settle();
    EXPECT_EQ(game->position().moves(), (std::vector<int>{112, 113}));
}

// A hint belongs to the position it was asked for and is worthless once the position has changed.
TEST_F(LocalGomokuFixture, AHintThatArrivesAfterAnUndoIsDropped)
{
    script->replies = {"113", "100"};
    auto game = make();
    game->start();
    ASSERT_TRUE(game->playHuman(112));
    settle();
    // Set only now, after the first reply, so that the hint is still pending when undo is called.
    script->delay = 100ms;
    auto hint = game->requestHint();
    game->undo();
    settle();
    EXPECT_FALSE(game->hint());
    EXPECT_FALSE(game->hinting());
}

// The first three stones make no four; the computer's replies go to the top row, out of the way.
TEST_F(LocalGomokuFixture, AStoneThatMakesAFourPlaysTheCheckCue)
{
    script->replies = {"0", "1", "2"};
    auto game = make();
    game->start();
    for (const int p : {at(7, 4), at(7, 5), at(7, 6)}) {
        ASSERT_TRUE(game->playHuman(p));
        settle();
    }
    cues.clear();
    ASSERT_TRUE(game->playHuman(at(7, 7)));
    // No time passes after the stone, so the first cue is the user's own and not that of a reply.
    ASSERT_FALSE(cues.empty());
    EXPECT_TRUE(cues[0].first.startsWith(QLatin1String("check"))) << cues[0].first.toStdString();
    EXPECT_TRUE(gomokuHasFour(game->position(), kGomokuBlack, at(7, 7)));
    // White holds points 0, 1 and 2, only three in a row.
    EXPECT_FALSE(gomokuHasFour(game->position(), kGomokuWhite, 0));
}

// The fifth stone ends the match, so four replies are enough. The result goes to the entry for
// this rule and level.
TEST_F(LocalGomokuFixture, AFiveWinsAndIsRecordedUnderTheRuleAndLevel)
{
    script->replies = {"0", "1", "2", "3"};
    auto game = make(kGomokuBlack, GomokuRule::renju);
    game->start();
    for (const int p : {at(7, 3), at(7, 4), at(7, 5), at(7, 6), at(7, 7)}) {
        ASSERT_TRUE(game->playHuman(p));
        settle();
    }
    EXPECT_EQ(game->end(), GomokuEnd::five);
    EXPECT_EQ(game->winner(), kGomokuBlack);
    EXPECT_EQ(GomokuAiRecord::key(GomokuRule::renju, 2), QStringLiteral("games.gomoku.ai.renju.2"));
    EXPECT_EQ(GomokuAiRecord::get(store(), GomokuRule::renju, 2), (GameAiResults{1, 0, 0}));
    // Five black and four white stones: the winning one is number 9.
    EXPECT_EQ(game->moveNumbers().at(at(7, 7)), 9);
    EXPECT_FALSE(game->canUndo() && game->end() == GomokuEnd::resign);
}

// The stored list has two entries where three are needed, and one is no number. It counts as no
// results, so the resignation gives 0, 1, 0.
TEST_F(LocalGomokuFixture, AMalformedRecordIsOverwritten)
{
    preferences->setStringList(GomokuAiRecord::key(GomokuRule::freestyle, 2), {QStringLiteral("x"), QStringLiteral("1")});
    auto game = make();
    game->start();
    game->resign();
    EXPECT_EQ(game->winner(), kGomokuWhite);
    // Resigning is final: the match cannot be taken back into play.
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(preferences->getStringList(GomokuAiRecord::key(GomokuRule::freestyle, 2)),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
}

// The first load reads the store and tells the listeners once; a second load does neither.
// Switches without a stored value keep their defaults: confirming on, tip not seen.
TEST_F(LocalGomokuFixture, SettingsAreReadOnceForTwoLoadsAndKeepWhatWasReadWhenTheStoreFails)
{
    preferences->setBool(QStringLiteral("games.gomoku.numbers"), true);
    int opened = 0;
    Preferences* p = preferences.get();
    // Counts how often the store is opened, which shows whether the second load reads again.
    GomokuSettings settings([&opened, p]() -> Preferences& {
        ++opened;
        return *p;
    });
    int notified = 0;
    QObject::connect(&settings, &GameSwitchSettings::changed, [&notified] { ++notified; });
    settings.load();
    settings.load();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(settings.confirmMoves());
    EXPECT_TRUE(settings.moveNumbers());
    EXPECT_FALSE(settings.tipSeen());
    settings.markTipSeen();
    // Marking the tip writes it through to the store, not only to the settings object.
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.gomoku.tip_seen")), std::optional<bool>(true));

    GomokuSettings failing([]() -> Preferences& { throw std::runtime_error("no store"); });
    int failingNotified = 0;
    QObject::connect(&failing, &GameSwitchSettings::changed, [&failingNotified] { ++failingNotified; });
    // Set before the load, so that the failed read has a value it could wrongly replace by the
    // default. The switch changes even though the store cannot be opened.
    failing.setMoveNumbers(true);
    failing.load();
    EXPECT_TRUE(failing.moveNumbers()) << "a failing read keeps what the switch had";
    EXPECT_TRUE(failing.confirmMoves());
    // One notice for the switch and one for the load, which reports its end even when the read
    // fails.
    EXPECT_EQ(failingNotified, 2);
}

} // namespace
