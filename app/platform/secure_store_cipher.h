// AES-256-GCM sealing of the secure store's contents: a random nonce per seal, the tag checked on open.
#pragma once

#include <QByteArray>

#include <optional>
#include <span>

namespace kavo::secure_store_cipher {

inline constexpr int keyBytes = 32;
inline constexpr int nonceBytes = 12;
inline constexpr int tagBytes = 16;

// Returns nonce, ciphertext and tag, in this order. Throws StateError when the library fails.
[[nodiscard]] QByteArray seal(std::span<const unsigned char, keyBytes> key, const QByteArray& associatedData,
                              const QByteArray& plaintext);

// The plaintext, or none when the sealed bytes are too short or fail authentication.
[[nodiscard]] std::optional<QByteArray> open(std::span<const unsigned char, keyBytes> key,
                                             const QByteArray& associatedData, const QByteArray& sealed);

} // namespace kavo::secure_store_cipher
