#include "calls/call_timers.h"

#include "calls/call_controller.h"
#include "calls/call_media.h"
#include "calls/call_state.h"
#include "calls/call_timers_owner.h"

namespace kavo {

CallTimers::CallTimers(Clock& clock, CallMedia& media, const CallState& call, CallTimersOwner& owner)
    : clock_(clock), media_(media), call_(call), owner_(owner), ringTimer_(clock), connectTimer_(clock), durationTicker_(clock)
{
}

void CallTimers::ring(std::optional<Timestamp> deadline)
{
    ringTimer_.stop();
    ringDeadline_ =
        deadline ? *deadline : clock_.now().plusMicros(std::chrono::microseconds(KavoCallController::ringTimeout).count());
    ringTimer_.start(std::chrono::microseconds(ringDeadline_->micros() - clock_.now().micros()),
                     [this] { owner_.ringTimedOut(); });
}

void CallTimers::startConnection()
{
    if (call_.disposed || !call_.connecting() || call_.wasConnected() || connectTimer_.isActive()) return;
    const QString id = call_.idOrEmpty();
    const std::uint64_t callGeneration = call_.generation;
    const std::uint64_t mediaGeneration = media_.mediaGeneration();
    connectTimer_.start(KavoCallController::connectionTimeout, [this, id, callGeneration, mediaGeneration] {
        if (call_.disposed || !call_.connecting() || call_.wasConnected() || call_.idOrEmpty() != id ||
            call_.generation != callGeneration || media_.mediaGeneration() != mediaGeneration)
            return;
        owner_.connectionTimedOut();
    });
}

void CallTimers::startDuration(Timestamp connectedAt)
{
    connectedAt_ = connectedAt;
    duration_ = std::chrono::microseconds(0);
    durationTicker_.start(std::chrono::seconds(1), [this] { tick(); });
}

void CallTimers::tick()
{
    if (call_.disposed || !call_.connected() || !call_.wasConnected() || !connectedAt_) return;
    duration_ = std::chrono::microseconds(clock_.now().micros() - connectedAt_->micros());
    durationTicker_.start(std::chrono::seconds(1), [this] { tick(); });
    owner_.notifyListeners();
}

void CallTimers::stopAll()
{
    ringTimer_.stop();
    connectTimer_.stop();
    durationTicker_.stop();
}

} // namespace kavo
