// The recorder of a build without FFmpeg.
#include "platform/audio/ffmpeg_audio_recorder.h"

#include "platform/unavailable_media.h"

namespace kavo {

AudioRecorderFactory microphoneRecorderFactory() { return unavailableAudioRecorderFactory(); }

} // namespace kavo
