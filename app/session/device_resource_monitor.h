// The device resource monitor: whether the device is short of energy (low-power mode, warm, or low on
// battery), read from the native side at start, on every return to the front and when the native side
// pushes a change. Entering a constrained state applies at once; leaving it waits 60 s.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/life_guard.h"
#include "session/device_resource_snapshot.h"

#include <QObject>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace kavo {
namespace engine {
class BinaryMessenger;
}

// "batteryPercent" an integer 0..100 (else unknown), "thermal" an integer 0..3 (else 0), "lowPower" and
// "charging" true only for the boolean true.
[[nodiscard]] DeviceResourceSnapshot deviceResourceSnapshotFromMap(const QVariantMap& map);

class DeviceResourceMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kReadTimeout{2};
    static constexpr std::chrono::seconds kRelaxDelay{60};

    // Speaks "com.kavo.privatechat/resources" on the messenger, which must outlive the monitor.
    DeviceResourceMonitor(engine::BinaryMessenger& messenger, Clock& clock, QObject* parent = nullptr);
    ~DeviceResourceMonitor() override;

    // Installs the handler of pushed changes, then reads.
    QCoro::Task<void> start();
    // One read; a second call while one runs joins it. A read without an answer within 2 s, a missing
    // native side or an answer that is not a map leave the snapshot as it is. Never fails.
    QCoro::Task<void> refresh();
    [[nodiscard]] const DeviceResourceSnapshot& latest() const { return snapshot_; }
    [[nodiscard]] bool relaxPending() const { return relaxTimer_.isActive(); }
    // Stops for good: nothing is read, accepted or applied afterwards; a running read ends with none.
    void dispose();

signals:
    // The constrained verdict or the thermal level of the snapshot in force changed.
    void changed();

private:
    class PendingRead;
    QCoro::Task<void> runRefresh();
    void accept(const QVariantMap& map);
    void apply(const DeviceResourceSnapshot& snapshot);

    engine::BinaryMessenger& messenger_;
    DeviceResourceSnapshot snapshot_;
    bool disposed_ = false;
    Generation generation_;
    SharedTask<void> refreshInFlight_;
    ClockTimer readTimer_;
    ClockTimer relaxTimer_;
    std::shared_ptr<PendingRead> pendingRead_;
    LifeGuard life_;
};

} // namespace kavo
