// The state's picture-header and video-frame caches behind the ports the messaging, the outbox and the
// message rows ask them through: forgetting withdrawn media, remembering a sent picture's ratio, and the
// rows' first frames.
#pragma once

#include "base/link_hold.h"

#include <memory>

namespace kavo {

namespace store {
class LocalStore;
}

class AppState;
class MediaAvailability;
struct MediaBubbleServices;
class ImageMetadataPort;
class MediaCachesPort;
class MediaViewers;
class VideoPreviewSource;

[[nodiscard]] std::shared_ptr<MediaCachesPort> mediaCachesPort(AppState& state);
[[nodiscard]] std::shared_ptr<ImageMetadataPort> imageMetadataPort(AppState& state);
[[nodiscard]] std::shared_ptr<VideoPreviewSource> videoPreviewSource(AppState& state);
// The media bubbles' decrypted copies, withdrawn media and read countdowns over the account's services,
// and the viewers a tap opens.
[[nodiscard]] std::shared_ptr<const MediaBubbleServices> mediaBubbleServicesOf(AppState& state, MediaAvailability& media,
                                                                              std::shared_ptr<MediaViewers> viewers);

// The bubbles' services and the viewers they open (the gallery over the store, the reader and the player)
// registered with the state, and the rows' first frames among the conversation's neighbours. The state's
// bubbles reach none of them once the hold goes.
[[nodiscard]] LinkHold linkMediaBubbles(AppState& state, store::LocalStore& store, MediaAvailability& media);

} // namespace kavo
