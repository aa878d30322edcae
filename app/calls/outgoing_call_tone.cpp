// The ring-back tone of an outgoing call.
#include "calls/outgoing_call_tone.h"

#include "base/async.h"

namespace kavo {

// sync records the wanted state and queues a drain, which sends until sent equals wanted; a drain
// that finds them equal sends nothing. The state is shared with the drains, so one still running
// outlives the tone object.
struct OutgoingCallTone::State {
    CallChannelSend send;
    bool wanted = false;
    bool sent = false;
    SerialChain drains;
};

namespace {

QCoro::Task<void> drain(std::shared_ptr<OutgoingCallTone::State> state)
{
    while (state->wanted != state->sent) {
        // Copied because wanted may change during the wait; the loop then sends the difference.
        const bool on = state->wanted;
        try {
            auto sending = state->send(on ? QStringLiteral("startOutgoing") : QStringLiteral("stopOutgoing"), QVariant());
            (void)co_await std::move(sending);
        } catch (...) {
            if (!platformUnavailable(std::current_exception())) throw;
        }
        // An unavailable platform counts as sent too, otherwise the loop would repeat the same
        // command without end.
        state->sent = on;
    }
}

} // namespace

OutgoingCallTone::OutgoingCallTone(CallChannelSend send) : state_(std::make_shared<State>())
{
    state_->send = std::move(send);
}

OutgoingCallTone::~OutgoingCallTone() = default;

QCoro::Task<void> OutgoingCallTone::sync(bool on)
{
    state_->wanted = on;
    std::shared_ptr<State> state = state_;
    return state->drains.run([state] { return drain(state); });
}

bool OutgoingCallTone::wanted() const
{
    return state_->wanted;
}

bool OutgoingCallTone::sent() const
{
    return state_->sent;
}

} // namespace kavo
