// The text of a reply body by the charset of its content type.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavo {

// The encodings a reply may name; anything else is read as ISO-8859-1.
enum class ReplyCharset { Utf8, Latin1, Ascii };

// "application/json" without a charset is UTF-8; a charset parameter names UTF-8, ISO-8859-1 or US-ASCII by
// a registered name or alias; any other name, and any other or missing content type, is ISO-8859-1.
[[nodiscard]] ReplyCharset replyCharset(const std::optional<QByteArray>& contentType);

// Strict: bytes malformed in the chosen encoding are a FormatError.
[[nodiscard]] QString decodeReplyText(const QByteArray& body, const std::optional<QByteArray>& contentType);

// For error replies: malformed bytes become replacement characters, so a refusal stays a refusal.
[[nodiscard]] QString decodeReplyTextLenient(const QByteArray& body, const std::optional<QByteArray>& contentType);

} // namespace kavo
