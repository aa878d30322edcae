// What edits, recalls and deletions leave behind, joined to the root's services: the received media and
// their prefetch, the read-once deadlines, the hints and the badge; and the conversation pins of a build
// without shared pins.
#pragma once

#include <memory>

namespace kavo {

class ConversationPinsPort;
class MediaAvailability;
class MediaPrefetch;
class MessageChangeEffects;
class MessageReadState;
struct MessageNotices;

struct MessageChangeTargets {
    std::weak_ptr<MediaAvailability> media;
    std::weak_ptr<MediaPrefetch> prefetch;
    std::weak_ptr<MessageReadState> readState;
};

[[nodiscard]] std::shared_ptr<MessageChangeEffects> messageChangeEffects(MessageChangeTargets targets,
                                                                         const MessageNotices& notices);

} // namespace kavo
