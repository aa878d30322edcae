// The primitives of the crypto code over OpenSSL EVP: AES-256-GCM, SHA-256, X25519, HKDF-SHA256, PBKDF2.
// Every key, nonce and tag length is checked before OpenSSL sees a pointer; a wrong one is a FormatError.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace kavo::crypto {

inline constexpr qsizetype aesKeyBytes = 32;
inline constexpr qsizetype gcmNonceBytes = 12;
inline constexpr qsizetype gcmTagBytes = 16;
inline constexpr qsizetype x25519KeyBytes = 32;
inline constexpr qsizetype sha256Bytes = 32;

struct GcmSealed {
    QByteArray ciphertext; // as long as the plaintext
    QByteArray tag;        // 16 bytes
};

// AES-256-GCM without associated data under one key; one object per thread, reused for many seals.
class AesGcm final {
public:
    explicit AesGcm(const QByteArray& key);
    ~AesGcm();
    AesGcm(const AesGcm&) = delete;
    AesGcm& operator=(const AesGcm&) = delete;

    [[nodiscard]] GcmSealed seal(const QByteArray& nonce, QByteArrayView plaintext);
    // Writes the ciphertext and tag of plaintext into out (plaintext.size() + 16 bytes); no allocation.
    void sealInto(const QByteArray& nonce, QByteArrayView plaintext, unsigned char* out);
    // The plaintext only once the tag has been verified: AuthenticationError otherwise.
    [[nodiscard]] QByteArray open(const QByteArray& nonce, QByteArrayView ciphertext, QByteArrayView tag);
    // Decrypts into out (ciphertext.size() bytes); on a failed tag check out is wiped before the throw.
    void openInto(const QByteArray& nonce, QByteArrayView ciphertext, QByteArrayView tag, unsigned char* out);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    QByteArray key_;
};

// One-shot forms for short texts.
[[nodiscard]] GcmSealed aesGcmSeal(const QByteArray& key, const QByteArray& nonce, QByteArrayView plaintext);
[[nodiscard]] QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& nonce, QByteArrayView ciphertext,
                                    QByteArrayView tag);

// Streaming SHA-256.
class Sha256 final {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(QByteArrayView bytes);
    // The 32-byte digest; the object cannot be updated afterwards.
    [[nodiscard]] QByteArray finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

[[nodiscard]] QByteArray sha256(QByteArrayView bytes);

// X25519 (RFC 7748). Private keys are the 32 raw scalar bytes.
[[nodiscard]] QByteArray x25519PublicKey(const QByteArray& privateKey);
// The raw 32-byte shared secret; FormatError for a peer key that gives no usable secret (small order).
[[nodiscard]] QByteArray x25519SharedSecret(const QByteArray& privateKey, const QByteArray& peerPublicKey);
// Clamps 32 random bytes into a private scalar the way key generation does.
[[nodiscard]] QByteArray x25519ClampPrivateKey(QByteArray randomBytes);

// HKDF with HMAC-SHA-256 (RFC 5869); the input key material must be 32 bytes.
[[nodiscard]] QByteArray hkdfSha256(const QByteArray& keyMaterial, QByteArrayView salt, QByteArrayView info,
                                    qsizetype length);

// PBKDF2 with HMAC-SHA-256 (RFC 8018); iterations and length must be positive.
[[nodiscard]] QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations,
                                          qsizetype length);

// Comparison whose time does not depend on where the bytes differ; false when the lengths differ.
[[nodiscard]] bool bytesEqual(QByteArrayView a, QByteArrayView b);

} // namespace kavo::crypto
