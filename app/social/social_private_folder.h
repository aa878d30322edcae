// The temporary folders of the circle's media (the cache and the upload copies): they sit in the shared
// system temporary folder, so they belong to this user alone, and their files too.
#pragma once

#include <QString>

namespace kavo {

// Creates the folder (with its parents) when missing, mode 0700; refuses one that is a link, not a folder
// or owned by another user, with StateError "Media source unavailable: <path>". A folder of ours with wider
// modes is narrowed to 0700.
void ensurePrivateMediaFolder(const QString& path);

// Narrows a file written into such a folder to mode 0600 (read and write by the owner only).
void makeMediaFilePrivate(const QString& path);

} // namespace kavo
