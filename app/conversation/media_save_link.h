// Saving and sharing media in the root: their services over the account's media and read state, the
// message menu's "Save to Photos" and "Share to another app", and the gallery's save menu.
#pragma once

#include "media/save/media_save.h"

namespace kavo {

class AppState;
class MediaAvailability;

[[nodiscard]] MediaSaveServices mediaSaveServices(AppState& state, MediaAvailability& media);
// Registers the message menu's entries with the conversation's neighbours.
void linkMediaSaving(AppState& state, MediaAvailability& media);

} // namespace kavo
