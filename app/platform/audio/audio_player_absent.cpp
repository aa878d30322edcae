// The player of a build without Qt Multimedia.
#include "platform/audio/qt_audio_player.h"

#include "platform/unavailable_media.h"

namespace kavo {

AudioPlayerFactory qtAudioPlayerFactory() { return unavailableAudioPlayerFactory(); }

} // namespace kavo
