// Names of the media files kept for messages: which ids may name a file or a server path, and the safe
// extension of a ready copy, chosen by the media kind and never taken blindly from the peer's file name.
#pragma once

#include <QString>

namespace kavo {

struct MediaAttachment;

// Letters, digits and "-", "_", ".", "~", at most 128 characters, not starting with a dot, not ending
// with one, and no Windows device name: such an id is the same text as a file name and as a path segment.
[[nodiscard]] bool isSafeMediaId(const QString& id);

// The extension (without the dot) of a message's ready copy:
// - file: "m4a" for a voice message (type "audio/mp4", name ending in ".m4a"), else the name's document
//   extension (pdf, doc, docx, xls, xlsx, ppt, pptx, txt, csv; any case, kept in lower case); any other
//   name is the FormatError "Unsupported document type";
// - image and video: the name's extension in lower case when it is a picture (or video) extension, else
//   by the MIME type (jpeg jpg, png, webp, gif; quicktime mov, webm), else "jpg" or "mp4".
[[nodiscard]] QString safeMediaExtension(const MediaAttachment& manifest);

} // namespace kavo
