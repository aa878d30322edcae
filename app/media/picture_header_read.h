// One picture header read for the ratio cache: the ratio from the header alone, and the file's status on
// either side of the read, so a file rewritten meanwhile is known to be.
#pragma once

#include "media/media_file_identity.h"

#include <QString>

#include <optional>

namespace kavo::media {

// The file's status right before its header was read (none: not a regular file, nothing was read), the
// header's ratio and the status right after (none: the file is not the one that was read any more).
struct PictureHeaderRead {
    std::optional<MediaFileIdentity> before;
    std::optional<double> ratio;
    std::optional<MediaFileIdentity> after;
};

// The picture's width divided by its height from its header alone (no pixel is decoded, the file is not
// read whole); none when the header cannot be read or gives an empty side.
[[nodiscard]] std::optional<double> readPictureAspect(const QString& path);

// The header of the file at path between two looks at its status. Where it can, the file is opened once
// and its status and header are taken from the open file, so the name is looked up once.
[[nodiscard]] PictureHeaderRead readPictureHeader(const QString& path);

} // namespace kavo::media
