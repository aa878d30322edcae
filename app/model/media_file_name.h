// Turns a media manifest's original name, which comes from outside, into a name that is safe to save under.
#pragma once

#include <QString>

namespace kavo {

// The last segment after any "/" or "\", with characters that Windows refuses or reads as a drive or
// stream (":", "<", ">", "\"", "|", "?", "*", control characters) replaced by "_", and trailing dots and
// spaces removed. A result that is empty or only dots gives "media". Never a path, never "..".
[[nodiscard]] QString safeMediaFileName(const QString& originalName);

// The name a peer-given file name is written under: safeMediaFileName's last segment without its own
// extension, bidirectional controls removed, a Windows device name ("CON", "com1", ...) prefixed with "_",
// and the extension given (with or without its dot; the program's own choice, never the peer's).
[[nodiscard]] QString safeFileName(const QString& originalName, const QString& extension);

// The file extension a prepared picture of this type is saved under: "png", "webp", "heic", "avif", "gif",
// "tiff", and "jpg" for anything else.
[[nodiscard]] QString pictureExtensionOfMime(const QString& mime);

} // namespace kavo
