// The layout the system mixes the default output device in. Windows' audio engine mixes in one format, and
// Qt's audio output converts anything else to it through Media Foundation's resampler; played in that
// format the samples pass straight through (FFmpeg has resampled them already). None where the system does
// not say (other systems, or no device).
#pragma once

#include "platform/audio/pcm_layout.h"

#include <optional>

namespace kavo {

[[nodiscard]] std::optional<PcmLayout> defaultOutputMixLayout();

} // namespace kavo
