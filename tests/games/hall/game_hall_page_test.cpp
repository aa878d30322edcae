// The hall page on the fake game server: loading on selection, quiet unchanged answers, the cadence with
// and without the socket, pulls during a load, the session's changes, a covered route and a hall that the
// server switched off.
#include "tests/games/hall/hall_fixture.h"

#include "games/hall/hall_frame.h"
#include "games/hall/hall_pull_refresh.h"
#include "social/game_event_watch.h"
#include "tests/support/fake_game_routes.h"
#include "verad/verad_frames.h"

#include <QWheelEvent>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using GameHall = HallTest;

// Building the page sends no request; the first load comes with the selection. Deselecting has to
// clear the timer and the event watch at once, and also make a load that is still open harmless.
TEST_F(GameHall, SelectingTheTabLoadsAndLeavingItStopsTheTimerAndDropsTheLoadInFlight)
{
    makeHall(false);
    EXPECT_EQ(hallLoads(), 0);
    hall->setSelected(true);
    settleHall();
    EXPECT_EQ(hallLoads(), 1);
    EXPECT_EQ(hall->games().size(), 4u);
    EXPECT_EQ(hall->refreshDelay(), 10s);

    hall->setSelected(false);
    EXPECT_FALSE(hall->refreshDelay());
    EXPECT_EQ(hall->events(), nullptr);

    // A load that comes back after the tab was left changes nothing.
    answer["games"] = Json::array({hallGame("hex", "hex", "Hex")});
    // Holding the reply keeps the second load open while the tab is left. The wait below makes
    // sure the request has reached the server first; otherwise there would be no load in flight to
    // drop.
    server.hold("GET", QStringLiteral("/social/games"));
    hall->setSelected(true);
    ASSERT_TRUE(pumpUntil([this] { return hallLoads() == 2; }));
    hall->setSelected(false);
    server.unhold("GET", QStringLiteral("/social/games"));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([this] { return !hall->loading(); }));
    // The extra turns of the event loop give a late answer the chance to be applied before the
    // lists are checked. That answer has one game, so four games show that it was dropped.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(hall->games().size(), 4u);
    EXPECT_FALSE(hall->refreshDelay());
}

TEST_F(GameHall, AnIdenticalAutomaticAnswerRedrawsNothingWhileRecordsOrRealtimeDo)
{
    makeHall();
    const struct {
        const char* change;
        bool redraws;
    } cases[] = {{"none", false}, {"records", true}, {"realtime", true}};
    // The rows build on each other, because the answer keeps its earlier changes: in the third,
    // records is already known and only realtime is new. The unchanged row has to come first.
    for (const auto& c : cases) {
        if (std::string(c.change) == "records") answer["records"] = true;
        if (std::string(c.change) == "realtime") answer["realtime"] = true;
        const int before = hall->redraws();
        const int loads = hallLoads();
        // Advancing by the page's own current delay fires the automatic refresh whatever cadence
        // is in force. A forced load would not test the quiet path.
        clock.advance(hall->refreshDelay().value_or(10s));
        ASSERT_TRUE(pumpUntil([&] { return hallLoads() == loads + 1; })) << c.change;
        settleHall();
        EXPECT_EQ(hall->redraws() > before, c.redraws) << c.change;
    }
    EXPECT_TRUE(hall->records());
    EXPECT_TRUE(hall->realtime());
}

TEST_F(GameHall, TheSocketStretchesTheRefreshTo60SecondsAndItsLossShortensIt)
{
    // Has to be set before the page is made, since the event watch is expected as soon as the
    // first load has settled.
    answer["realtime"] = true;
    makeHall();
    ASSERT_NE(hall->events(), nullptr);
    ASSERT_TRUE(pumpUntil([this] { return hall->events()->connected(); }));
    EXPECT_EQ(hall->refreshDelay(), 60s);

    // Set before the connection drops, so the delay chosen on the loss is already the
    // energy-saving one: 20 seconds instead of 10.
    me->state->resources().conserveEnergy = true;
    routes.drop(QString());
    ASSERT_TRUE(pumpUntil([this] { return !hall->events()->connected(); }));
    EXPECT_EQ(hall->refreshDelay(), 20s);
    me->state->resources().conserveEnergy = false;
    // The flag is written directly and no change is announced, so the test asks for the new delay
    // itself.
    hall->scheduleRefresh();
    EXPECT_EQ(hall->refreshDelay(), 10s);
}

TEST_F(GameHall, ThreePullsDuringALoadGiveExactlyOneMoreLoad)
{
    // The hold is in place before the page exists, so the very first load stays open while the
    // pulls arrive. The wait below pumps frames itself until that request reaches the server.
    server.hold("GET", QStringLiteral("/social/games"));
    hall = new CommunityGameHallPage(*me->social, true, home);
    hall->setGeometry(home->rect());
    hall->show();
    ASSERT_TRUE(pumpUntil([this] {
        VeradFrames::pump();
        return hallLoads() == 1;
    }));
    // Pulls during a load are folded into one pending reload: the open load and one follow-up make
    // two requests, not four. One follow-up is enough, because it starts after the last pull.
    for (int i = 0; i < 3; ++i) fireAndForget(hall->load(true), "a pull");
    EXPECT_TRUE(hall->reloadPending());
    server.unhold("GET", QStringLiteral("/social/games"));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([this] { return hallLoads() == 2 && !hall->loading(); }));
    // Settling once more before counting again would reveal a third load that was queued late.
    settleHall();
    EXPECT_EQ(hallLoads(), 2);
    EXPECT_EQ(hall->refreshDelay(), 10s);
}

TEST_F(GameHall, AWheelPastTheTopAndF5RefreshLikeTheRefreshButton)
{
    makeHall();
    const int loads = hallLoads();
    QWidget* viewport = inHall<QScrollArea>(QStringLiteral("game-hall-scroll"))->viewport();
    // A positive vertical delta scrolls up. The page is already at its top, so the movement goes
    // to the pull instead of the list; 240 is two notches of an ordinary mouse wheel. The event is
    // sent to the viewport, where a scroll area receives its wheel input.
    QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(0, 120), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    // sendEvent delivers synchronously, so the indicator has to show before the load has finished,
    // and it has to be gone once the load settles.
    EXPECT_TRUE(hall->pull()->indicatorShown());
    settleHall();
    EXPECT_EQ(hallLoads(), loads + 1);
    EXPECT_FALSE(hall->pull()->indicatorShown());

    QTest::keyClick(hall, Qt::Key_F5);
    settleHall();
    EXPECT_EQ(hallLoads(), loads + 2);
    hall->header()->refreshButton()->click();
    settleHall();
    EXPECT_EQ(hallLoads(), loads + 3);
    EXPECT_EQ(hall->header()->refreshButton()->accessibleName(), QStringLiteral("Refresh"));
}

TEST_F(GameHall, LockingEmptiesTheListsAndUnlockingLoadsAgainWhileAnotherSignInEmptiesThem)
{
    makeHall();
    ASSERT_FALSE(hall->games().empty());
    me->state->lock().appLockEnabled = true;
    me->state->lock().unlocked = false;
    // The lock fields are plain data, and the page learns of them through this notification. The
    // lists have to be empty as soon as it returns, with no turn of the event loop in between, so
    // that nothing stays visible behind the lock.
    me->state->notifyFeatureChange(StateSlice::session);
    EXPECT_TRUE(hall->games().empty());
    EXPECT_FALSE(hall->refreshDelay());

    const int loads = hallLoads();
    me->state->lock().unlocked = true;
    me->state->notifyFeatureChange(StateSlice::session);
    settleHall();
    EXPECT_EQ(hallLoads(), loads + 1);
    EXPECT_EQ(hall->games().size(), 4u);

    // The fake server has to know the second user before the session switches to that token.
    model.addUser(QStringLiteral("tok-other"), QStringLiteral("other"), QStringLiteral("other"));
    me->state->session().token = QStringLiteral("tok-other");
    me->state->notifyFeatureChange(StateSlice::session);
    // Checked before anything settles: the previous account's games must not remain on show while
    // the new account's load is still running.
    EXPECT_TRUE(hall->games().empty());
    EXPECT_TRUE(hall->operations().empty());
}

TEST_F(GameHall, ACoveredRouteStopsPollingAndTheUncoveredOneLoadsAfterTheNextFrame)
{
    makeHall();
    ASSERT_TRUE(hall->refreshDelay());
    auto* cover = new QWidget;
    // An instant route has no transition, so the hall counts as covered after one turn of the
    // event loop.
    navigator->pushPage(cover, QStringLiteral("cover"), VeradRouteOptions{.instant = true});
    QCoreApplication::processEvents();
    EXPECT_FALSE(hall->active());
    EXPECT_FALSE(hall->refreshDelay());
    const int loads = hallLoads();
    navigator->pop();
    // No turn of the event loop here: it would deliver the window's update request, which is the frame.
    EXPECT_FALSE(hall->loading());
    EXPECT_EQ(hallLoads(), loads);
    // This frame starts the load, which is why loading() is false just before it and true just
    // after. Starting it inside pop() would fail the two checks above.
    VeradFrames::pump();
    EXPECT_TRUE(hall->loading());
    settleHall();
    EXPECT_EQ(hallLoads(), loads + 1);
    EXPECT_TRUE(hall->refreshDelay());
}

TEST_F(GameHall, AHallSwitchedOffShowsTheBannerAndNoEmptyState)
{
    // The route is replaced before the page is made, so the first capabilities answer already says
    // that the hall is off. The games list is then never requested, which the load count of 0
    // confirms.
    server.route("GET", QStringLiteral("/social/capabilities"),
                 FakeReply::json(dumpJson(Json{{"enabled", true}, {"circles", true}, {"game_hall", false}})));
    makeHall();
    ASSERT_TRUE(hall->error());
    EXPECT_EQ(*hall->error(), QStringLiteral("Game service is unavailable. Please try again later."));
    EXPECT_NE(inHall(QStringLiteral("game-hall-error")), nullptr);
    // An empty list here means that the service is off, not that there are no games, so the banner
    // has to stand without the empty state.
    EXPECT_EQ(inHall(QStringLiteral("game-hall-empty")), nullptr);
    EXPECT_NE(inHall(QStringLiteral("game-hall-title")), nullptr);
    EXPECT_EQ(hallLoads(), 0);

    // Asked again, forced, on the next load; a refusal keeps the lists and shows the server's detail.
    const int asks = server.count("GET", QStringLiteral("/social/capabilities"));
    fireAndForget(hall->load(true), "a retry");
    settleHall();
    EXPECT_EQ(server.count("GET", QStringLiteral("/social/capabilities")), asks + 1);
}

TEST_F(GameHall, AFailedLoadShowsTheServersDetailAndKeepsTheLists)
{
    makeHall();
    hallStatus = 503;
    fireAndForget(hall->load(true), "a failing load");
    settleHall();
    EXPECT_EQ(hall->error().value_or(QString()), QStringLiteral("Hall refused"));
    EXPECT_EQ(hall->games().size(), 4u);
    // A failure neither stops polling nor lengthens the delay, so the page recovers without the
    // user.
    EXPECT_EQ(hall->refreshDelay(), 10s);
    hallStatus = 200;
    // The ordinary timed refresh is enough to clear the error; no forced load is needed.
    clock.advance(10s);
    settleHall();
    EXPECT_FALSE(hall->error());
}

} // namespace
} // namespace kavo::test
