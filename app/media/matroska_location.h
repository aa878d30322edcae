// Location removal from Matroska and WebM videos: a walk of the EBML element tree through bounded reads
// that answers same-length edits. A tag whose name names a location ("LOCATION", GPS and ISO 6709 tags)
// becomes a void element of zeros; pictures attached to the file are cleaned as pictures.
#pragma once

#include "crypto/media_location_plan.h"

#include <optional>

namespace kavo::media {

class MediaSource;

// None when the source does not open with an EBML header or holds nothing to remove. A fault in the
// structure ends the walk with what was found before it.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> matroskaLocationEdits(MediaSource& source);

} // namespace kavo::media
