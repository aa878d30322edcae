// The player the program plays voice messages with, as the build chose it (KAVO_AUDIO_PLAYER): Qt
// Multimedia's, or FFmpeg's decoder into Qt's audio output.
#pragma once

#include "platform/audio_player.h"

namespace kavo {

[[nodiscard]] AudioPlayerFactory programAudioPlayerFactory();

} // namespace kavo
