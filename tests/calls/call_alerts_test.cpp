// The call alerts and platform call services over channels without a native side (as the runner serves
// none of them) and over a recording one.
#include "base/errors.h"
#include "calls/call_foreground_service.h"
#include "calls/call_screen_awake.h"
#include "calls/incoming_call_alert.h"
#include "calls/outgoing_call_tone.h"
#include "calls/system_incoming_calls.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A channel that records each method and answers as told: missing, a platform error, or a value.
struct RecordingChannel {
    // The default, missing, stands for a platform without the native side; a test opts into the
    // other answers.
    enum class Answer { missing, platformError, value };
    Answer answer = Answer::missing;
    QVariant value;
    QStringList sent;

    CallChannelSend send()
    {
        // The lambda is a coroutine that captures this, so both the channel and the stored
        // function must outlive a pending call. The tests declare the channel before the object
        // that uses it.
        return [this](QString method, QVariant arguments) -> QCoro::Task<QVariant> {
            QString entry = method;
            // Only a map argument adds a suffix, as in "setEnabled:true". A map without the
            // enabled key would be recorded as ":false", while a call without a map keeps its bare
            // name.
            if (arguments.typeId() == QMetaType::QVariantMap)
                entry += QLatin1Char(':') + (arguments.toMap().value(QStringLiteral("enabled")).toBool()
                                                 ? QStringLiteral("true")
                                                 : QStringLiteral("false"));
            // Recorded before the answer is chosen, so requests that then fail are counted too.
            sent << entry;
            if (answer == Answer::missing) throw MissingPluginError("No implementation found for method " + method.toStdString());
            if (answer == Answer::platformError) throw PlatformChannelError("error: refused");
            co_return value;
        };
    }
};

TEST(CallAlerts, WithoutANativeRingTheAlertSoundPlaysAtOnceAndEvery2sWhileRinging)
{
    VirtualClock clock;
    RecordingChannel channel;
    int beeps = 0;
    IncomingCallAlert alert(clock, channel.send(), [&beeps] { ++beeps; });
    runSync(alert.start(true));
    // The flag picks the method: true sends startVideo, false sends plain start.
    EXPECT_EQ(channel.sent, (QStringList{"startVideo"}));
    EXPECT_EQ(beeps, 1);
    // 1999 ms is one short of the period; the next millisecond completes the 2 s and brings the
    // second beep.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(beeps, 1);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(beeps, 2);
    // Four more seconds cover the repeats at 4 s and 6 s, so 2 beeps become 4.
    clock.advance(std::chrono::seconds(4));
    EXPECT_EQ(beeps, 4);
    runSync(alert.stop());
    EXPECT_FALSE(alert.fallbackRunning());
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(beeps, 4);
    // The stop is sent even though the native start was missing.
    EXPECT_EQ(channel.sent, (QStringList{"startVideo", "stop"}));
}

TEST(CallAlerts, StartTwiceSendsOneRequestAndStartsOneRepeatAndStopWithoutRingSendsNothing)
{
    VirtualClock clock;
    RecordingChannel channel;
    int beeps = 0;
    IncomingCallAlert alert(clock, channel.send(), [&beeps] { ++beeps; });
    runSync(alert.stop());
    EXPECT_TRUE(channel.sent.isEmpty());
    // A platform error must lead to the same fallback sound as a missing implementation.
    channel.answer = RecordingChannel::Answer::platformError;
    runSync(alert.start(false));
    runSync(alert.start(false));
    EXPECT_EQ(channel.sent, (QStringList{"start"}));
    EXPECT_EQ(beeps, 1);
    // Two beeps, not three: a second repeat left by the second start would have added one more
    // here.
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(beeps, 2);
}

TEST(CallAlerts, ANativeRingNeedsNoFallbackAndSyncFollowsTheRinging)
{
    VirtualClock clock;
    RecordingChannel channel;
    channel.answer = RecordingChannel::Answer::value;
    int beeps = 0;
    IncomingCallAlert alert(clock, channel.send(), [&beeps] { ++beeps; });
    // The recording channel answers without suspending, so the state can be checked right after
    // sync, with no pumping.
    alert.sync(true, false);
    EXPECT_TRUE(alert.ringing());
    EXPECT_FALSE(alert.fallbackRunning());
    alert.sync(false, false);
    EXPECT_FALSE(alert.ringing());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(channel.sent, (QStringList{"start", "stop"}));
}

TEST(CallAlerts, TheToneSendsAtMostOneRequestPerChangeAndEndsOn)
{
    RecordingChannel channel;
    OutgoingCallTone tone(channel.send());
    // Three changes are started before any is awaited. How many of them collapse is left open,
    // hence the upper limit of three requests; what must hold is that the last wish wins.
    SharedTask<void> on(tone.sync(true));
    SharedTask<void> off(tone.sync(false));
    SharedTask<void> again(tone.sync(true));
    runSync(again.join());
    EXPECT_LE(channel.sent.size(), 3);
    // Asserted, because last() on an empty list is not allowed.
    ASSERT_FALSE(channel.sent.isEmpty());
    EXPECT_EQ(channel.sent.last(), QStringLiteral("startOutgoing"));
    // The tone counts as sent although the channel threw MissingPluginError, unlike the keep-awake
    // request, which stays unset after the same failure.
    EXPECT_TRUE(tone.sent());
    runSync(tone.sync(true));
    EXPECT_LE(channel.sent.size(), 3);
    runSync(tone.stop());
    EXPECT_EQ(channel.sent.last(), QStringLiteral("stopOutgoing"));
}

TEST(CallAlerts, TheScreenStaysAwakeOnlyForAVideoCallAndNeverAfterDispose)
{
    RecordingChannel channel;
    channel.answer = RecordingChannel::Answer::value;
    channel.value = true;
    CallScreenAwake awake(channel.send());
    // A voice call does not need it.
    runSync(awake.sync(true, true, false));
    EXPECT_TRUE(channel.sent.isEmpty());
    // Only the third argument differs from the call before: it is the video flag.
    runSync(awake.sync(true, true, true));
    EXPECT_EQ(channel.sent, (QStringList{"setEnabled:true"}));
    // The platform has confirmed true, so the same wish is not sent again.
    runSync(awake.sync(true, true, true));
    EXPECT_EQ(channel.sent.size(), 1);
    // The channel's reply follows the state asked for: true when enabling, false when disabling.
    channel.value = false;
    runSync(awake.dispose());
    EXPECT_EQ(channel.sent.last(), QStringLiteral("setEnabled:false"));
    // The arguments that sent a request before are ignored now; the count stays at the enable and
    // the disable.
    runSync(awake.sync(true, true, true));
    EXPECT_EQ(channel.sent.size(), 2);
    EXPECT_FALSE(awake.wanted());
}

TEST(CallAlerts, AMissingKeepAwakeIsAskedAgainAtTheNextSync)
{
    RecordingChannel channel;
    CallScreenAwake awake(channel.send());
    runSync(awake.sync(true, true, true));
    // A request that failed is not remembered as sent, and that is what makes the next sync ask
    // again.
    EXPECT_FALSE(awake.sent().has_value());
    runSync(awake.sync(true, true, true));
    EXPECT_EQ(channel.sent, (QStringList{"setEnabled:true", "setEnabled:true"}));
}

TEST(CallAlerts, TheForegroundServiceNeverRunsSoItsSyncSendsNothing)
{
    RecordingChannel channel;
    CallForegroundService service(channel.send());
    // The sync must complete without touching the channel, whose default answer would be a
    // failure.
    runSync(service.sync());
    EXPECT_FALSE(service.running());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(CallAlerts, TheSystemCallBridgeIsNeverEnabledAndHasNoToken)
{
    SystemIncomingCalls bridge;
    EXPECT_FALSE(bridge.enabled());
    EXPECT_FALSE(runSync(bridge.token()).has_value());
    // Clearing and disposing have to work on a bridge that holds nothing, so callers need no check
    // of enabled first.
    runSync(bridge.clear());
    EXPECT_FALSE(bridge.pendingCallId().has_value());
    bridge.dispose();
    EXPECT_TRUE(bridge.disposed());
    EXPECT_FALSE(bridge.enabled());
}

TEST(CallAlerts, AnUnexpectedFailurePropagates)
{
    VirtualClock clock;
    CallChannelSend broken = [](QString, QVariant) -> QCoro::Task<QVariant> {
        throw StateError("broken");
        // The co_return makes this lambda a coroutine, so the exception is stored in the task and
        // surfaces when it is awaited, not from the call itself.
        co_return QVariant();
    };
    IncomingCallAlert alert(clock, broken, [] {});
    // StateError is neither a missing plugin nor a platform error, so it must not be swallowed by
    // the fallback sound.
    EXPECT_THROW(runSync(alert.start(false)), StateError);
    OutgoingCallTone tone(broken);
    EXPECT_THROW(runSync(tone.sync(true)), StateError);
}

} // namespace
} // namespace kavo::test
