// The "nonce", "ciphertext" and "mac" members that every envelope of the crypto code shares.
#pragma once

#include "base/json_fwd.h"

#include <QByteArray>
#include <QString>

namespace kavo::crypto {

// AES-256-GCM of the bytes under key and nonce, appended to object as "nonce", "ciphertext", "mac"
// (standard base64, in this order).
void appendSealedMembers(Json& object, const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext);

// The base64-decoded members; FormatError when one is missing, not a text or not base64.
struct SealedMembers {
    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray tag;
};
[[nodiscard]] SealedMembers readSealedMembers(const Json& object);

// Decrypts the members (AuthenticationError for a failed tag, FormatError for a wrong length).
[[nodiscard]] QByteArray openSealedMembers(const QByteArray& key, const SealedMembers& members);

// UTF-8 that must be well formed: FormatError otherwise.
[[nodiscard]] QString decodeUtf8Strictly(const QByteArray& bytes);

// Reply ids of every envelope: 1 to 256 UTF-16 code units.
[[nodiscard]] bool validReplyId(const QString& replyId);

} // namespace kavo::crypto
