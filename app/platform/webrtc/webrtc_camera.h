// Cameras through the stack's V4L2 capture. The first device is the one facing the user ("front");
// switching opens the next one, and after the last the first again.
#pragma once

namespace webrtc {
class VideoTrackSourceInterface;
}

namespace rtc {
template <class T> class scoped_refptr;
}

namespace kavo::webrtc_adapter {

// The first camera, asked for `width` × `height` at 30 frames a second. Throws StateError when there is
// none or it does not start.
[[nodiscard]] rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> makeCameraSource(int width, int height);

// Switches a camera source to the next camera and answers whether it now shows the front one. A source
// that is no camera (the test pattern), or a single camera, stays as it is and answers true.
bool switchCamera(webrtc::VideoTrackSourceInterface& source);

} // namespace kavo::webrtc_adapter
