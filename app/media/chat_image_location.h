// Location removal from still pictures in memory (JPEG, PNG, WebP), byte for byte: no pixel is decoded.
// Removed: the GPS directory of every EXIF block, XMP packets, Photoshop resource blocks, PNG text and JPEG
// comments that carry a location, and whatever follows the picture's end (with the JPEG Multi-Picture index).
#pragma once

#include "crypto/media_location_plan.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kavo::media {

class MediaSource;

// The cleaned picture, or none when it holds nothing to remove or its structure is not understood: the
// picture is then used unchanged. The result is assembled in the buffer of bytes: pass a buffer that is not
// shared (moved in) to spare a copy; a shared one is copied first and stays as it was.
[[nodiscard]] std::optional<QByteArray> withoutChatImageLocation(QByteArray bytes);

// The same cleaning over a source read in bounded windows: the cleaned picture as pieces of the source and
// the few changed copies, never held whole. Errors of the source (StateError) reach the caller.
[[nodiscard]] std::optional<std::vector<crypto::MediaPiece>> chatImageLocationPieces(MediaSource& source);

// Reads the whole source, cleans it and writes the result as target (flushed): true. False when there is
// nothing to remove, and then nothing is written. File errors are StateErrors.
bool writeChatImageWithoutLocation(const QString& sourcePath, const QString& targetPath);

} // namespace kavo::media
