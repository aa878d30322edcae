// The stack's audio device over Qt Multimedia: the system's default microphone at 48 kHz mono and its
// loudspeaker in the layout the system mixes in (else 48 kHz mono), in 10 ms frames, opened on a thread of
// their own. Without a device the stack still runs; recording
// or playout then is not available.
#pragma once

namespace webrtc {
class AudioDeviceModule;
}

namespace rtc {
template <class T> class scoped_refptr;
}

namespace kavo::webrtc_adapter {

[[nodiscard]] rtc::scoped_refptr<webrtc::AudioDeviceModule> makeQtSoundDevice();

} // namespace kavo::webrtc_adapter
