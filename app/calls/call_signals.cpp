// The signals of a call through the server: those to the call's peer, the poll with its acknowledgement,
// the ids, and the server clock.
#include "calls/call_controller.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/call_network.h"
#include "calls/call_signal_reading.h"
#include "calls/call_signal_sender.h"
#include "calls/call_waits.h"

namespace kavo {

// Without a peer or a call id nothing is sent and the task completes without an error, so a caller
// cannot tell that case from a finished send.
QCoro::Task<void> KavoCallController::sendSignal(QString type, Json payload, std::function<bool()> stillCurrent)
{
    if (!call_.peer || !call_.id) co_return;
    auto sending = sender_->send(std::move(payload), call_.peer->id, call_.peer->publicKey, *call_.id, std::move(type),
                                  std::move(stillCurrent));
    co_await std::move(sending);
}

// Nobody waits for this signal: the send runs detached, and the network context's generation is
// read now, at the call. An outgoing call also hands over the sending of its invitation; an
// incoming one passes an empty task.
void KavoCallController::notifyTermination(const QString& type)
{
    if (!call_.peer || !call_.id) return;
    const SharedTask<void> invite = call_.outgoing ? inviteSend_ : SharedTask<void>();
    fireAndForget(sender_->sendTermination(type, call_.peer->id, call_.peer->publicKey, *call_.id, network_->contextGeneration(), invite),
                  "call termination");
}

// The offset is server time minus local time, as measured by the latest poll that carried a server
// time. A server time of 5,000,000 µs read at local 4,200,000 µs gives 800,000 µs, which is added
// to each later local reading.
Timestamp KavoCallController::serverNow() const { return clock_.now().plusMicros(serverClockOffset_.count()); }

// Only one poll runs at a time. A request made meanwhile returns at once without waiting for any
// result, and however many arrive, they lead to a single further poll.
QCoro::Task<void> KavoCallController::syncSignals()
{
    if (call_.disposed) co_return;
    if (syncRunning_) {
        syncAgain_ = true;
        co_return;
    }
    syncRunning_ = true;
    const LifeGuard::Watch alive = life_.watch();
    // The failure is held back until the flags are settled. Leaving with syncRunning_ still set
    // would make each later call merely note a rerun and return.
    std::exception_ptr failure;
    try {
        auto polling = runSync();
        co_await std::move(polling);
    } catch (...) {
        failure = std::current_exception();
    }
    // The controller may have been destroyed during the poll, so its members are not touched
    // before this check.
    if (!alive.alive()) co_return;
    syncRunning_ = false;
    if (syncAgain_ && !call_.disposed) {
        syncAgain_ = false;
        // The rerun is detached, so the caller gets the outcome of its own poll only. The
        // controller is passed as a parameter because a coroutine keeps its parameters in its
        // frame, whereas captures would go with the temporary lambda.
        fireAndForget(
            [](KavoCallController* self) -> QCoro::Task<void> {
                try {
                    auto again = self->syncSignals();
                    co_await std::move(again);
                } catch (...) {
                    // The next scheduled poll tries again.
                }
            }(this),
            "call signal rerun");
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> KavoCallController::runSync()
{
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t context = network_->contextGeneration();
    const CallOneShot contextChanged = network_->contextChanged();
    // Life is tested first, since the other conditions read members of the controller.
    const auto stale = [this, alive, context] {
        return !alive.alive() || call_.disposed || network_->contextGeneration() != context;
    };
    Clock& clock = clock_;
    try {
        const Json answer = co_await awaitSignalContext(clock, SharedTask<Json>(hooks_.getJson(QStringLiteral("/calls/sync"))),
                                                        contextChanged);
        if (stale()) co_return;
        const CallSyncAnswer read = readCallSync(answer);
        if (read.serverTime) serverClockOffset_ = std::chrono::microseconds(read.serverTime->micros() - clock_.now().micros());
        const QSet<QString> ended(read.endedCallIds.begin(), read.endedCallIds.end());
        Json handled = Json::array();
        for (const CallDeliveredSignal& signal : read.delivered) {
            if (stale()) co_return;
            try {
                auto processing = processSignal(signal, context, contextChanged, ended);
                co_await std::move(processing);
            } catch (...) {
                // A signal that cannot be handled is still acknowledged, so it is not delivered again.
            }
            // Only life matters at this point; a changed context is caught at the start of the
            // next round or before the acknowledgement.
            if (!alive.alive()) co_return;
            handled.push_back(signal.id.toStdString());
        }
        // Dismissals follow the signals, so a call reported as ended in this answer is dismissed
        // after its own signals were processed.
        for (const QString& id : read.endedCallIds) {
            if (stale()) co_return;
            auto dismissing = dismissIncoming(id);
            co_await std::move(dismissing);
        }
        // One acknowledgement covers the whole batch. Any earlier return therefore leaves all of
        // its signals unacknowledged, including those already processed.
        if (read.signalsListed && !stale() && !handled.empty()) {
            Json body = Json::object();
            body["signal_ids"] = std::move(handled);
            (void)co_await awaitSignalContext(
                clock, SharedTask<Json>(hooks_.postJson(QStringLiteral("/calls/ack"), std::move(body))), contextChanged);
        }
    } catch (const StateError&) {
        // A StateError is swallowed once the poll is stale; in a context that still holds it goes
        // on to syncSignals, which rethrows it after resetting its flags.
        if (stale()) co_return;
        throw;
    }
}

} // namespace kavo
