// The state's picture-header and video-frame caches behind the ports the messaging, the outbox and the
// message rows ask them through: forgetting withdrawn media, remembering a sent picture's ratio, and the
// rows' first frames.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class ImageMetadataPort;
class MediaCachesPort;
class VideoPreviewSource;

[[nodiscard]] std::shared_ptr<MediaCachesPort> mediaCachesPort(AppState& state);
[[nodiscard]] std::shared_ptr<ImageMetadataPort> imageMetadataPort(AppState& state);
[[nodiscard]] std::shared_ptr<VideoPreviewSource> videoPreviewSource(AppState& state);

} // namespace kavo
