// The port's peer connection over the stack's own, made by the adapter's stack.
#pragma once

#include "base/json_fwd.h"
#include "platform/call_media_stack.h"

#include <memory>

class QObject;

namespace webrtc {
class PeerConnectionFactoryInterface;
} // namespace webrtc

namespace kavo::webrtc_adapter {

// configuration: "iceServers" (urls, username, credential), "sdpSemantics", "bundlePolicy" and
// "iceTransportPolicy". `context` is the interface-thread object every answer and event is posted to.
[[nodiscard]] std::shared_ptr<CallPeerConnection> createPeerConnection(webrtc::PeerConnectionFactoryInterface& factory,
                                                                       QObject* context, const Json& configuration);

} // namespace kavo::webrtc_adapter
