// The ongoing-call service of platforms that keep one while a call runs: only ever asked to stop, and since
// nothing here starts it, it never sends a request.
#pragma once

#include "calls/call_channel.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kavo {

class CallForegroundService final {
public:
    explicit CallForegroundService(CallChannelSend send);
    ~CallForegroundService();
    CallForegroundService(const CallForegroundService&) = delete;
    CallForegroundService& operator=(const CallForegroundService&) = delete;

    // Wants the service stopped: "stop" on the call-service channel when it runs.
    QCoro::Task<void> sync();
    [[nodiscard]] bool running() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
