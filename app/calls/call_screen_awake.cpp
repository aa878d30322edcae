// Keeping the display awake during a video call.
#include "calls/call_screen_awake.h"

#include "base/async.h"

#include <QVariantMap>

namespace kavo {

// Held by shared pointer, so a drain still waiting for its answer can finish after the keeper is
// destroyed.
struct CallScreenAwake::State {
    CallChannelSend send;
    bool wanted = false;
    // Starts as false rather than none, so a first sync that wants nothing sends no request.
    std::optional<bool> sent = false;
    bool disposed = false;
    SerialChain drains;
};

namespace {

QCoro::Task<void> drain(std::shared_ptr<CallScreenAwake::State> state)
{
    // An empty sent equals neither true nor false, so after an unavailable platform the request
    // goes out again.
    if (state->sent == state->wanted) co_return;
    const bool enabled = state->wanted;
    try {
        auto sending = state->send(QStringLiteral("setEnabled"), QVariantMap{{QStringLiteral("enabled"), enabled}});
        const QVariant answer = co_await std::move(sending);
        // The answer is stored, not the request: asking for true and getting false, or something
        // that is no boolean, leaves sent false, and the next sync that wants the display awake
        // asks again.
        state->sent = answer.typeId() == QMetaType::Bool && answer.toBool();
    } catch (...) {
        // Other errors reach the caller of sync and leave sent as it was.
        if (!platformUnavailable(std::current_exception())) throw;
        state->sent.reset();
    }
}

} // namespace

CallScreenAwake::CallScreenAwake(CallChannelSend send) : state_(std::make_shared<State>())
{
    state_->send = std::move(send);
}

CallScreenAwake::~CallScreenAwake() = default;

QCoro::Task<void> CallScreenAwake::sync(bool visible, bool allowed, bool needed)
{
    state_->wanted = !state_->disposed && visible && allowed && needed;
    std::shared_ptr<State> state = state_;
    // The drain reads the wish when it runs, not when it was queued, so a wish that was withdrawn
    // before its turn costs no request.
    return state->drains.run([state] { return drain(state); });
}

QCoro::Task<void> CallScreenAwake::dispose()
{
    // Set before the sync, which from now on computes the wish as false whatever its arguments.
    state_->disposed = true;
    return sync(false, false, false);
}

bool CallScreenAwake::wanted() const
{
    return state_->wanted;
}

std::optional<bool> CallScreenAwake::sent() const
{
    return state_->sent;
}

bool CallScreenAwake::disposed() const
{
    return state_->disposed;
}

} // namespace kavo
