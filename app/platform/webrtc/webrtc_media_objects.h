// The port's tracks, streams and renderers over the stack's own objects, which only the adapter's sources
// see (they are named here by declaration only).
#pragma once

#include "platform/call_media_stack.h"

#include <QObject>

#include <memory>

namespace webrtc {
class MediaStreamInterface;
class MediaStreamTrackInterface;
class VideoTrackSourceInterface;
} // namespace webrtc

namespace rtc {
template <class T> class scoped_refptr;
} // namespace rtc

namespace kavo::webrtc_adapter {

// The wrappers hold a reference of their own on the stack's object.
[[nodiscard]] std::shared_ptr<CallMediaTrack> wrapTrack(webrtc::MediaStreamTrackInterface* track);
[[nodiscard]] std::shared_ptr<CallMediaStream> wrapStream(webrtc::MediaStreamInterface* stream);
// The stack's object behind a wrapper of this adapter; none for another port's objects.
[[nodiscard]] webrtc::MediaStreamTrackInterface* nativeTrack(const CallMediaTrack& track);
[[nodiscard]] webrtc::MediaStreamInterface* nativeStream(const CallMediaStream& stream);

// A moving test pattern of `width` × `height` at about 30 frames a second: four colour bars (red, green,
// blue, white) over the top half, a grey block crossing the black bottom half. Its frames come from a
// thread of its own while the source lives.
[[nodiscard]] rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> makeTestPatternSource(int width, int height);

// Shows one stream's first video track; frames reach it on the interface thread.
[[nodiscard]] std::unique_ptr<CallVideoRenderer> makeVideoRenderer();

} // namespace kavo::webrtc_adapter
