// The device resource monitor against a native side on the resources channel: reads and pushes, the
// 2 s read time-out, the 60 s relax delay and who hears of which change, on the virtual clock.
#include "session/device_resource_monitor.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/support/run_sync.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const QString kResources = QStringLiteral("com.kavo.privatechat/resources");

// Builds the map a native side would send. The battery is a QVariant so that a case can pass any
// kind of value, and lowPower is left out, which reads as false.
QVariantMap power(QVariant battery, bool charging, int thermal = 0)
{
    return {{QStringLiteral("batteryPercent"), battery},
            {QStringLiteral("charging"), charging},
            {QStringLiteral("thermal"), thermal}};
}

// Links the monitor to a recording native side and counts its changed signals in notified. The
// signal is connected in the constructor body, when all members exist; monitor comes after
// messengers and clock because it is built from them.
class MonitorTest : public ::testing::Test {
protected:
    MonitorTest()
    {
        QObject::connect(&monitor, &DeviceResourceMonitor::changed, [this] { ++notified; });
    }
    void answerReads(const QVariantMap& map) { native.answers.insert(QStringLiteral("read"), engine::MethodResult::success(map)); }
    // A push from the native side; the messenger delivers it with the next round of posted events.
    void push(const QVariantMap& map)
    {
        native.send(QStringLiteral("changed"), map);
        QCoreApplication::processEvents();
    }

    VirtualClock clock;
    engine::LinkedMessengers messengers;
    RecordingNativeSide native{messengers.hostSide(), kResources};
    DeviceResourceMonitor monitor{messengers.appSide(), clock};
    int notified = 0;
};

TEST(DeviceResourceSnapshot, FromMapReadsOutOfRangeAndOtherKindsAsNeutral)
{
    struct Case {
        const char* name;
        QVariantMap map;
        DeviceResourceSnapshot snapshot;
    };
    // A snapshot lists low power, heat, charging and battery, in that order. A bad value is
    // replaced on its own: battery 250 becomes empty and heat 7 becomes 0, while charging stays
    // true in the same map. Text, reals and the number 1 are not converted.
    const Case cases[] = {
        {"in range", power(15, false, 2), {false, 2, false, 15}},
        {"out of range", power(250, true, 7), {false, 0, true, std::nullopt}},
        {"text and real", {{QStringLiteral("batteryPercent"), QStringLiteral("15")}, {QStringLiteral("thermal"), 1.0}},
         {false, 0, false, std::nullopt}},
        {"flags only for true", {{QStringLiteral("lowPower"), QStringLiteral("true")}, {QStringLiteral("charging"), 1}},
         {false, 0, false, std::nullopt}},
        {"low power", {{QStringLiteral("lowPower"), true}}, {true, 0, false, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceResourceSnapshotFromMap(c.map), c.snapshot);
    }
}

// Entering the constrained state takes effect and is heard at once; leaving it waits 60 seconds,
// so a short spell on the charger does not make the verdict flip back and forth.
TEST_F(MonitorTest, ConstrainedAtOnceRelaxedOnlyAfterSixtySeconds)
{
    answerReads(power(15, false));
    runSync(monitor.start());
    EXPECT_TRUE(shouldConserveEnergy(monitor.latest()));
    EXPECT_EQ(notified, 1);

    // Charging would lift the constraint, but latest() keeps the old verdict through second 59 and
    // gives it up at second 60, which is the second notification.
    push(power(15, true));
    EXPECT_TRUE(shouldConserveEnergy(monitor.latest()));
    clock.advance(std::chrono::seconds(59));
    EXPECT_TRUE(shouldConserveEnergy(monitor.latest()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(shouldConserveEnergy(monitor.latest()));
    EXPECT_EQ(notified, 2);

    // Constrained again within the delay: the pending relax is dropped and, the verdict and heat being
    // what is in force, nobody hears of it.
    push(power(10, false));
    EXPECT_EQ(notified, 3);
    push(power(10, true));
    clock.advance(std::chrono::seconds(30));
    push(power(12, false));
    // Now 90 seconds have passed since the charger was connected, well beyond the dropped delay. A
    // relax that was still pending would have fired by now.
    clock.advance(std::chrono::seconds(60));
    EXPECT_TRUE(shouldConserveEnergy(monitor.latest()));
    EXPECT_FALSE(monitor.relaxPending());
    EXPECT_EQ(notified, 3);
}

// A battery step from 80 to 60 while charging updates latest() without a signal, since the verdict
// stays the same. Each step in heat is heard, from 0 to 1 and from 1 to 2.
TEST_F(MonitorTest, OnlyTheVerdictAndTheHeatAreHeard)
{
    answerReads(power(80, true));
    runSync(monitor.start());
    EXPECT_EQ(notified, 0);
    push(power(60, true));
    EXPECT_EQ(monitor.latest().batteryPercent, 60);
    EXPECT_EQ(notified, 0);
    push(power(60, true, 1));
    push(power(60, true, 2));
    EXPECT_EQ(notified, 2);
}

TEST_F(MonitorTest, EveryCallFromTheNativeSideIsAnswered)
{
    runSync(monitor.start());
    // A second channel of the same name on the host side, used because invokeMethod hands the
    // reply to a callback, which is what this test examines.
    engine::MethodChannel host(messengers.hostSide(), kResources);
    QMap<QString, bool> answeredAsImplemented;
    for (const QString& method : {QStringLiteral("changed"), QStringLiteral("somethingElse")}) {
        // The method name is captured by value: the replies arrive after the loop has ended, when
        // its variable is gone.
        host.invokeMethod(method, power(60, true), [&answeredAsImplemented, method](const engine::MethodResult& result) {
            answeredAsImplemented.insert(method, result.isSuccess());
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return answeredAsImplemented.size() == 2; }));
    EXPECT_TRUE(answeredAsImplemented.value(QStringLiteral("changed")));
    EXPECT_FALSE(answeredAsImplemented.value(QStringLiteral("somethingElse")));
    EXPECT_EQ(monitor.latest().batteryPercent, 60);
}

TEST_F(MonitorTest, ReadWithoutAnswerEndsAfterTwoSecondsWithoutChange)
{
    runSync(monitor.start());
    native.held << QStringLiteral("read");
    QCoro::Task<void> first = monitor.refresh();
    QCoro::Task<void> joined = monitor.refresh();
    // One read came from start() and one from the two refreshes together: the second refresh joins
    // the running read instead of sending its own.
    ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == 2; }));
    clock.advance(std::chrono::milliseconds(1999));
    // One timer for two waiting callers shows that they share the time-out too.
    EXPECT_EQ(clock.pendingTimers(), 1u);
    clock.advance(std::chrono::milliseconds(1));
    runSync(std::move(first));
    runSync(std::move(joined));
    EXPECT_EQ(native.calls.size(), 2u);
    EXPECT_EQ(monitor.latest(), DeviceResourceSnapshot{});
    EXPECT_EQ(notified, 0);

    // A late answer of a read that timed out is not taken.
    native.held.clear();
    // 5 percent without a charger would constrain the device if this late answer were applied.
    native.heldReplies.back()(engine::MethodResult::success(power(5, false)));
    runSync(monitor.refresh());
    EXPECT_FALSE(shouldConserveEnergy(monitor.latest()));
}

TEST_F(MonitorTest, PushWinsOverARunningRead)
{
    native.held << QStringLiteral("read");
    QCoro::Task<void> starting = monitor.start();
    ASSERT_TRUE(pumpUntil([&] { return native.heldReplies.size() == 1; }));
    // The push is newer than what the read was asked for, so the read's 90 percent must not
    // overwrite it when it arrives afterwards.
    push(power(50, false, 1));
    native.heldReplies.front()(engine::MethodResult::success(power(90, true)));
    runSync(std::move(starting));
    EXPECT_EQ(monitor.latest().thermalLevel, 1);
    EXPECT_EQ(monitor.latest().batteryPercent, 50);
}

TEST_F(MonitorTest, WithoutANativeSideTheSnapshotStaysUnconstrained)
{
    // The handler is registered under the channel's name, so a temporary channel of that name can
    // remove the one the recorder installed.
    engine::MethodChannel(messengers.hostSide(), kResources).clearMethodCallHandler();
    runSync(monitor.start());
    runSync(monitor.refresh());
    EXPECT_EQ(monitor.latest(), DeviceResourceSnapshot{});
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(MonitorTest, AfterDisposeNothingIsReadOrApplied)
{
    native.held << QStringLiteral("read");
    QCoro::Task<void> starting = monitor.start();
    ASSERT_TRUE(pumpUntil([&] { return native.heldReplies.size() == 1; }));
    monitor.dispose();
    // The waiting start() finishes although the read is unanswered and the clock stands still, so
    // dispose() itself has to release it.
    runSync(std::move(starting));
    runSync(monitor.refresh());
    EXPECT_EQ(native.calls.size(), 1u);
    push(power(5, false));
    // The answer to the read from before dispose() arrives as well, and like the push it leaves
    // the snapshot at its defaults.
    native.heldReplies.front()(engine::MethodResult::success(power(5, false)));
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.latest(), DeviceResourceSnapshot{});
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

} // namespace
} // namespace kavo::test
