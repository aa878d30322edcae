// The media send's picture processing over the media folder: preparation through the native encoder of
// the notifications channel, the location-only fallback, and the in-place clean-up of kept originals.
#pragma once

#include <memory>

namespace kavo {

class MediaProcessingPort;
class NotificationsChannel;

[[nodiscard]] std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel);

} // namespace kavo
