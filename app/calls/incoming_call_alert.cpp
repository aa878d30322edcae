// The ring of an incoming call.
#include "calls/incoming_call_alert.h"

#include "base/async.h"

namespace kavo {

// A ring goes to the call channel first; only when that reports the platform as unavailable does
// the alert sound take over, with each sound arming the timer for the next. ringing_ is set before
// the channel is asked and cleared first by a stop, so the steps after a wait can tell whether the
// call still rings.
IncomingCallAlert::IncomingCallAlert(Clock& clock, CallChannelSend send, std::function<void()> alertSound)
    : send_(std::move(send)), alertSound_(std::move(alertSound)), repeat_(clock)
{
}

IncomingCallAlert::~IncomingCallAlert()
{
    life_.end();
}

void IncomingCallAlert::sync(bool ringing, bool video)
{
    if (ringing)
        fireAndForget(start(video), "the incoming call's ring");
    else
        fireAndForget(stop(), "the end of the incoming call's ring");
}

QCoro::Task<void> IncomingCallAlert::start(bool video)
{
    if (ringing_) co_return;
    ringing_ = true;
    // Taken before the wait, since the alert may be destroyed while the channel answers; after
    // that no member may be touched.
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    try {
        auto sending = send_(video ? QStringLiteral("startVideo") : QStringLiteral("start"), QVariant());
        (void)co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !watch.alive()) co_return;
    if (!platformUnavailable(failure)) std::rethrow_exception(failure);
    startFallback();
}

QCoro::Task<void> IncomingCallAlert::stop()
{
    if (!ringing_ && !repeat_.isActive()) co_return;
    ringing_ = false;
    repeat_.stop();
    try {
        auto sending = send_(QStringLiteral("stop"), QVariant());
        (void)co_await std::move(sending);
    } catch (...) {
        if (!platformUnavailable(std::current_exception())) throw;
    }
}

void IncomingCallAlert::startFallback()
{
    // A stop during the channel's answer has already cleared ringing_, so a late failure starts no
    // sound.
    if (!ringing_ || repeat_.isActive()) return;
    repeatFallback();
}

void IncomingCallAlert::repeatFallback()
{
    if (!ringing_) return;
    if (alertSound_) alertSound_();
    repeat_.start(fallbackRepeat, [this] { repeatFallback(); });
}

} // namespace kavo
