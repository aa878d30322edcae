// The ongoing-call service.
#include "calls/call_foreground_service.h"

#include "base/async.h"

namespace kavo {

// Held by shared pointer, so a stop still waiting for its reply keeps its state when the service
// object is destroyed.
struct CallForegroundService::State {
    CallChannelSend send;
    bool running = false;
    SerialChain drains;
};

namespace {

QCoro::Task<void> drain(std::shared_ptr<CallForegroundService::State> state)
{
    if (!state->running) co_return;
    // Cleared before the wait, so a later drain finds nothing to stop. A failed send does not set
    // it back.
    state->running = false;
    try {
        auto sending = state->send(QStringLiteral("stop"), QVariant());
        (void)co_await std::move(sending);
    } catch (...) {
        // A platform without this channel counts as stopped; other errors reach the caller of
        // sync().
        if (!platformUnavailable(std::current_exception())) throw;
    }
}

} // namespace

CallForegroundService::CallForegroundService(CallChannelSend send) : state_(std::make_shared<State>())
{
    state_->send = std::move(send);
}

CallForegroundService::~CallForegroundService() = default;

QCoro::Task<void> CallForegroundService::sync()
{
    std::shared_ptr<State> state = state_;
    return state->drains.run([state] { return drain(state); });
}

bool CallForegroundService::running() const
{
    return state_->running;
}

} // namespace kavo
