// The encrypted media file format: an 8-byte magic, then chunk records of length, ciphertext and tag.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>

namespace kavo::crypto {

// The file's first eight bytes, byte for byte ("KAVOMD1" and a line feed).
inline constexpr std::array<char, 8> mediaFileMagic{0x4B, 0x41, 0x56, 0x4F, 0x4D, 0x44, 0x31, 0x0A};
inline constexpr qint64 mediaChunkSize = 262144;
inline constexpr qint64 mediaKeyBytes = 32;
inline constexpr qint64 mediaNoncePrefixBytes = 8;
inline constexpr qint64 mediaLengthFieldBytes = 4;
inline constexpr std::uint64_t mediaMaxChunkIndex = 4294967295u;

// What the encryption records of a file and its decryption checks: the manifest's key material, sizes
// and hash, as plain values.
struct EncryptedFileFacts {
    QString key;         // standard base64 of the 32-byte file key
    QString noncePrefix; // standard base64 of the 8-byte nonce prefix
    qint64 chunkSize = mediaChunkSize;
    qint64 plaintextSize = 0;
    qint64 encryptedSize = 0;
    QString encryptedSha256; // lowercase hexadecimal
};

// The result of an encryption: its facts and where the encrypted file lies.
struct EncryptedFileDraft {
    EncryptedFileFacts facts;
    QString encryptedPath;
};

// The 12-byte nonce of chunk index: the prefix and the index as 32-bit big-endian.
[[nodiscard]] QByteArray mediaChunkNonce(const QByteArray& noncePrefix, std::uint32_t index);

} // namespace kavo::crypto
