// The media send's picture processing over the media folder: preparation through the native encoder of
// the notifications channel, the location-only fallback, and the in-place clean-up of kept originals.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class MediaProcessingPort;
class NotificationsChannel;
class WorkerPools;

// Its media jobs take their turns on the media queue of the program whose pools it is given.
[[nodiscard]] std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel,
                                                                       WorkerPools& workers);
// The same on the state's pools, measuring through the state's picture and video caches.
[[nodiscard]] std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel,
                                                                       AppState& state);

} // namespace kavo
