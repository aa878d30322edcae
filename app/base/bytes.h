// Byte encodings: strict standard base64, lowercase hex, and secure random bytes.
#pragma once

#include <QByteArray>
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

// Bytes from the operating system's secure generator; a StateError if it fails.
[[nodiscard]] QByteArray secureRandomBytes(qsizetype count);

} // namespace kavo
