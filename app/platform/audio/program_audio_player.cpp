/*
 * Settles at build time which voice message player is used: one macro picks both the included
 * header and the factory that is returned.
 */
#include "platform/audio/program_audio_player.h"

#ifdef KAVO_AUDIO_PLAYER_FFMPEG
#include "platform/audio/ffmpeg_audio_player.h"
#else
#include "platform/audio/qt_audio_player.h"
#endif

namespace kavo {

AudioPlayerFactory programAudioPlayerFactory(std::shared_ptr<WorkerPools> workers)
{
#ifdef KAVO_AUDIO_PLAYER_FFMPEG
    return ffmpegAudioPlayerFactory(std::move(workers));
#else
    (void)workers;
    return qtAudioPlayerFactory();
#endif
}

} // namespace kavo
