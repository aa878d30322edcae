// The device resource monitor over the resources channel.
#include "session/device_resource_monitor.h"

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QPointer>

#include <coroutine>
#include <optional>

namespace kavo {

namespace {

// Keeps the device's power snapshot in force, fed by reads and by pushes over one method channel.
// Both kinds of map end in accept(), which parses them and applies the result at once or after the
// relax delay; apply() stores it and decides whether to signal. A generation counter, advanced by
// each read, each accepted map and dispose(), lets a read notice that its answer is outdated.
// start() has to run for pushes to be heard, while refresh() works without it.
const QString kResourcesChannel = QStringLiteral("com.kavo.privatechat/resources");

std::optional<qint64> integerValue(const QVariant& value)
{
    // Only the two signed integer types count: a double or a numeric text gives none, so 50.0 is
    // not taken for 50.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong();
    default: return std::nullopt;
    }
}

bool isTrue(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

DeviceResourceSnapshot deviceResourceSnapshotFromMap(const QVariantMap& map)
{
    DeviceResourceSnapshot snapshot;
    snapshot.lowPower = isTrue(map.value(QStringLiteral("lowPower")));
    snapshot.charging = isTrue(map.value(QStringLiteral("charging")));
    const std::optional<qint64> battery = integerValue(map.value(QStringLiteral("batteryPercent")));
    // The range is checked on the 64-bit value before it is narrowed: 4294967346 is refused here,
    // whereas a cast to int first would turn it into 50.
    if (battery && *battery >= 0 && *battery <= 100) snapshot.batteryPercent = static_cast<int>(*battery);
    const std::optional<qint64> thermal = integerValue(map.value(QStringLiteral("thermal")));
    if (thermal && *thermal >= 0 && *thermal <= 3) snapshot.thermalLevel = static_cast<int>(*thermal);
    return snapshot;
}

// The answer of one read: filled once, by the channel, the time-out or dispose, whichever comes first.
class DeviceResourceMonitor::PendingRead final {
public:
    void complete(std::optional<QVariantMap> answer)
    {
        if (done_) return;
        // The flag and the answer are set before the resume, because the waiting coroutine reads
        // the answer inside resume().
        done_ = true;
        answer_ = std::move(answer);
        if (const std::coroutine_handle<> waiting = std::exchange(waiting_, {})) waiting.resume();
    }

    struct Awaiter {
        PendingRead& read;
        // When the answer came before the wait, as with a send that failed at once, the coroutine
        // goes on without suspending.
        bool await_ready() const noexcept { return read.done_; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { read.waiting_ = handle; }
        std::optional<QVariantMap> await_resume() const { return read.answer_; }
    };
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    bool done_ = false;
    std::optional<QVariantMap> answer_;
    std::coroutine_handle<> waiting_;
};

DeviceResourceMonitor::DeviceResourceMonitor(engine::BinaryMessenger& messenger, Clock& clock, QObject* parent)
    : QObject(parent), messenger_(messenger), readTimer_(clock), relaxTimer_(clock)
{
}

DeviceResourceMonitor::~DeviceResourceMonitor()
{
    // The dispose completes a pending read: the refresh it resumes must find the monitor ended.
    life_.end();
    dispose();
}

QCoro::Task<void> DeviceResourceMonitor::start()
{
    if (disposed_) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // The handler goes in before the first read, so a change pushed while that read runs is not
    // missed.
    engine::MethodChannel(messenger_, kResourcesChannel)
        .setMethodCallHandler([this, watch](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
            // Every call is answered, so the native side never waits on one.
            if (call.method != QLatin1String("changed")) {
                reply(engine::MethodResult::notImplemented());
                return;
            }
            if (watch.alive() && call.arguments.typeId() == QMetaType::QVariantMap) accept(call.arguments.toMap());
            reply(engine::MethodResult::success());
        });
    co_await refresh();
}

QCoro::Task<void> DeviceResourceMonitor::refresh()
{
    if (disposed_) return []() -> QCoro::Task<void> { co_return; }();
    // A finished task is replaced and a running one joined, so overlapping calls cost one message
    // and end together.
    if (!refreshInFlight_.isValid() || refreshInFlight_.isDone()) refreshInFlight_ = SharedTask<void>(runRefresh());
    return refreshInFlight_.join();
}

QCoro::Task<void> DeviceResourceMonitor::runRefresh()
{
    const std::uint64_t generation = generation_.advance();
    const LifeGuard::Watch watch = life_.watch();
    auto read = std::make_shared<PendingRead>();
    pendingRead_ = read;
    // The timer and the channel callback hold the read and not the monitor, so an answer after the
    // 2 s, or after the monitor is gone, is merely ignored by complete().
    readTimer_.start(kReadTimeout, [read] { read->complete(std::nullopt); });
    try {
        engine::MethodChannel(messenger_, kResourcesChannel)
            .invokeMethod(QStringLiteral("read"), QVariant(), [read](const engine::MethodResult& result) {
                if (result.isSuccess() && result.value().typeId() == QMetaType::QVariantMap)
                    read->complete(result.value().toMap());
                else read->complete(std::nullopt);
            });
    } catch (...) {
        // Nothing could be sent: the read yields none, like a missing native side.
        read->complete(std::nullopt);
    }
    const std::optional<QVariantMap> answer = co_await *read;
    if (!watch.alive()) co_return;
    // A push accepted during the wait has advanced the generation and is newer than this answer,
    // which is then dropped.
    if (answer && generation_.is(generation)) accept(*answer);
    readTimer_.stop();
    if (pendingRead_ == read) pendingRead_.reset();
}

void DeviceResourceMonitor::accept(const QVariantMap& map)
{
    if (disposed_) return;
    generation_.advance();
    const DeviceResourceSnapshot next = deviceResourceSnapshotFromMap(map);
    // Each accepted map cancels a waiting relaxation. If it is constrained again it applies at
    // once; if it is relaxed, the 60 s start anew with its values, and latest() shows the
    // constrained snapshot until they are over.
    relaxTimer_.stop();
    if (shouldConserveEnergy(snapshot_) && !shouldConserveEnergy(next)) {
        relaxTimer_.start(kRelaxDelay, [this, next] {
            if (!disposed_) apply(next);
        });
        return;
    }
    apply(next);
}

void DeviceResourceMonitor::apply(const DeviceResourceSnapshot& snapshot)
{
    const DeviceResourceSnapshot previous = snapshot_;
    // Stored before the signal, so a slot that calls latest() sees the new values. A battery going
    // from 80 to 70 is stored without a signal.
    snapshot_ = snapshot;
    if (shouldConserveEnergy(previous) != shouldConserveEnergy(snapshot) || previous.thermalLevel != snapshot.thermalLevel)
        emit changed();
}

void DeviceResourceMonitor::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    readTimer_.stop();
    relaxTimer_.stop();
    // The member is emptied before the read completes, since completing resumes runRefresh()
    // inside this call.
    if (const std::shared_ptr<PendingRead> read = std::exchange(pendingRead_, {})) read->complete(std::nullopt);
    engine::MethodChannel(messenger_, kResourcesChannel).clearMethodCallHandler();
    disconnect(this, &DeviceResourceMonitor::changed, nullptr, nullptr);
}

} // namespace kavo
