// The runner's channel messenger on the engine's own messenger, coded by the engine's standard codec.
#include "runner/embedding/engine_channel_messenger.h"

#include "engine/method_channel.h"
#include "runner/embedding/channel_value_qt.h"

namespace kavo::runner {
namespace {

// One engine reply behind the runner's result object; it answers once.
class EngineChannelResult final : public ChannelResult {
public:
    explicit EngineChannelResult(engine::MethodChannel::Reply reply) : reply_(std::move(reply)) {}
    // A handler may drop the result without answering: destruction then replies "not implemented",
    // and does nothing if an answer has already gone out.
    ~EngineChannelResult() override { notImplemented(); }

    void success(ChannelValue value) override { answer(engine::MethodResult::success(toVariant(value))); }
    void notImplemented() override { answer(engine::MethodResult::notImplemented()); }

private:
    void answer(const engine::MethodResult& result)
    {
        // Empties the member before calling the reply, so a second answer, even one made during
        // that call, finds nothing to call and is ignored.
        if (auto reply = std::exchange(reply_, {})) reply(result);
    }

    engine::MethodChannel::Reply reply_;
};

} // namespace

void EngineChannelMessenger::setMethodCallHandler(const std::string& channel, CallHandler handler)
{
    engine::MethodChannel methodChannel(messenger_, QString::fromStdString(channel));
    // Emptiness must be tested here, since the lambda below would be a non-empty handler around
    // nothing callable.
    if (!handler) {
        methodChannel.clearMethodCallHandler();
        return;
    }
    // The lambda owns the runner's handler and captures nothing of this object. Each call gets its
    // own result object, which the handler takes over.
    methodChannel.setMethodCallHandler(
        [handler = std::move(handler)](const engine::MethodCall& call, engine::MethodChannel::Reply reply) {
            handler(ChannelCall{call.method.toStdString(), toChannelValue(call.arguments)},
                    std::make_unique<EngineChannelResult>(std::move(reply)));
        });
}

void EngineChannelMessenger::sendMethodCall(const std::string& channel, const ChannelCall& call)
{
    engine::MethodChannel(messenger_, QString::fromStdString(channel))
        .send(QString::fromStdString(call.method), toVariant(call.arguments));
}

} // namespace kavo::runner
