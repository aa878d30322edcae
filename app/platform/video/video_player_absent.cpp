// The player of a build without Qt Multimedia.
#include "platform/video/qt_video_player.h"

#include "platform/unavailable_media.h"

namespace kavo {

VideoPlayerFactory qtVideoPlayerFactory() { return unavailableVideoPlayerFactory(); }

} // namespace kavo
