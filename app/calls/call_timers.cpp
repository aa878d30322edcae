/*
 * Three timers bound the ringing, bound the connecting and count the connected time of a call. The
 * call state is only read here: an expired limit ends the call through the owner, in a detached
 * task because a timer callback cannot wait. The connection limit rechecks that it still concerns
 * the same call and media, while the ring limit makes no such check and has to be stopped when
 * ringing ends.
 */
#include "calls/call_timers.h"

#include "calls/call_controller.h"
#include "calls/call_media.h"
#include "calls/call_state.h"
#include "base/async.h"
#include "base/errors.h"
#include "calls/call_life_owner.h"
#include "calls/call_signal_sender.h"

namespace kavo {

CallTimers::CallTimers(Clock& clock, CallMedia& media, const CallState& call, CallSignalSender& sender, CallLifeOwner& owner)
    : clock_(clock), media_(media), call_(call), sender_(sender), owner_(owner), ringTimer_(clock), connectTimer_(clock), durationTicker_(clock)
{
}

void CallTimers::ring(std::optional<Timestamp> deadline)
{
    ringTimer_.stop();
    ringDeadline_ =
        deadline ? *deadline : clock_.now().plusMicros(std::chrono::microseconds(KavoCallController::ringTimeout).count());
    // The delay is derived from the stored absolute deadline: one at 40,000,000 µs with the clock
    // at 25,000,000 µs leaves 15 seconds of ringing.
    ringTimer_.start(std::chrono::microseconds(ringDeadline_->micros() - clock_.now().micros()),
                     [this] { ringTimedOut(); });
}

void CallTimers::startConnection()
{
    // A timer already running is left alone, so repeated calls cannot push the limit further away.
    if (call_.disposed || !call_.connecting() || call_.wasConnected() || connectTimer_.isActive()) return;
    const QString id = call_.idOrEmpty();
    const std::uint64_t callGeneration = call_.generation;
    const std::uint64_t mediaGeneration = media_.mediaGeneration();
    connectTimer_.start(KavoCallController::connectionTimeout, [this, id, callGeneration, mediaGeneration] {
        // The values captured at the start tie the time-out to one attempt; after a reset, a new
        // call or new media it does nothing.
        if (call_.disposed || !call_.connecting() || call_.wasConnected() || call_.idOrEmpty() != id ||
            call_.generation != callGeneration || media_.mediaGeneration() != mediaGeneration)
            return;
        connectionTimedOut();
    });
}

void CallTimers::startDuration(Timestamp connectedAt)
{
    connectedAt_ = connectedAt;
    duration_ = std::chrono::microseconds(0);
    durationTicker_.start(std::chrono::seconds(1), [this] { tick(); });
}

// The duration is recomputed from the clock, not increased by a second, so late ticks do not add
// up: a tick 10.4 seconds after connecting shows 10.4. Returning early leaves the ticker unarmed,
// which ends the counting.
void CallTimers::tick()
{
    if (call_.disposed || !call_.connected() || !call_.wasConnected() || !connectedAt_) return;
    duration_ = std::chrono::microseconds(clock_.now().micros() - connectedAt_->micros());
    // Armed before the listeners are told, so that a listener which stops the ticker leaves it
    // stopped.
    durationTicker_.start(std::chrono::seconds(1), [this] { tick(); });
    owner_.notifyListeners();
}

void CallTimers::ringTimedOut()
{
    // The peer is told first, while the state still describes the ringing call.
    sender_.terminate(QStringLiteral("end"));
    fireAndForget(owner_.finish(KavoCallPhase::ended, CallOutcome::missed), "call ring timeout");
}

void CallTimers::connectionTimedOut()
{
    fireAndForget(
        [](CallLifeOwner* owner) -> QCoro::Task<void> {
            try {
                auto failing = owner->fail(QString::fromStdString(TimeoutError("Call connection timed out").describe()));
                co_await std::move(failing);
            } catch (...) {
                // The call has failed already; its record is the store's concern.
            }
        }(&owner_),
        "call connection timeout");
}

// The ring deadline and the last duration stay readable afterwards.
void CallTimers::stopAll()
{
    ringTimer_.stop();
    connectTimer_.stop();
    durationTicker_.stop();
}

} // namespace kavo
