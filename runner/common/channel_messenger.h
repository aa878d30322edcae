// The runner's narrow view of the engine's messenger: method channels coded by the standard codec.
#pragma once

#include "runner/common/channel_value.h"

#include <functional>
#include <memory>
#include <string>

namespace kavo::runner {

// One call on a channel: the method name and its one argument value (null when there is none).
struct ChannelCall {
    std::string method;
    ChannelValue arguments;
};

// Answers one call. The first answer counts; a result dropped unanswered answers not implemented.
class ChannelResult {
public:
    virtual ~ChannelResult() = default;
    virtual void success(ChannelValue value) = 0;
    virtual void notImplemented() = 0;
};

// Calls and handlers run on the interface thread; a handler is never called inside the call that sent to it.
class ChannelMessenger {
public:
    using CallHandler = std::function<void(const ChannelCall& call, std::unique_ptr<ChannelResult> result)>;

    // Sets the handler of calls from the application on `channel`; an empty handler clears it.
    virtual void setMethodCallHandler(const std::string& channel, CallHandler handler) = 0;
    // Sends a call to the application without waiting for, or wanting, any answer.
    virtual void sendMethodCall(const std::string& channel, const ChannelCall& call) = 0;

protected:
    ~ChannelMessenger() = default;
};

} // namespace kavo::runner
