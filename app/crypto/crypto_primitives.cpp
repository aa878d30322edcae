// OpenSSL EVP behind the crypto primitives, with every length checked first.
#include "crypto/crypto_primitives.h"

#include "base/errors.h"
#include "crypto/crypto_errors.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <climits>
#include <string>

namespace kavo::crypto {
namespace {

// EVP takes unsigned char where Qt's views give char. The pointer borrows the view's bytes, so it
// lasts no longer than they do, and it may be null for an empty view.
const unsigned char* bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

// EVP reads a fixed number of bytes from some of the pointers it gets, so a 31-byte key would be
// read one byte past its end. The message gives both lengths but none of the content.
void requireLength(QByteArrayView value, qsizetype expected, const char* what)
{
    if (value.size() != expected)
        throw FormatError(std::string(what) + " must be " + std::to_string(expected) + " bytes, not "
                          + std::to_string(value.size()));
}

// EVP takes lengths as int. Leaving room for the tag keeps size + 16 within int too, so the
// longest accepted text is INT_MAX - 16 = 2147483631 bytes.
int checkedInt(qsizetype size)
{
    if (size < 0 || size > INT_MAX - static_cast<qsizetype>(gcmTagBytes))
        throw ArgumentError("Too many bytes for one AES-GCM seal");
    return static_cast<int>(size);
}

// Lets a Pkey free its key when a function throws as well as when it returns.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct PkeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// Checks the length itself, so x25519PublicKey and x25519SharedSecret hand their private key over
// unchecked.
Pkey x25519Private(const QByteArray& privateKey)
{
    requireLength(privateKey, x25519KeyBytes, "X25519 private key");
    Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(privateKey), x25519KeyBytes));
    if (!key) throw FormatError("Invalid X25519 private key");
    return key;
}

} // namespace

// Kept for the life of one AesGcm and initialised again by each seal and open. Creation can fail
// and leave cipher null, which the AesGcm constructor turns into a StateError; freeing null does
// nothing.
struct AesGcm::Context {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    ~Context() { EVP_CIPHER_CTX_free(cipher); }
};

AesGcm::AesGcm(const QByteArray& key) : context_(std::make_unique<Context>()), key_(key)
{
    requireLength(key, aesKeyBytes, "AES-256-GCM key");
    if (!context_->cipher) throw StateError("Cannot create an AES-GCM context");
    // Detach from any other QByteArray so the wipe in the destructor reaches our only copy.
    key_.detach();
}

AesGcm::~AesGcm()
{
    // data() on a shared QByteArray would detach and wipe a fresh copy instead of the key. The
    // detach in the constructor, and never handing key_ out, keep it unshared. OPENSSL_cleanse is
    // used because a plain memset before destruction may be optimised away.
    OPENSSL_cleanse(key_.data(), static_cast<size_t>(key_.size()));
}

GcmSealed AesGcm::seal(const QByteArray& nonce, QByteArrayView plaintext)
{
    // One buffer takes the ciphertext with the tag right behind it, as sealInto writes them: 5
    // bytes of plaintext make 21 bytes, split below into the first 5 and the last 16.
    QByteArray out(plaintext.size() + gcmTagBytes, Qt::Uninitialized);
    sealInto(nonce, plaintext, reinterpret_cast<unsigned char*>(out.data()));
    return {out.left(plaintext.size()), out.right(gcmTagBytes)};
}

// A nonce must not serve twice under the same key, or GCM loses its protection. Just the nonce's
// length is checked here; choosing a fresh one is up to the caller.
void AesGcm::sealInto(const QByteArray& nonce, QByteArrayView plaintext, unsigned char* out)
{
    requireLength(nonce, gcmNonceBytes, "AES-GCM nonce");
    const int size = checkedInt(plaintext.size());
    EVP_CIPHER_CTX* c = context_->cipher;
    int length = 0;
    int finalLength = 0;
    // The order matters. The cipher is chosen first without key or nonce, because the nonce length
    // can be set only on a known cipher and must be set before the nonce is read. The tag exists
    // only after the final step, and goes to out + size, right behind the ciphertext.
    const bool ok = EVP_EncryptInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, gcmNonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(c, nullptr, nullptr, bytes(key_), bytes(nonce)) == 1
        && EVP_EncryptUpdate(c, out, &length, bytes(plaintext), size) == 1
        && EVP_EncryptFinal_ex(c, out + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, gcmTagBytes, out + size) == 1;
    // GCM adds no padding, so the two steps together must have written exactly as many bytes as
    // went in.
    if (!ok || length + finalLength != size) throw StateError("AES-GCM encryption failed");
}

QByteArray AesGcm::open(const QByteArray& nonce, QByteArrayView ciphertext, QByteArrayView tag)
{
    QByteArray plaintext(ciphertext.size(), Qt::Uninitialized);
    // A throw from here drops the local buffer, so the caller gets either the whole verified
    // plaintext or none.
    openInto(nonce, ciphertext, tag, reinterpret_cast<unsigned char*>(plaintext.data()));
    return plaintext;
}

// During the call out holds plaintext whose tag is not yet verified, so nothing may read it before
// the call returns. A wrong nonce or tag length throws before out is touched.
void AesGcm::openInto(const QByteArray& nonce, QByteArrayView ciphertext, QByteArrayView tag, unsigned char* out)
{
    requireLength(nonce, gcmNonceBytes, "AES-GCM nonce");
    requireLength(tag, gcmTagBytes, "AES-GCM tag");
    const int size = checkedInt(ciphertext.size());
    // EVP wants a writable tag buffer.
    unsigned char tagCopy[gcmTagBytes];
    std::copy_n(bytes(tag), gcmTagBytes, tagCopy);
    EVP_CIPHER_CTX* c = context_->cipher;
    int length = 0;
    int finalLength = 0;
    // Same order of set-up as in sealInto. The expected tag is handed over before the final step,
    // since that step does the comparison.
    const bool ready = EVP_DecryptInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, gcmNonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(c, nullptr, nullptr, bytes(key_), bytes(nonce)) == 1
        && EVP_DecryptUpdate(c, out, &length, bytes(ciphertext), size) == 1
        && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, gcmTagBytes, tagCopy) == 1;
    if (!ready) {
        // The update step may have written plaintext before a later step failed.
        OPENSSL_cleanse(out, static_cast<size_t>(size));
        throw StateError("AES-GCM decryption failed");
    }
    // The final step checks the tag. Its failure gets an error type of its own, so callers can
    // tell a wrong key or altered data from the StateError of a failing library call above.
    if (EVP_DecryptFinal_ex(c, out + length, &finalLength) != 1 || length + finalLength != size) {
        OPENSSL_cleanse(out, static_cast<size_t>(size));
        throw AuthenticationError("AES-GCM authentication failed");
    }
}

GcmSealed aesGcmSeal(const QByteArray& key, const QByteArray& nonce, QByteArrayView plaintext)
{
    // The temporary object sets up a context and copies the key for this one text, then wipes its
    // copy on return. For many texts under one key, a kept AesGcm saves that work.
    AesGcm cipher(key);
    return cipher.seal(nonce, plaintext);
}

QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& nonce, QByteArrayView ciphertext, QByteArrayView tag)
{
    AesGcm cipher(key);
    return cipher.open(nonce, ciphertext, tag);
}

// finished is tracked here so that update and finish can refuse a closed hash with a StateError
// before calling EVP.
struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    bool finished = false;
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : context_(std::make_unique<Context>())
{
    if (!context_->digest || EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr) != 1)
        throw StateError("Cannot start SHA-256");
}

Sha256::~Sha256() = default;

void Sha256::update(QByteArrayView data)
{
    if (context_->finished) throw StateError("SHA-256 already finished");
    // An empty view may carry a null pointer and adds nothing to the hash, so it is skipped.
    if (!data.isEmpty() && EVP_DigestUpdate(context_->digest, data.data(), static_cast<size_t>(data.size())) != 1)
        throw StateError("SHA-256 update failed");
}

QByteArray Sha256::finish()
{
    if (context_->finished) throw StateError("SHA-256 already finished");
    // Set before the final step, so the object counts as closed even when that step fails.
    context_->finished = true;
    QByteArray digest(sha256Bytes, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->digest, reinterpret_cast<unsigned char*>(digest.data()), &length) != 1
        || length != sha256Bytes)
        throw StateError("SHA-256 failed");
    return digest;
}

QByteArray sha256(QByteArrayView data)
{
    Sha256 hash;
    hash.update(data);
    return hash.finish();
}

QByteArray x25519PublicKey(const QByteArray& privateKey)
{
    const Pkey key = x25519Private(privateKey);
    QByteArray publicKey(x25519KeyBytes, Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the bytes written, which is why it is
    // compared again after the call.
    size_t length = x25519KeyBytes;
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()), &length) != 1
        || length != x25519KeyBytes)
        throw StateError("Cannot compute the X25519 public key");
    return publicKey;
}

// Both sides reach the same secret, each from its own private key and the other's public key. The
// result is the raw agreement output, with no hash or key derivation applied.
QByteArray x25519SharedSecret(const QByteArray& privateKey, const QByteArray& peerPublicKey)
{
    requireLength(peerPublicKey, x25519KeyBytes, "X25519 public key");
    const Pkey own = x25519Private(privateKey);
    const Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(peerPublicKey), x25519KeyBytes));
    if (!peer) throw FormatError("Invalid X25519 public key");
    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new(own.get(), nullptr));
    if (!context) throw StateError("Cannot create an X25519 context");
    QByteArray secret(x25519KeyBytes, Qt::Uninitialized);
    size_t length = x25519KeyBytes;
    // OpenSSL refuses peer keys of small order (an all-zero secret) here.
    if (EVP_PKEY_derive_init(context.get()) != 1 || EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1
        || EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length) != 1
        || length != x25519KeyBytes)
        throw FormatError("X25519 key agreement failed: the public key is not usable");
    return secret;
}

QByteArray x25519ClampPrivateKey(QByteArray randomBytes)
{
    requireLength(randomBytes, x25519KeyBytes, "X25519 private key");
    // Clears the three lowest bits of the first byte: 0xFF becomes 0xF8.
    randomBytes[0] = static_cast<char>(static_cast<unsigned char>(randomBytes[0]) & 248);
    // Clears the top bit of the last byte and sets the one below: 0xFF becomes 0x7F, 0x00 becomes
    // 0x40. The array was taken by value, so the caller's bytes stay as they were.
    randomBytes[31] = static_cast<char>((static_cast<unsigned char>(randomBytes[31]) & 127) | 64);
    return randomBytes;
}

QByteArray hkdfSha256(const QByteArray& keyMaterial, QByteArrayView salt, QByteArrayView info, qsizetype length)
{
    requireLength(keyMaterial, x25519KeyBytes, "HKDF input key");
    // HKDF counts its output blocks in one byte, so SHA-256 can give at most 255 * 32 = 8160
    // bytes.
    if (length <= 0 || length > 255 * sha256Bytes) throw ArgumentError("Invalid HKDF output length");
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf) throw StateError("HKDF is not available");
    EVP_KDF_CTX* context = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so this one can go at once, before the
    // null check that may throw.
    EVP_KDF_free(kdf);
    if (!context) throw StateError("Cannot create an HKDF context");
    char digest[] = "SHA256";
    // The parameters only point at the digest name, key, salt and info, so these must stay alive
    // until the derivation is done. The const_casts satisfy a signature without const; the inputs
    // are only read. A length of 0 for the digest name means it ends at its null character.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(keyMaterial.constData()),
                                          static_cast<size_t>(keyMaterial.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()),
                                          static_cast<size_t>(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()),
                                          static_cast<size_t>(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, Qt::Uninitialized);
    const bool ok = EVP_KDF_derive(context, reinterpret_cast<unsigned char*>(out.data()),
                                   static_cast<size_t>(length), params) == 1;
    // Freed before the result is tested, so a failed derivation releases it too.
    EVP_KDF_CTX_free(context);
    if (!ok) throw StateError("HKDF derivation failed");
    return out;
}

QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations, qsizetype length)
{
    if (iterations <= 0) throw ArgumentError("Invalid PBKDF2 iteration count");
    if (length <= 0 || length > INT_MAX) throw ArgumentError("Invalid PBKDF2 output length");
    // The OpenSSL call takes its lengths as int; a larger size would be cut off by the casts
    // below.
    if (password.size() > INT_MAX || salt.size() > INT_MAX) throw ArgumentError("PBKDF2 input too long");
    QByteArray out(length, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytes(salt),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     static_cast<int>(length), reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) throw StateError("PBKDF2 derivation failed");
    return out;
}

bool bytesEqual(QByteArrayView a, QByteArrayView b)
{
    // The lengths themselves are not hidden: differing ones return at once. Two empty views are
    // equal without their pointers, which may be null, being used.
    if (a.size() != b.size()) return false;
    return a.isEmpty() || CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

} // namespace kavo::crypto
