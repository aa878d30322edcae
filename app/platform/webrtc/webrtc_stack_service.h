// Offers the WebRTC media stack to the application program through the host's plug-in registrar.
#pragma once

#include "platform/webrtc/webrtc_call_media_stack.h"

namespace kavo {

namespace engine {
class PluginRegistrar;
}

// Every stack the application asks for is made with `options`.
void offerWebRtcCallMediaStack(engine::PluginRegistrar& registrar, WebRtcCallStackOptions options = {});

} // namespace kavo

// The plug-in's entry for a host that links it: offers the stack with the default options. Plain C, so a
// host names it without seeing this library's headers.
extern "C" void kavoWebRtcPluginRegister(kavo::engine::PluginRegistrar* registrar);
