// Keeping the display awake while a video call is on screen: "setEnabled" on the call-screen-awake
// channel, sent in order and only when the wish differs from what the native side confirmed.
#pragma once

#include "calls/call_channel.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kavo {

class CallScreenAwake final {
public:
    explicit CallScreenAwake(CallChannelSend send);
    ~CallScreenAwake();
    CallScreenAwake(const CallScreenAwake&) = delete;
    CallScreenAwake& operator=(const CallScreenAwake&) = delete;

    // Wants the display kept awake when all three hold and the keeper is not disposed; completes when
    // this call's drain has ended.
    QCoro::Task<void> sync(bool visible, bool allowed, bool needed);
    // Releases the display for good.
    QCoro::Task<void> dispose();

    [[nodiscard]] bool wanted() const;
    // What the native side confirmed; none after a failed request, so the next sync asks again.
    [[nodiscard]] std::optional<bool> sent() const;
    [[nodiscard]] bool disposed() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
