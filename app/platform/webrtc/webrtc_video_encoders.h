// The video encoders the stack makes, told only of the cores this process may run on.
#pragma once

#include <memory>

namespace webrtc {
class VideoEncoderFactory;
} // namespace webrtc

namespace kavo::webrtc_adapter {

// The stack counts every core of the machine and, for large frames, splits one encoder over several
// threads that spin while they wait for each other. Run as root it makes those threads real-time, so on
// fewer cores than it counted they starve every other thread of the stack, and closing a connection
// waits on them for ever. Each encoder made by `inner` is initialised with at most `cores` cores.
[[nodiscard]] std::unique_ptr<webrtc::VideoEncoderFactory> boundToCores(std::unique_ptr<webrtc::VideoEncoderFactory> inner,
                                                                        int cores);

// The cores this process may run on (its affinity), at least one.
[[nodiscard]] int usableCores();

} // namespace kavo::webrtc_adapter
