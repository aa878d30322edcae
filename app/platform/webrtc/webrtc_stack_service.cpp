// The registrar's maker of WebRTC media stacks.
#include "platform/webrtc/webrtc_stack_service.h"

#include "platform/call_media_stack_service.h"

namespace kavo {

namespace {

// Keeps its own copy of the options, so createStack() does not depend on the caller's object once
// registration is over; each call hands its caller a new stack to own.
class WebRtcStackService final : public CallMediaStackService {
public:
    explicit WebRtcStackService(WebRtcCallStackOptions options) : options_(options) {}

    std::unique_ptr<CallMediaStack> createStack() override { return std::make_unique<WebRtcCallMediaStack>(options_); }

private:
    const WebRtcCallStackOptions options_;
};

} // namespace

void offerWebRtcCallMediaStack(engine::PluginRegistrar& registrar, WebRtcCallStackOptions options)
{
    registrar.registerService(QString::fromLatin1(kCallMediaStackService), std::make_shared<WebRtcStackService>(options));
}

} // namespace kavo

extern "C" void kavoWebRtcPluginRegister(kavo::engine::PluginRegistrar* registrar)
{
    // A null registrar makes the call do nothing, since the reference needs a real object.
    if (registrar) kavo::offerWebRtcCallMediaStack(*registrar);
}
