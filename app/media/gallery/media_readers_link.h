// The media bubble's document reader and video player over the account's services: a tapped document
// opens the reader as a page, a tapped video the player in a dialog; pictures go to the viewers given.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class MediaAvailability;
class MediaViewers;

// Viewers that open documents and videos themselves and hand pictures to pictures (none: a tap on a
// picture opens nothing).
[[nodiscard]] std::shared_ptr<MediaViewers> withMediaReaders(std::shared_ptr<MediaViewers> pictures, AppState& state,
                                                             MediaAvailability& media);

} // namespace kavo
