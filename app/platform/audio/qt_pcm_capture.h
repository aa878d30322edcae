// The microphone as a PCM capture: QAudioSource on the default input, its samples mixed down to mono float.
#pragma once

#include "platform/audio/pcm_capture.h"

namespace kavo {

// A capture of the system's default input device.
[[nodiscard]] std::unique_ptr<PcmCapture> makeMicrophoneCapture();
// An input device exists.
[[nodiscard]] bool microphoneAvailable();

} // namespace kavo
