// The signals on the wire: ids, the outer and inner key order, the poll with its acknowledgement, the
// context guard and the server clock.
#include "tests/calls/call_world.h"

#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_signal_forms.h"

#include <QRegularExpression>

namespace kavo::test {
namespace {

using CallSignals = CallWorld;
using namespace std::chrono_literals;

// Follows call signals from their ids through posting to the poll that fetches, handles and
// acknowledges them. The test server keeps what was posted, what is pending and what was
// acknowledged, so a test can see whether a signal would be delivered again. Holding the sync
// route keeps a poll open, which makes overlapping requests and the timeout observable. Key order
// is checked as well as content, so the comparisons rely on the JSON type keeping keys in the
// order they were written.
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (const auto& [key, value] : object.items()) keys << QString::fromStdString(key);
    return keys;
}

TEST(CallSignalIds, AreThePrefixAndTwentyFourBase64UrlCharacters)
{
    // Anchored at both ends, so a longer id or a padding character fails too.
    static const QRegularExpression form(QStringLiteral("^signal-[A-Za-z0-9_-]{24}$"));
    const QString first = newCallId(QStringLiteral("signal"));
    const QString second = newCallId(QStringLiteral("signal"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

// A refresh id counts only with protocol 1 and as text of 8 to 128 letters, digits, underscores or
// dashes. Seven characters fail and eight pass.
TEST(CallSignalIds, ARefreshIdIsTakenOnlyWhenValid)
{
    const struct {
        const char* json;
        bool valid;
    } cases[] = {
        {R"({"ice_refresh_protocol":1,"ice_refresh_id":"abcdefg"})", false},
        {R"({"ice_refresh_protocol":1,"ice_refresh_id":"abcdefgh"})", true},
        {R"({"ice_refresh_protocol":1,"ice_refresh_id":"a_-0123456789"})", true},
        {R"({"ice_refresh_protocol":1,"ice_refresh_id":"abc.defgh"})", false},
        {R"({"ice_refresh_protocol":2,"ice_refresh_id":"abcdefgh"})", false},
        {R"({"ice_refresh_id":"abcdefgh"})", false},
        {R"({"ice_refresh_protocol":1,"ice_refresh_id":12345678})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callRefreshId(parseJson(QByteArray(c.json))).has_value(), c.valid) << c.json;
    // The upper bound from both sides: 128 characters are taken, 129 are not.
    for (const auto& [length, valid] : {std::pair{128, true}, std::pair{129, false}}) {
        const Json inner{{"ice_refresh_protocol", 1}, {"ice_refresh_id", std::string(length, 'x')}};
        EXPECT_EQ(callRefreshId(inner).has_value(), valid) << length;
    }
}

TEST_F(CallSignals, OuterAndInnerSignalsKeepTheirKeyOrderAndOnlyAnInvitationNamesItsKind)
{
    // Set before the call, because the invitation carries this setting as its burn_after_read
    // value, checked below.
    bob().readOnce = true;
    world->call(bob(), amy(), true);
    const auto& posted = world->routes.posted();
    // Stops here if little was posted, as the loop below would pass without checking anything on
    // an empty list.
    ASSERT_GE(posted.size(), 2u);
    QStringList signalIds;
    for (const auto& signal : posted) {
        const QString type = jsonString(signal.outer["signal_type"]).value_or(QString());
        SCOPED_TRACE(type.toStdString());
        if (type == QLatin1String("invite"))
            EXPECT_EQ(keysOf(signal.outer),
                      (QStringList{"receiver_id", "call_id", "client_signal_id", "signal_type", "call_kind", "ciphertext"}));
        else
            EXPECT_EQ(keysOf(signal.outer), (QStringList{"receiver_id", "call_id", "client_signal_id", "signal_type", "ciphertext"}));
        signalIds << jsonString(signal.outer["client_signal_id"]).value_or(QString());
        // Opened as the receiver would, with amy's keys and bob's public key. The call id inside
        // must match the one outside.
        const Json inner = parseJson(runSync(amy().user.crypto->decryptFrom(
            jsonString(signal.outer["ciphertext"]).value_or(QString()), bob().user.publicKey)));
        EXPECT_EQ(inner["call_id"], signal.outer["call_id"]);
        if (type == QLatin1String("invite")) {
            EXPECT_EQ(signal.outer["call_kind"], "video");
            // The call id differs on each run, so it is cut out of the text. Its comma stays
            // behind, which explains the two commas in a row in the expected text.
            EXPECT_EQ(dumpJsonText(inner).remove(QRegularExpression(QStringLiteral("\"call_id\":\"[^\"]*\""))),
                      QStringLiteral(R"({"v":1,,"type":"invite","ice_refresh_protocol":1,"video":true,"burn_after_read":true})"));
        } else if (type == QLatin1String("offer")) {
            EXPECT_EQ(keysOf(inner), (QStringList{"v", "call_id", "type", "video", "sdp", "sdp_type"}));
        } else if (type == QLatin1String("candidate")) {
            EXPECT_EQ(keysOf(inner), (QStringList{"v", "call_id", "type", "candidate", "sdp_mid", "sdp_mline_index"}));
        }
    }
    signalIds.removeDuplicates();
    // Removing duplicates leaves the count unchanged only if no two signals share an id.
    EXPECT_EQ(signalIds.size(), int(posted.size()));

    // The video call has to be over before a voice call can ring. The posted list may still hold
    // the earlier signals, so the loop looks for an audio invitation among all of them.
    runSync(bob().calls->endCall());
    world->settle();
    ring(false);
    bool audioInvite = false;
    for (const auto& signal : world->routes.posted())
        if (signal.outer["signal_type"] == "invite" && signal.outer["call_kind"] == "audio") audioInvite = true;
    EXPECT_TRUE(audioInvite);
}

TEST_F(CallSignals, AContextChangeMidPollAcknowledgesNothingAndTheNextPollGetsTheSignalsAgain)
{
    world->call(amy(), bob());
    ASSERT_EQ(world->routes.pending(QStringLiteral("bob")), 3);
    // Runs in the middle of the poll and invalidates its context after the signals were fetched.
    // The poll then drops them quietly: no failure, no ringing and no acknowledgement, so all
    // three stay pending.
    bob().onResolve = [this] { bob().calls->invalidateNetworkCache(true); };
    EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::idle);
    EXPECT_TRUE(world->routes.acknowledged().isEmpty());
    EXPECT_EQ(world->routes.pending(QStringLiteral("bob")), 3);

    // Without this the next poll would be invalidated in the same way.
    bob().onResolve = nullptr;
    EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    EXPECT_EQ(world->routes.pending(QStringLiteral("bob")), 0);
    EXPECT_EQ(world->routes.acknowledged().size(), 3);
}

TEST_F(CallSignals, ThreeRequestsDuringAPollMakeExactlyOneMorePoll)
{
    world->server.hold("GET", QStringLiteral("/calls/sync"));
    SharedTask<void> first(bob().calls->syncSignals());
    // Waits until the request has reached the server, so the three that follow really meet a
    // running poll.
    ASSERT_TRUE(pumpUntil([&] { return world->server.openHeld() == 1; }));
    // Each returns at once without a failure and starts no request. Together they leave a single
    // wish for one more poll.
    for (int request = 0; request < 3; ++request) EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().getsStarted, 1);
    world->server.releaseHeld();
    // The route is still held, so the follow-up poll is caught as well and can be counted before
    // it is answered.
    ASSERT_TRUE(pumpUntil([&] { return first.isDone() && world->server.openHeld() == 1; }));
    EXPECT_EQ(bob().getsStarted, 2);
    // The hold is lifted before the release, so a later request would not be caught and left
    // waiting.
    world->server.unhold("GET", QStringLiteral("/calls/sync"));
    world->server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return bob().getsDone == 2; }));
    // Gives a surplus third poll the chance to start before the counts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bob().getsStarted, 2);
    EXPECT_EQ(world->routes.syncs(), 2);
}

TEST_F(CallSignals, APollHeldPastFourSecondsFailsWithATimeout)
{
    world->server.hold("GET", QStringLiteral("/calls/sync"));
    SharedTask<void> polling(bob().calls->syncSignals());
    ASSERT_TRUE(pumpUntil([&] { return world->server.openHeld() == 1; }));
    // 3900 ms leave the poll waiting, and another 100 ms reach the limit of 4000 ms exactly.
    clock.advance(3900ms);
    EXPECT_FALSE(polling.isDone());
    clock.advance(100ms);
    ASSERT_TRUE(polling.isDone());
    EXPECT_EQ(failureOf(polling.join()), "TimeoutError: Call signal step timed out");
    // Lifts the hold for the next poll, which shows that a timeout does not leave polling blocked.
    world->server.unhold("GET", QStringLiteral("/calls/sync"));
    world->server.releaseHeld();
    // The next poll runs.
    EXPECT_EQ(bob().poll(), "no failure");
}

TEST_F(CallSignals, AnEntryWithoutIdIsNeitherHandledNorAcknowledgedAndABadServerTimeKeepsTheOffset)
{
    world->routes.skew = 2min;
    // This poll has no call to deliver. It is there to learn the offset of two minutes from a
    // readable server time.
    EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().calls->serverClockOffset(), std::chrono::microseconds(2min));
    world->routes.serverTimeText = QStringLiteral("yesterday");
    world->routes.entryWithoutId = true;
    world->call(amy(), bob());
    EXPECT_EQ(bob().poll(), "no failure");
    // The server time was unreadable in this poll, so the earlier offset stays and does not fall
    // back to zero.
    EXPECT_EQ(bob().calls->serverClockOffset(), std::chrono::microseconds(2min));
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    // Three signals with ids were acknowledged. The extra entry without one adds nothing to the
    // count.
    EXPECT_EQ(world->routes.acknowledged().size(), 3);
    // The invitation listed again without its id did not ring a second time: one record, none yet.
    EXPECT_TRUE(outcomes(bob()).isEmpty());
}

} // namespace
} // namespace kavo::test
