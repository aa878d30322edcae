// Location removal from still pictures too large to hold: walks of the file's structure that answer
// same-length edits, so the file keeps every offset and can be streamed or cleaned in place.
#pragma once

#include "crypto/media_location_plan.h"

#include <optional>

namespace kavo::media {

class MediaSource;

// The offset just after the end-of-image marker that closes the scan starting at from, read in windows;
// -1 when the source ends first or a segment length is broken.
[[nodiscard]] qint64 jpegPictureEnd(MediaSource& source, qint64 from);

// The JPEG segment scanner: EXIF GPS replaced in place, XMP, Photoshop and located comment payloads zeroed, and a
// trailing picture cut off by newLength with the Multi-Picture payload zeroed. None on any fault.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> jpegLocationEdits(MediaSource& source);
// The same for a picture that lies within nesting others (an EXIF thumbnail lies one deeper than its picture).
[[nodiscard]] std::optional<crypto::MediaLocationEdits> nestedJpegLocationEdits(MediaSource& source, int nesting);

// The PNG chunk walk: eXIf GPS replaced (with its CRC), XMP and raw-profile text chunks turned into a
// chunk of a type decoders skip (zeroed data, fresh CRC), as is every text chunk that carries a location
// (png_text_location.h); data after IEND cut off. None on any fault.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> pngLocationEdits(MediaSource& source);

// The WebP chunk walk: EXIF GPS replaced, "XMP " chunks turned into a skipped chunk of zeros with the
// VP8X XMP flag cleared, data after the RIFF container cut off. None on any fault.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> webpLocationEdits(MediaSource& source);

// The GIF block walk: XMP application extensions turned into extensions of no name whose data is zeros,
// comments that carry a location into comments of zeros,
// data after the trailer cut off. None on any fault.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> gifLocationEdits(MediaSource& source);

// A TIFF picture: the GPS directory and metadata blocks of every page erased in place. FormatError
// "Picture too large to remove its location" past 64 MiB, and "Picture location cannot be removed" for
// directories past the walk's reach; none when nothing is to be removed or the structure is not TIFF.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> tiffLocationEdits(MediaSource& source);

} // namespace kavo::media
