// The received media's ports over the root's services: the inbox reaches the media caches and the
// prefetch, and a medium held locally is reported to the unread-state synchronisation.
#pragma once

#include <memory>

namespace kavo {

class ConsumedMediaPort;
class InboxMediaPort;
class MediaAvailability;
class MediaPrefetch;
struct MessageNotices;

[[nodiscard]] std::shared_ptr<InboxMediaPort> inboxMediaPort(std::weak_ptr<MediaAvailability> availability,
                                                             std::weak_ptr<MediaPrefetch> prefetch);
[[nodiscard]] std::shared_ptr<ConsumedMediaPort> consumedMediaPort(const MessageNotices& notices);

} // namespace kavo
