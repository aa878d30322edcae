// The player the program plays voice messages with, as the build chose it (KAVO_AUDIO_PLAYER): Qt
// Multimedia's, or FFmpeg's decoder into Qt's audio output.
#pragma once

#include "platform/audio_player.h"

#include <memory>

namespace kavo {

class WorkerPools;

// FFmpeg's player decodes on the program's "media" pool.
[[nodiscard]] AudioPlayerFactory programAudioPlayerFactory(std::shared_ptr<WorkerPools> workers);

} // namespace kavo
