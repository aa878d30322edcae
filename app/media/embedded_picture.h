// Location removal from a still picture that lies inside another file: an EXIF thumbnail, the cover art of
// a video, an attached picture. The picture keeps its place and length; what follows its end within its
// range becomes zeros.
#pragma once

#include "crypto/media_location_plan.h"

#include <QByteArray>

#include <vector>

namespace kavo::media {

class MediaSource;

// How many pictures deep the cleaning goes; a picture nested deeper is zeroed whole.
inline constexpr int maxPictureNesting = 2;

// The edits, in the source's offsets, that clean the JPEG, PNG or WebP picture at [offset, offset + length);
// none for any other bytes, or when nothing is to be removed. nesting counts the pictures it lies within.
[[nodiscard]] std::vector<crypto::MediaEdit> embeddedPictureEdits(MediaSource& source, qint64 offset, qint64 length,
                                                                  int nesting = 1);

// The same applied to bytes in place; true when they changed.
bool cleanEmbeddedPicture(QByteArray& bytes, qint64 offset, qint64 length, int nesting);

} // namespace kavo::media
