#include "platform/audio/program_audio_player.h"

#ifdef KAVO_AUDIO_PLAYER_FFMPEG
#include "platform/audio/ffmpeg_audio_player.h"
#else
#include "platform/audio/qt_audio_player.h"
#endif

namespace kavo {

AudioPlayerFactory programAudioPlayerFactory()
{
#ifdef KAVO_AUDIO_PLAYER_FFMPEG
    return ffmpegAudioPlayerFactory();
#else
    return qtAudioPlayerFactory();
#endif
}

} // namespace kavo
