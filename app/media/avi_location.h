// Location removal from AVI videos: a walk of the RIFF chunk tree through bounded reads that answers
// same-length edits, so the indexes' offsets stay right. Kept are the chunks a player needs (the main and
// stream headers, the stream data and the indexes); every other chunk (the INFO list, XMP, vendor
// metadata, padding with content) becomes JUNK of zeros, as do a stream's extra data (strd) and a text
// stream's samples when they carry metadata or a location, and data after the last RIFF chunk is cut off.
#pragma once

#include "crypto/media_location_plan.h"

#include <optional>

namespace kavo::media {

class MediaSource;

// None when the source does not open with a RIFF "AVI " chunk or holds nothing to remove. A chunk that
// runs past its parent is read up to the parent's end and ends the parent's walk.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> aviLocationEdits(MediaSource& source);

} // namespace kavo::media
