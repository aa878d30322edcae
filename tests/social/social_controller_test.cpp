// The hub against the fake server: the request guard, the app-state changes, the capabilities, the
// refresh timer and disposal.
#include "tests/session/session_fakes.h"
#include "tests/social/social_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// An empty subclass of the fixture that gives the suite its name. Inside this namespace that name
// hides the hub's own class, so the tests write kavo::SocialController when they mean the hub. The
// tests build the hub themselves, after setting the replies it should meet, and then read the
// fixture's counters.
class SocialController : public SocialFixture {};

const QString kProbe = QStringLiteral("/social/probe");

// Each case parks a request at the server, changes the state while it is open, and only then lets
// the answer go. The first case changes nothing, which shows that holding and releasing a reply
// does not by itself cause a failure.
TEST_F(SocialController, AnAnswerAfterLeavingTheForegroundIsDroppedAndARequestThereIsRefused)
{
    server.route("GET", kProbe, FakeReply::json(R"({"ok":true})"));
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"nothing changes", [] {}, "no failure"},
        {"the app goes to the background", [this] { setForeground(false); }, "StateError: Session changed"},
        {"the app locks", [this] { setLocked(true); }, "StateError: Session changed"},
        {"another user signs in", [this] { signIn(QStringLiteral("tok-u2"), QStringLiteral("u2")); notifyState(); },
         "StateError: Session changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is shared by the cases, so whatever the last one left (background, lock, other
        // user) is put back before the next hub is built. These are plain writes without a
        // notification.
        signIn(QStringLiteral("tok-u1"), QStringLiteral("u1"));
        state->lock().appLockEnabled = false;
        state->lock().foreground = true;
        kavo::SocialController& h = makeHub();
        server.hold("GET", kProbe);
        auto running = startTask(h.get(kProbe));
        // Without this wait the change could come before the request is under way, and the case
        // would test the refusal at the start instead of the dropped answer.
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        c.change();
        server.unhold("GET", kProbe);
        server.releaseHeld();
        ASSERT_TRUE(pumpUntil([&] { return running->done; }));
        EXPECT_EQ(running->failure, c.expected);
    }
    // The hub of the last case is used again here. A request begun in the background fails with a
    // different message from one that was overtaken by the change.
    setForeground(false);
    EXPECT_EQ(failureOf(hub->get(kProbe)), "StateError: App locked");
}

// The lock must empty the activity fields before setLocked returns, since nothing is pumped
// between the lock and the checks. The capabilities survive it, so the unlock costs one more
// activity request and no capability request.
TEST_F(SocialController, ALockClearsTheActivityAndTheMediaButKeepsTheCapabilities)
{
    activity(R"({"events":[{"id":"e1","kind":"reply"}],"unread":1,"unread_by_kind":{"channel":1,"community":0},"next":"c1"})");
    kavo::SocialController& h = startedHub();
    ASSERT_EQ(h.events().size(), 1u);
    const int before = notifications;

    setLocked(true);
    EXPECT_TRUE(h.events().empty());
    EXPECT_EQ(h.unread(), 0);
    // These two are optionals: after a lock they hold no value at all, rather than zeros or an
    // empty cursor.
    EXPECT_FALSE(h.unreadByKind());
    EXPECT_FALSE(h.nextCursor());
    EXPECT_EQ(mediaLosses, 1);
    EXPECT_EQ(h.socialEnabled(), std::optional<bool>(true));
    // Several fields are cleared, yet listeners hear of it once.
    EXPECT_EQ(notifications, before + 1);

    setLocked(false);
    ASSERT_TRUE(pumpUntil([&] { return h.events().size() == 1; }));
    EXPECT_EQ(gets(capabilitiesPath), 1);
    EXPECT_EQ(gets(activityPath), 2);
}

// The pending activity belongs to u1, so the change to u2 must clear it through the port, and it
// does so within the notification itself. Both counts then go from 1 to 2, because what was
// learned for u1 does not hold for u2.
TEST_F(SocialController, AnotherUsersSignInAsksForTheCapabilitiesAgainAndDropsTheirPendingActivity)
{
    kavo::SocialController& h = startedHub();
    pendingOwner = QStringLiteral("u1");
    signIn(QStringLiteral("tok-u2"), QStringLiteral("u2"));
    notifyState();
    EXPECT_FALSE(pendingOwner);
    ASSERT_TRUE(pumpUntil([&] { return gets(capabilitiesPath) == 2 && gets(activityPath) == 2; }));
    // The last request carries the new token, so the hub did not go on using a client made for the
    // old one.
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer tok-u2");
    EXPECT_EQ(h.socialEnabled(), std::optional<bool>(true));
}

// The main switch overrides the others: the answer has circles and game_hall true, but with
// enabled false both read as off and start() returns false.
TEST_F(SocialController, WithSocialFeaturesOffAReturnToTheForegroundNotifiesWithoutStarting)
{
    capabilities(R"({"enabled":false,"circles":true,"game_hall":true})");
    kavo::SocialController& h = makeHub();
    EXPECT_FALSE(runSync(h.start()));
    EXPECT_EQ(h.socialEnabled(), std::optional<bool>(false));
    EXPECT_FALSE(h.circlesEnabled());
    EXPECT_FALSE(h.gameHallEnabled());
    setForeground(false);
    // Read after the move to the background, so that only the return is measured.
    const int before = notifications;
    const std::uint64_t content = h.contentGeneration();
    setForeground(true);
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(h.contentGeneration(), content + 1);
    ASSERT_TRUE(pumpUntil([&] { return true; }));
    EXPECT_EQ(gets(capabilitiesPath), 1);
    EXPECT_EQ(gets(activityPath), 0);
}

// Holding the first request keeps it open while the other two checks arrive. Even the forced one
// waits for the answer already on its way instead of sending its own, so the server counts 1.
TEST_F(SocialController, ConcurrentCapabilityChecksShareOneRequestAndAForcedOneJoins)
{
    kavo::SocialController& h = makeHub();
    server.hold("GET", capabilitiesPath);
    auto first = startTask(h.ensureCapabilities());
    auto second = startTask(h.ensureCapabilities());
    auto forced = startTask(h.ensureCapabilities(true));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done && forced->done; }));
    EXPECT_EQ(gets(capabilitiesPath), 1);
    EXPECT_EQ(first->failure, "no failure");
    EXPECT_TRUE(h.circlesEnabled());
    EXPECT_TRUE(h.gameHallEnabled());
}

// A failed check must not be remembered as "off": the next call asks again, which makes the count
// 2.
TEST_F(SocialController, ARefusedCapabilityRequestLeavesThemUnknownAndIsAskedAgain)
{
    server.route("GET", capabilitiesPath, FakeReply::json(R"({"detail":"busy"})", 503));
    kavo::SocialController& h = makeHub();
    EXPECT_EQ(failureOf(h.ensureCapabilities()), "ApiException: busy");
    // This checks that the optional is empty. An optional holding false would count as true here
    // and fail the test.
    EXPECT_FALSE(h.socialEnabled());
    // The text "yes" is not a JSON boolean. It reads as off, and it does not spoil the rest of the
    // answer.
    capabilities(R"({"enabled":true,"circles":"yes"})");
    EXPECT_TRUE(runSync(h.ensureCapabilities()));
    EXPECT_FALSE(h.circlesEnabled());
    EXPECT_EQ(gets(capabilitiesPath), 2);
}

// The start makes the first activity request and 30 seconds on the test clock bring the second.
// The 60 seconds in the background would be time for two more, but the count stays at 2.
TEST_F(SocialController, TheActivityRefreshesEvery30SecondsOnlyWhileActive)
{
    startedHub();
    clock.advance(30s);
    ASSERT_TRUE(pumpUntil([&] { return gets(activityPath) == 2; }));
    setForeground(false);
    clock.advance(60s);
    ASSERT_TRUE(pumpUntil([&] { return true; }));
    EXPECT_EQ(gets(activityPath), 2);
}

TEST_F(SocialController, ANewSocialSignalRestartsTheHub)
{
    kavo::SocialController& h = startedHub();
    const std::uint64_t content = h.contentGeneration();
    // The hub reads the signal through its port, so the new number has an effect once the state
    // notifies.
    ++socialSignal;
    notifyState();
    EXPECT_EQ(h.contentGeneration(), content + 1);
    ASSERT_TRUE(pumpUntil([&] { return gets(activityPath) == 2; }));
    // A restart for a signal fetches the activity anew but keeps the capabilities already known.
    EXPECT_EQ(gets(capabilitiesPath), 1);
}

// After dispose() the test tries the ways the hub could still be woken: a request, the foreground
// changes, an explicit invalidation and the timer. The single activity request is the one
// startedHub made.
TEST_F(SocialController, AfterDisposalRequestsAreRefusedAndNothingIsAnnounced)
{
    kavo::SocialController& h = startedHub();
    h.dispose();
    EXPECT_EQ(mediaLosses, 1);
    EXPECT_FALSE(h.contentVisible());
    // Taken after dispose(), so anything announced by the disposal itself is not counted.
    const int before = notifications;
    EXPECT_EQ(failureOf(h.get(kProbe)), "StateError: App locked");
    setForeground(false);
    setForeground(true);
    h.invalidateContent();
    clock.advance(60s);
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(gets(activityPath), 1);
}

// The task outlives the hub that began it. When the answer comes the hub is gone, and the task
// must still end, with the same failure as a changed session, rather than hang.
TEST_F(SocialController, AHubDestroyedDuringARequestDropsItsAnswer)
{
    server.route("GET", kProbe, FakeReply::json(R"({"ok":true})"));
    server.hold("GET", kProbe);
    auto running = startTask(makeHub().get(kProbe));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    hub.reset();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    EXPECT_EQ(running->failure, "StateError: Session changed");
}

// The refusal has the form of an API error, but the empty request list shows that it was raised
// before anything was sent.
TEST_F(SocialController, ALinkedComputerTokenIsRefusedLocally)
{
    signIn(linkedToken(), QStringLiteral("u1"));
    kavo::SocialController& h = makeHub();
    EXPECT_EQ(failureOf(h.start()), "ApiException: device_not_supported");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SocialController, OperationIdsAreTheTimeInMicrosecondsAndASecureNumber)
{
    const QString id = makeHub().socialOperation();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)$")).match(id);
    ASSERT_TRUE(match.hasMatch()) << id.toStdString();
    // The equality holds because the test clock moves only when a test advances it.
    EXPECT_EQ(match.captured(1).toLongLong(), clock.now().micros());
    // The second number fits in 32 bits, so its largest value is 4294967295.
    EXPECT_LT(match.captured(2).toULongLong(), 1ull << 32);
    // Both ids carry the same time, so only the second number can tell them apart.
    EXPECT_NE(hub->socialOperation(), id);
}

} // namespace
} // namespace kavo::test
