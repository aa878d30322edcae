// The players and the recorder of a build without the media libraries: every opening fails with a
// StateError that says so, and nothing is ever played or recorded.
#pragma once

#include "platform/audio_player.h"
#include "platform/audio_recorder.h"
#include "platform/video_player.h"

namespace kavo {

inline constexpr char kAudioPlaybackUnavailable[] = "Audio playback is not available in this build";
inline constexpr char kVideoPlaybackUnavailable[] = "Video playback is not available in this build";
inline constexpr char kVoiceRecordingUnavailable[] = "Voice recording is not available in this build";

[[nodiscard]] AudioPlayerFactory unavailableAudioPlayerFactory();
[[nodiscard]] VideoPlayerFactory unavailableVideoPlayerFactory();
[[nodiscard]] AudioRecorderFactory unavailableAudioRecorderFactory();

} // namespace kavo
