// The loudspeaker as a PCM output: QAudioSink on the default output device, pulling from the player's samples.
#pragma once

#include "platform/audio/pcm_output.h"

namespace kavo {

// An output to the system's default output device; opening it throws StateError when there is none.
[[nodiscard]] std::unique_ptr<PcmOutput> makeLoudspeakerOutput();

} // namespace kavo
