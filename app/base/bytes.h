// Byte encodings: strict standard base64, lowercase hex, UTF-8 text, and secure random bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kavo {

// Standard base64 (RFC 4648 alphabet with "+" and "/"), always padded.
[[nodiscard]] QString toBase64(const QByteArray& bytes);
// Strict decoding: only the standard alphabet, length a multiple of four, padding only at the end.
// Anything else is a FormatError.
[[nodiscard]] QByteArray fromBase64(QStringView text);
[[nodiscard]] QByteArray fromBase64(const QByteArray& ascii);

[[nodiscard]] QString toHex(const QByteArray& bytes);
// Accepts upper or lower case digits in pairs; anything else is a FormatError.
[[nodiscard]] QByteArray fromHex(QStringView text);

// UTF-8 as text with every character kept: unlike QString::fromUtf8, a leading U+FEFF stays.
// Malformed sequences become U+FFFD.
[[nodiscard]] QString utf8Text(QByteArrayView bytes);

// Bytes from the operating system's secure generator; a StateError if it fails.
[[nodiscard]] QByteArray secureRandomBytes(qsizetype count);

} // namespace kavo
