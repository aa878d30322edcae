// The ludo table's timers and actions on views of a local match: the overdue reloads and their back-off,
// the low-time cues of the own turn, the roll watchdog, a refused move put back, the taps that only
// explain, and toasts replacing each other.
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "tests/games/support/vs_computer_driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

QString ludoWord(const char* key, const GameTextArgs& args = {})
{
    return ludoTextFor(u"en", QString::fromLatin1(key), args);
}

} // namespace

class LudoTableActions : public ::testing::Test {
protected:
    LudoTableActions() : game(3, "flight", driver.clock, ludoSeededRandom(4)) {}

    // The person's turn to roll, or to pick among the offered planes.
    void toOwn(const char* phase)
    {
        for (int i = 0; i < 800 && !(game.state().turn == 0 && game.state().phase == phase && !game.computerToMove()); ++i) {
            if (game.computerToMove()) game.step();
            else game.act(Json{{"type", "ludo_roll"}});
        }
        ASSERT_EQ(game.state().phase, phase);
    }
    // An online view of the match with the server's deadline `left` ms away.
    Json timed(std::int64_t left, std::int64_t deadline = 5'000'000)
    {
        Json view = game.view();
        view["deadline_at"] = deadline;
        view["server_now"] = deadline - left;
        return view;
    }
    LudoTableView& open(Json position, bool online)
    {
        in.position = std::move(position);
        in.online = online;
        in.title = QStringLiteral("Flying Chess");
        in.feedback = &driver.feedback;
        in.onReload = [this] { ++reloads; };
        if (!in.onAction) in.onAction = [this](Json action) -> QCoro::Task<bool> { co_return game.act(action); };
        table = new LudoTableView(in, driver.clock, driver.home());
        table->resize(420, 720);
        table->show();
        driver.flush();
        return *table;
    }
    int count(const QString& sound) const { return int(driver.sounds().count(sound)); }

    test::VsComputerDriver driver;
    LudoLocalGame game;
    LudoTableInputs in;
    LudoTableView* table = nullptr;
    int reloads = 0;
};

TEST_F(LudoTableActions, AnOverdueTurnAsksForTheRoomWithABackOffAndANewDeadlineStartsAgain)
{
    toOwn("roll");
    in.mySeat = 1;  // watching another seat's turn: no low-time cue either
    LudoTableView& shown = open(timed(1000), true);
    ASSERT_TRUE(shown.ticking());
    // The reports come 0.1 s after the deadline, then more than 1.2, 2.4, 4.8 s and every 5 s later.
    std::vector<int> at;
    for (int ms = 0; ms <= 21000; ms += 100) {
        const int before = reloads;
        driver.clock.advance(100ms);
        QCoreApplication::processEvents();
        if (reloads != before) at.push_back(ms + 100);
    }
    ASSERT_GE(at.size(), 5U);
    EXPECT_NEAR(at[0], 1200, 200);
    EXPECT_NEAR(at[1] - at[0], 1400, 200);
    EXPECT_NEAR(at[2] - at[1], 2600, 200);
    EXPECT_NEAR(at[3] - at[2], 5000, 200);
    EXPECT_NEAR(at[4] - at[3], 5200, 200);
    const int sofar = reloads;
    in.position = timed(-500, 9'000'000);
    shown.setInputs(in);
    driver.clock.advance(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads, sofar + 1) << "a new deadline is reported at once";
    EXPECT_EQ(count(QStringLiteral("lowtime")), 0);
}

TEST_F(LudoTableActions, TheLowTimeCueSoundsOncePerSecondOfTheLastFiveOnlyOnTheOwnTurn)
{
    toOwn("roll");
    LudoTableView& shown = open(timed(8000), true);
    ASSERT_TRUE(shown.countdown().has_value());
    EXPECT_EQ(shown.countdown()->totalMs, 15000);
    driver.clearSounds();
    for (int ms = 0; ms < 8000; ms += 100) {
        driver.clock.advance(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count(QStringLiteral("lowtime")), 5) << driver.sounds().join(QLatin1Char(',')).toStdString();
    // Against the computer there is no countdown and no tick.
    table->deleteLater();
    LudoTableView& offline = open(game.view(), false);
    EXPECT_FALSE(offline.countdown().has_value());
    EXPECT_FALSE(offline.ticking());
}

TEST_F(LudoTableActions, ALostRollAsksForTheRoomAfterThreeSecondsAndFreesTheInputSixLater)
{
    toOwn("roll");
    in.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };  // taken, but no view ever comes
    LudoTableView& shown = open(game.view(), false);
    ASSERT_TRUE(shown.canRoll());
    ASSERT_TRUE(shown.roll());
    EXPECT_TRUE(shown.rolling());
    EXPECT_FALSE(shown.canRoll());
    driver.clock.advance(2900ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads, 0);
    driver.clock.advance(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(shown.rolling());
    driver.clock.advance(5800ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.rolling());
    driver.clock.advance(300ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.rolling());
    EXPECT_TRUE(driver.pumpUntil([&] { return shown.canRoll(); }));
}

TEST_F(LudoTableActions, ARefusedRollOrMoveIsUndoneWithTheIllegalCueAndAToast)
{
    toOwn("select");
    in.onAction = [](Json) -> QCoro::Task<bool> { co_return false; };
    LudoTableView& shown = open(game.view(), false);
    ASSERT_TRUE(driver.pumpUntil([&] { return shown.scene().idle(); }));
    const auto spots = shown.scene().spots();
    driver.clearSounds();
    const int piece = shown.view().choices.front().piece;
    EXPECT_FALSE(shown.move(piece));
    EXPECT_EQ(shown.pendingPiece(), std::nullopt);
    EXPECT_EQ(shown.toast(), ludoWord("action_failed"));
    EXPECT_EQ(count(QStringLiteral("illegal")), 1);
    ASSERT_TRUE(driver.pumpUntil([&] { return shown.scene().idle(); }));
    EXPECT_EQ(shown.scene().spots(), spots) << "the pieces go back to the shown view";
    // Toasts last 2.3 s; a second one replaces the first and gets the whole time again.
    driver.clock.advance(1500ms);
    QCoreApplication::processEvents();
    shown.tapBoard(-5, -5);
    EXPECT_FALSE(shown.move(piece));
    driver.clock.advance(1500ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.toast().has_value());
    driver.clock.advance(900ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.toast().has_value());
}

TEST_F(LudoTableActions, TappingAnOwnPlaneOutOfTurnSaysSo)
{
    toOwn("roll");
    in.mySeat = 1;
    LudoTableView& other = open(game.view(), false);
    std::optional<LudoSpot> theirs;
    for (const auto& [key, spot] : other.scene().spots())
        if (key / 4 == 1) theirs = spot;
    ASSERT_TRUE(theirs.has_value());
    other.tapBoard(theirs->row, theirs->col);
    EXPECT_EQ(other.toast(), ludoWord("not_your_turn"));
}
