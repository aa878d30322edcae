// Which tiles the attachment panel of a conversation offers beside photos, files and emoji: the camera
// only on the primary computer, each neighbour's tile only once its feature is there. A group
// conversation's panel names its tiles for the group page.
#pragma once

namespace kavo {

struct ChatAttachmentOffer {
    bool camera = false;
    bool tasks = false;
    bool games = false;
    bool calls = false;
    // The emoji tile reads "Keyboard" while the emoji panel is open.
    bool emojiOpen = false;
    // The tiles' keys of a group conversation ("group-attachment-chooseImage", ..., "group-chat-games").
    bool group = false;
};

} // namespace kavo
