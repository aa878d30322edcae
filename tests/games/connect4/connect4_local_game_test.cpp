// The local connect four match with a scripted move source on the virtual clock: the reply's pace after the
// user's disc has landed, the fallback column, undo, hints, resignation, the record of results and the
// board switch.
#include "games/connect4/connect4_local_game.h"

#include "games/connect4/connect4_board_painter.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

using namespace kavo;
using namespace kavo::connect4;
using namespace std::chrono_literals;

namespace {

using test::Script;

// Turns the script's next text answer into a column. The number is not checked for range, so "9"
// or "-1" reaches the match as it is. The shared_ptr is taken by value and so lives in the
// coroutine's frame, keeping the script alive while the answer is suspended.
QCoro::Task<std::optional<int>> scriptedColumn(std::shared_ptr<Script> script)
{
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) co_return std::nullopt;
    co_return std::stoi(*reply);
}

// One Script answers for computer moves and hints alike, and time moves when a test calls
// settle(). Tests queue columns with reply(), drop with playHuman() and then settle long enough
// for the answer to be placed.
class LocalConnect4Fixture : public ::testing::Test {
protected:
    LocalConnect4Fixture() : script(std::make_shared<Script>())
    {
        // The script's delays have to run on the same virtual clock as the match, otherwise
        // settle() would not bring a delayed answer due.
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // The games are gone by now: a computer's answer or a hint still waiting on the clock runs out, and its
    // coroutines end instead of staying suspended when the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }

    std::unique_ptr<LocalConnect4Game> make(int human = kConnect4Red)
    {
        LocalConnect4Options options;
        options.feedback = &feedback;
        options.human = human;
        options.level = 2;
        options.clock = &clock;
        options.store = store();
        const std::shared_ptr<Script> held = script;
        // Moves and hints both arrive here. Recording the level lets a test tell a hint at 6 from
        // the match's own level 2. The position is ignored, so an answer may be a column that
        // cannot be played.
        options.aiMove = [held, this](int level, std::vector<int>, int, std::optional<std::int64_t>) {
            levels.push_back(level);
            return scriptedColumn(held);
        };
        return std::make_unique<LocalConnect4Game>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        // Hands out the fixture's own Preferences at each call, so what a game writes is what the
        // test reads back.
        return [p]() -> Preferences& { return *p; };
    }
    // Advancing the clock makes waits due, and the event loop then runs what they queued; a check
    // straight after clock.advance() could come too early.
    void settle(std::chrono::milliseconds d)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    void reply(std::initializer_list<const char*> columns)
    {
        for (const char* c : columns) script->replies.emplace_back(c);
    }
    [[nodiscard]] bool heard(GameCue cue, std::optional<double> volume = std::nullopt) const
    {
        for (const auto& [name, v] : cues)
            if (gameCueVariants(cue).contains(name) && (!volume || std::abs(*volume - v) < 1e-9)) return true;
        return false;
    }

    // Declared before preferences so that it is destroyed after them: the temporary folder
    // outlives the object whose file lies in it.
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    std::shared_ptr<Script> script;
    std::vector<int> levels;
    std::vector<std::pair<QString, double>> cues;
};

TEST_F(LocalConnect4Fixture, TheReplyWaitsForTheUsersDiscToLandAndTheFloor)
{
    auto game = make();
    game->start();
    reply({"3"});
    ASSERT_TRUE(game->playHuman(3));
    EXPECT_TRUE(game->thinking());
    const int landed = connect4FallMs(6) + 120; // the bottom row: row 5, fall time of 5 + 1
    // One millisecond short of the wait and then one more pin the boundary exactly: 120 ms of
    // bounce and the 420 ms floor, 540 ms together, follow the fall.
    settle(std::chrono::milliseconds(landed + 420 - 1));
    EXPECT_EQ(game->position().count(), 1) << "not before the fall + 120 + 420 ms";
    settle(1ms);
    EXPECT_EQ(game->position().count(), 2);
    EXPECT_FALSE(game->thinking());
    // The turn cue once the computer's disc has landed (row 4 now).
    cues.clear();
    settle(std::chrono::milliseconds(connect4FallMs(5) + 120 - 1));
    EXPECT_FALSE(heard(GameCue::turn));
    settle(1ms);
    EXPECT_TRUE(heard(GameCue::turn, 0.4));
}

TEST_F(LocalConnect4Fixture, YellowsOpeningComesAfterTheFloor)
{
    auto game = make(kConnect4Yellow);
    reply({"2"});
    // The human is yellow, so the computer opens as red and its answer is queued beforehand. No
    // disc is on the board to wait for, which leaves the 420 ms floor as the whole delay.
    game->start();
    EXPECT_TRUE(heard(GameCue::start));
    settle(419ms);
    EXPECT_EQ(game->position().count(), 0);
    settle(1ms);
    EXPECT_EQ(game->position().count(), 1);
    EXPECT_EQ(game->position().cells()[5 * 7 + 2], kConnect4Red);
}

TEST_F(LocalConnect4Fixture, AnUnusableReplyPlaysTheMiddleLegalColumn)
{
    // The answers are a column past the right edge, one below zero and none at all. After the
    // user's drop columns 0 to 6 are still legal, and the middle of those seven is 3, cell 38.
    for (const char* bad : std::initializer_list<const char*>{"9", "-1", nullptr}) {
        auto game = make();
        game->start();
        if (bad != nullptr) reply({bad});
        ASSERT_TRUE(game->playHuman(0));
        settle(2s);
        ASSERT_EQ(game->position().count(), 2) << (bad ? bad : "none");
        EXPECT_EQ(game->position().lastMove(), 5 * 7 + 3) << "the middle of 0..6";
    }
    script->fail = true;
    auto game = make();
    game->start();
    ASSERT_TRUE(game->playHuman(0));
    settle(2s);
    EXPECT_EQ(game->position().count(), 2) << "a failed search never stalls the match";
}

TEST_F(LocalConnect4Fixture, DropsThatAreRefusedChangeNothing)
{
    auto game = make();
    game->start();
    test::Gate gate;
    script->gate = &gate;
    ASSERT_TRUE(game->playHuman(1));
    EXPECT_FALSE(game->playHuman(2)) << "while the computer thinks";
    EXPECT_FALSE(game->canUndo()) << "undo is refused while thinking";
    game->undo();
    EXPECT_EQ(game->position().count(), 1);
    // The gate is local to this test, so the script has to let go of it and the waiting answer has
    // to be released before the test ends. After settling it is the user's turn again, so -1 and 7
    // are refused for their range and not for the turn.
    script->gate = nullptr;
    gate.open();
    settle(2s);
    EXPECT_FALSE(game->playHuman(-1));
    EXPECT_FALSE(game->playHuman(7));
}

TEST_F(LocalConnect4Fixture, UndoTakesBackTheReplyAndTheUsersDisc)
{
    auto game = make();
    game->start();
    reply({"4"});
    ASSERT_TRUE(game->playHuman(3));
    settle(2s);
    ASSERT_EQ(game->position().count(), 2);
    ASSERT_TRUE(game->canUndo());
    // One undo removes both the answer in 4 and the user's disc in 3; removing a single disc would
    // leave the computer to move.
    game->undo();
    EXPECT_EQ(game->position().count(), 0);
    EXPECT_TRUE(game->humanToMove());
    EXPECT_TRUE(heard(GameCue::select));
}

TEST_F(LocalConnect4Fixture, AnUndoAfterALossKeepsTheLossCounted)
{
    auto game = make();
    game->start();
    // Red drops in 0, 1, 0, 1; yellow's vertical four in column 6 wins.
    reply({"6", "6", "6", "6"});
    // Two red discs in each of two columns make no four, so each drop is accepted until the fourth
    // answer fills rows 5 to 2 of column 6. Eight discs are then down, and the undo leaves six.
    for (const int col : {0, 1, 0, 1}) {
        ASSERT_TRUE(game->playHuman(col)) << col;
        settle(2s);
    }
    ASSERT_EQ(game->end(), Connect4End::four);
    EXPECT_EQ(game->winner(), kConnect4Yellow);
    EXPECT_EQ(Connect4AiRecord::get(store(), 2), (GameAiResults{0, 1, 0}));
    game->undo();
    EXPECT_EQ(game->end(), Connect4End::none);
    EXPECT_EQ(game->position().count(), 6);
    EXPECT_EQ(Connect4AiRecord::get(store(), 2), (GameAiResults{0, 1, 0}));
}

TEST_F(LocalConnect4Fixture, AHintAtLevelSixIsDiscardedOnceTheUserDropped)
{
    auto game = make();
    game->start();
    script->delay = 100ms;
    // The hint asks first and takes 5; the computer's move takes 2. The hint's answer is due at
    // 100 ms, when the drop has already changed the position it was asked for, so it must not be
    // shown.
    reply({"5", "2"});
    (void)game->requestHint();
    EXPECT_TRUE(game->hinting());
    ASSERT_TRUE(game->playHuman(0));
    settle(200ms);
    EXPECT_FALSE(game->hint());
    EXPECT_EQ(levels.front(), 6);
    settle(2s);
    reply({"4"});
    (void)game->requestHint();
    settle(200ms);
    EXPECT_EQ(game->hint(), 4);
    // This drop also starts a computer move that the test does not wait for; TearDown lets it run
    // out.
    ASSERT_TRUE(game->playHuman(1));
    EXPECT_FALSE(game->hint()) << "cleared by the user's drop";
}

// Resigning counts as a loss at once, even in a match on which start() was not called. Unlike a
// match lost by four in a row, it cannot be undone.
TEST_F(LocalConnect4Fixture, ResigningRecordsALossAndTheComputersDiscWins)
{
    auto game = make(kConnect4Yellow);
    game->resign();
    EXPECT_EQ(game->end(), Connect4End::resign);
    EXPECT_EQ(game->winner(), kConnect4Red);
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(Connect4AiRecord::get(store(), 2), (GameAiResults{0, 1, 0}));
}

TEST_F(LocalConnect4Fixture, ADamagedRecordReadsZeroAndIsWrittenAfresh)
{
    const QString key = QStringLiteral("games.connect4.ai.3");
    EXPECT_EQ(Connect4AiRecord::key(3), key);
    // One list is a count short, the other holds a text that is no number. Either way the whole
    // record reads as zero, good entries included, and adding a draw writes 0, 0, 1 instead of
    // building on the stored 1.
    for (const QStringList& stored : {QStringList{QStringLiteral("1"), QStringLiteral("2")},
                                      QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0")}}) {
        preferences->setStringList(key, stored);
        EXPECT_EQ(Connect4AiRecord::get(store(), 3), (GameAiResults{}));
        Connect4AiRecord::add(store(), 3, QStringLiteral("d"));
        EXPECT_EQ(preferences->getStringList(key), std::optional<QStringList>(QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    }
}

TEST_F(LocalConnect4Fixture, TheConfirmSwitchIsOffByDefaultAndStored)
{
    Connect4Settings settings(store());
    settings.load();
    EXPECT_FALSE(settings.confirmMoves());
    settings.setConfirmMoves(true);
    // Asks the preferences rather than the settings object, so a switch changed in memory but not
    // written would fail here; a missing entry counts as off.
    EXPECT_TRUE(preferences->getBool(QStringLiteral("games.connect4.confirm")).value_or(false));
}

} // namespace
