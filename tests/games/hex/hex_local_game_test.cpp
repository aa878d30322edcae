// The local hex match with a scripted move source on the virtual clock: the seats' colours around the
// swap, the computer's floor, swaps by either side, take-backs, hints, results and the board switches.
#include "games/hex/hex_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace kavo;
using namespace kavo::hex;
using namespace std::chrono_literals;

namespace {

using test::Script;

// Adapts the script's text replies to the cell type the match expects. The script is taken by
// value, so the coroutine's own copy of the pointer keeps it alive while suspended. A missing
// reply is passed on as no cell; a present one must be a number, since std::stoi throws on other
// text.
QCoro::Task<std::optional<int>> scriptedHexCell(std::shared_ptr<Script> script)
{
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) co_return std::nullopt;
    co_return std::stoi(*reply);
}

// Runs a real match against scripted answers, with time moved by hand. The match, script, feedback
// and preferences hold pointers or references into this fixture, so a game has to end before the
// fixture does; each test keeps its game in a local variable for that reason.
class LocalHexFixture : public ::testing::Test {
protected:
    LocalHexFixture() : script(std::make_shared<Script>())
    {
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        // Keeps the volume beside the name, since the computer's move is checked for both.
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // Builds a match at level 2, by default on 81 cells with the user as red. It does not start
    // the match, so a test can look at the seats first.
    std::unique_ptr<LocalHexGame> make(bool humanPlaysRed = true, int size = 9)
    {
        LocalHexOptions options;
        options.feedback = &feedback;
        options.size = size;
        options.level = 2;
        options.humanPlaysRed = humanPlaysRed;
        options.clock = &clock;
        options.store = store();
        const std::shared_ptr<Script> held = script;
        // Stands in for the engine. It ignores size and moves, but notes the level, the swap rule
        // and whether a seed came with the request. Hints pass through here too, so levels holds
        // both kinds of request in order.
        options.aiMove = [held, this](int, std::vector<int>, int level, bool swapRule, std::optional<std::int64_t> seed) {
            levels.push_back(level);
            swapRules.push_back(swapRule);
            // Stays true once a request has carried a seed, so one check covers all requests so
            // far.
            seeded = seeded || seed.has_value();
            return scriptedHexCell(held);
        };
        return std::make_unique<LocalHexGame>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // A computer's answer still waiting on the clock runs out: its coroutines end before the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }
    // Moves the clock first and then delivers posted events. The default of 500 ms is longer than
    // the computer's 420 ms floor, so one call is enough for an undelayed reply to be played.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    // Compares by prefix, because a recorded name can carry more than the cue's own name.
    [[nodiscard]] int count(const char* cue) const
    {
        return int(std::count_if(cues.begin(), cues.end(), [cue](const auto& c) { return c.first.startsWith(QLatin1String(cue)); }));
    }

    // Declared before feedback, which is initialised from the clock and the player. Members are
    // built in order of declaration and destroyed in reverse, so the clock also outlasts
    // everything declared after it.
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
    std::vector<int> levels;
    std::vector<bool> swapRules;
    bool seeded = false;
    std::vector<std::pair<QString, double>> cues;
};

TEST_F(LocalHexFixture, TheComputerAsRedOpensNoSoonerThanTheFloorAndTheUserMayThenSwap)
{
    script->replies = {"40"};
    auto game = make(false);
    EXPECT_EQ(game->humanColour(), kHexBlue);
    EXPECT_EQ(game->aiColour(), kHexRed);
    game->start();
    EXPECT_TRUE(game->thinking());
    EXPECT_FALSE(game->humanToMove());
    // The scripted reply has no delay of its own, so what holds it back is the floor: nothing at
    // 419 ms, the stone at 420 ms.
    clock.advance(419ms);
    EXPECT_TRUE(game->position().moves().empty());
    clock.advance(1ms);
    ASSERT_EQ(game->position().moves(), std::vector<int>{40});
    // Seat 0 is the user and seat 1 the computer, whichever colours they hold.
    EXPECT_EQ(game->moveSeats(), std::vector<int>{1});
    EXPECT_EQ(game->openingStone(), 40);
    EXPECT_TRUE(game->humanCanSwap());
    EXPECT_FALSE(game->canUndo()) << "the computer's opening stone alone is never taken back";
    EXPECT_EQ(swapRules, std::vector<bool>{true});
    EXPECT_FALSE(seeded) << "the request takes the clock as its seed";
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back().first.left(4), QStringLiteral("turn"));
    EXPECT_DOUBLE_EQ(cues.back().second, 0.4);

    // The user takes the swap: red is the user's now and the computer moves next with blue.
    script->replies = {"10"};
    // The next reply must be scripted before this call, because the swap hands the turn over and
    // the computer is asked at once.
    ASSERT_TRUE(game->swapHuman());
    EXPECT_EQ(game->humanColour(), kHexRed);
    EXPECT_EQ(game->aiColour(), kHexBlue);
    EXPECT_EQ(game->swapCount(), 1);
    EXPECT_EQ(game->lastSwapSeat(), 0);
    EXPECT_TRUE(game->thinking());
    EXPECT_EQ(count("swap"), 1);
    settle();
    // The swap is a move of its own in the list. The stone on 40 stays where it is and the seats
    // change colours, so the computer's next stone on 10 is blue.
    EXPECT_EQ(game->position().moves(), (std::vector<int>{40, kHexSwap, 10}));
    EXPECT_EQ(game->position().cells()[10], kHexBlue);
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalHexFixture, TheUserOpensAndTheComputerSwapsThenUndoEmptiesTheBoard)
{
    // A reply of -1 asks for the swap instead of a cell.
    script->replies = {"-1"};
    auto game = make(true);
    game->start();
    EXPECT_FALSE(game->thinking()) << "with red the user moves first";
    ASSERT_TRUE(game->playHuman(40));
    settle();
    EXPECT_EQ(game->humanColour(), kHexBlue);
    EXPECT_EQ(game->aiColour(), kHexRed);
    EXPECT_EQ(game->lastSwapSeat(), 1);
    EXPECT_EQ(game->swapCount(), 1);
    EXPECT_TRUE(game->position().swapped());
    EXPECT_TRUE(game->humanToMove()) << "the user continues with blue";
    EXPECT_EQ(game->position().toMove(), kHexBlue);
    EXPECT_EQ(game->moveSeats(), (std::vector<int>{0, 1}));

    ASSERT_TRUE(game->canUndo());
    // One undo takes back both the computer's swap and the user's opening, leaving the user to
    // move, and the colours return to those of the start.
    game->undo();
    EXPECT_TRUE(game->position().moves().empty());
    EXPECT_TRUE(game->moveSeats().empty());
    EXPECT_EQ(game->position().toMove(), kHexRed);
    EXPECT_EQ(game->humanColour(), kHexRed);
    EXPECT_TRUE(game->humanToMove());
    EXPECT_FALSE(game->thinking());
}

TEST_F(LocalHexFixture, UnusableRepliesPlayTheMiddleLegalCell)
{
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        bool fail;
    };
    // Each second reply fails in its own way: nothing, an error, a taken cell, an index beyond 80,
    // and a swap after the chance has passed. All must end in the same fallback move.
    const std::vector<Case> cases{{"none", std::nullopt, false}, {"failed", std::nullopt, true}, {"occupied", "0", false},
                                  {"off the board", "500", false}, {"swap once it is closed", "-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user opens on cell 0 and the computer, first answering 20, swaps nothing.
        script->replies = {"20", c.reply};
        // The script is shared by all cases, so the failure flag of an earlier one is reset. It is
        // raised again after the first reply has been played, which keeps the opening exchange
        // normal.
        script->fail = false;
        auto game = make(true);
        game->start();
        ASSERT_TRUE(game->playHuman(0));
        settle();
        ASSERT_TRUE(game->playHuman(1));
        script->fail = c.fail;
        settle();
        // 81 cells, three taken (0, 1, 20): the legal list has 78 entries and its middle is index 39.
        std::vector<int> legal;
        for (int cell = 0; cell < 81; ++cell)
            if (cell != 0 && cell != 1 && cell != 20) legal.push_back(cell);
        ASSERT_EQ(game->position().moves().size(), 4u);
        // The list starts at 2 and skips 20, so entries from index 18 on are the index plus 3:
        // entry 39 is cell 42.
        EXPECT_EQ(game->position().moves().back(), legal[legal.size() / 2]);
        EXPECT_TRUE(game->humanToMove());
    }
}

TEST_F(LocalHexFixture, AReplyOnItsWayIsDroppedByUndoResignAndDispose)
{
    struct Case {
        const char* name;
        std::function<void(LocalHexGame&)> act;
        // The moves left at the end. Undo removes the user's stone while the others keep it; cell
        // 41 in any of them would mean the late reply was played.
        std::vector<int> moves;
        HexEnd end;
    };
    const std::vector<Case> cases{
        {"undo while thinking", [](LocalHexGame& g) { g.undo(); }, {}, HexEnd::none},
        {"resign", [](LocalHexGame& g) { g.resign(); }, {40}, HexEnd::resign},
        {"dispose", [](LocalHexGame& g) { g.dispose(); }, {40}, HexEnd::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script->replies = {"41"};
        script->delay = 100ms;
        auto game = make();
        game->start();
        ASSERT_TRUE(game->playHuman(40));
        EXPECT_TRUE(game->thinking());
        c.act(*game);
        // One second is well past both the 100 ms delay and the floor, so a reply that was still
        // accepted would have landed by now.
        settle(1s);
        EXPECT_EQ(game->position().moves(), c.moves);
        EXPECT_EQ(game->end(), c.end);
        if (!game->disposed()) {
            EXPECT_FALSE(game->thinking());
        }
        if (c.end == HexEnd::resign) {
            EXPECT_FALSE(game->canUndo()) << "a resigned match stays resigned";
        }
    }
}

TEST_F(LocalHexFixture, HintsGiveACellOrTheAdviceToSwapAndMoveOnWithTheMatch)
{
    // The first reply is the computer's opening, the second answers the hint request: -1 there
    // becomes advice to swap, with no cell.
    script->replies = {"40", "-1"};
    auto game = make(false);
    game->start();
    settle();
    ASSERT_TRUE(game->humanCanSwap());
    (void)game->requestHint();
    settle();
    EXPECT_EQ(levels.back(), LocalHexGame::kHintLevel);
    EXPECT_TRUE(game->hintSwap());
    EXPECT_FALSE(game->hintCell());
    EXPECT_EQ(count("select"), 1);

    script->replies = {"12"};
    (void)game->requestHint();
    settle();
    EXPECT_EQ(game->hintCell(), 12);
    EXPECT_FALSE(game->hintSwap());

    // A refused answer leaves the hint as it was and plays no cue.
    script->replies = {"40"};
    (void)game->requestHint();
    settle();
    EXPECT_EQ(game->hintCell(), 12);
    EXPECT_EQ(count("select"), 2);

    script->replies = {"30"};
    ASSERT_TRUE(game->playHuman(12));
    EXPECT_FALSE(game->hintCell()) << "a move clears the hint";
    // Read after the user's move, so the computer's own request is already counted and any rise
    // would come from the hint.
    const int asked = script->calls;
    (void)game->requestHint();
    EXPECT_FALSE(game->hinting()) << "no hint while the computer thinks";
    EXPECT_EQ(script->calls, asked);
    settle();
    EXPECT_TRUE(game->humanToMove());
}

TEST_F(LocalHexFixture, ResultsAreRecordedPerSizeAndLevel)
{
    // The user joins the top and bottom rows down column 0; the computer fills column 8.
    preferences->setStringList(HexAiRecord::key(9, 2), {QStringLiteral("3"), QStringLiteral("x")});
    // Eight replies are enough for nine rows: the user's ninth stone ends the match before the
    // computer is asked again. They run 8, 17 and so on to 71.
    for (int row = 0; row < 8; ++row) script->replies.push_back(std::to_string(row * 9 + 8));
    auto game = make(true);
    game->start();
    for (int row = 0; row < 9; ++row) {
        ASSERT_TRUE(game->playHuman(row * 9)) << row;
        settle();
    }
    EXPECT_EQ(game->end(), HexEnd::connection);
    EXPECT_EQ(game->winnerSeat(), 0);
    EXPECT_EQ(game->position().winningPath().size(), 9u);
    EXPECT_EQ(preferences->getStringList(QStringLiteral("games.hex.ai.9.2")), QStringList({QStringLiteral("1"), QStringLiteral("0")}))
        << "the malformed record is overwritten by the counts of this one game";
    EXPECT_EQ(HexAiRecord::get(store(), 9, 2), (GameAiResults{1, 0, 0}));

    // Undo reopens the match without taking the win back; a resignation then counts as a loss.
    ASSERT_TRUE(game->canUndo());
    // Reopening takes back the winning stone but leaves the stored win, so the resignation below
    // brings the record to one win and one loss for a single match.
    game->undo();
    EXPECT_EQ(game->end(), HexEnd::none);
    EXPECT_EQ(game->winnerSeat(), -1);
    EXPECT_TRUE(game->humanToMove());
    game->resign();
    EXPECT_EQ(game->winnerSeat(), 1);
    EXPECT_EQ(HexAiRecord::get(store(), 9, 2), (GameAiResults{1, 1, 0}));
    EXPECT_EQ(HexAiRecord::get(store(), 11, 2), (GameAiResults{})) << "another size keeps its own record";
}

TEST_F(LocalHexFixture, TheSettingsReadTheirThreeSwitchesOnce)
{
    HexSettings settings(store());
    // Read before load has run, so these are the built-in defaults with nothing stored.
    EXPECT_TRUE(settings.confirmMoves());
    EXPECT_TRUE(settings.coordinates());
    EXPECT_FALSE(settings.tipSeen());
    preferences->setBool(QStringLiteral("games.hex.coords"), false);
    settings.load();
    EXPECT_FALSE(settings.coordinates());
    preferences->setBool(QStringLiteral("games.hex.coords"), true);
    settings.load();
    EXPECT_FALSE(settings.coordinates()) << "a second load reads nothing";
    // The setters write through to the preferences at once, without a separate save.
    settings.markTipSeen();
    settings.setConfirmMoves(false);
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.hex.tip_seen")), true);
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.hex.confirm")), false);
}

} // namespace
