// AES-256-GCM through OpenSSL EVP with 12-byte nonces from RAND_bytes and 16-byte tags.
#include "platform/secure_store_cipher.h"

#include "base/errors.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace kavo::secure_store_cipher {
namespace {

// Frees the context on each way out, including the exceptions and early returns below.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

Context newContext()
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context) throw StateError("Cannot create an AES-GCM context");
    return context;
}

// constData() does not detach, so reading leaves a shared array shared; the overload below uses
// data(), which gives the array its own copy before it is written to.
const unsigned char* bytes(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

unsigned char* bytes(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

} // namespace

// The result is nonce, ciphertext, tag. For 100 bytes of plaintext it has 128: the nonce at 0 to
// 11, the ciphertext at 12 to 111 and the tag at 112 to 127.
QByteArray seal(std::span<const unsigned char, keyBytes> key, const QByteArray& associatedData,
                const QByteArray& plaintext)
{
    // EVP takes lengths as int. Subtracting on the right side keeps the check itself from
    // overflowing and makes the whole result fit.
    if (plaintext.size() > INT_MAX - tagBytes - nonceBytes || associatedData.size() > INT_MAX)
        throw StateError("Secure store contents are too large to seal");
    QByteArray sealed(nonceBytes + plaintext.size() + tagBytes, Qt::Uninitialized);
    unsigned char* nonce = bytes(sealed);
    unsigned char* ciphertext = nonce + nonceBytes;
    // GCM loses its protection if a nonce repeats under the same key, so each call draws a new
    // one.
    if (RAND_bytes(nonce, nonceBytes) != 1) throw StateError("Cannot draw a random nonce");

    const Context context = newContext();
    int length = 0;
    int finalLength = 0;
    // The order matters: the nonce length is set before the nonce is given, associated data goes
    // in with a null output before the plaintext, and the tag can be fetched only after the final
    // step. The chain stops at the first failure.
    const bool ok =
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                             static_cast<int>(associatedData.size())) == 1
        && EVP_EncryptUpdate(context.get(), ciphertext, &length, bytes(plaintext),
                             static_cast<int>(plaintext.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), ciphertext + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes,
                               ciphertext + plaintext.size()) == 1;
    if (!ok || length + finalLength != plaintext.size()) throw StateError("AES-GCM encryption failed");
    return sealed;
}

// Input that is too short, altered or sealed under another key gives nullopt without telling
// which; a context that cannot be created throws.
std::optional<QByteArray> open(std::span<const unsigned char, keyBytes> key, const QByteArray& associatedData,
                               const QByteArray& sealed)
{
    if (sealed.size() < nonceBytes + tagBytes || sealed.size() > INT_MAX || associatedData.size() > INT_MAX)
        return std::nullopt;
    const unsigned char* nonce = bytes(sealed);
    const unsigned char* ciphertext = nonce + nonceBytes;
    // Not negative, thanks to the size check: 128 sealed bytes leave 100, and 28 leave an empty
    // plaintext.
    const int ciphertextLength = static_cast<int>(sealed.size()) - nonceBytes - tagBytes;
    // EVP wants a writable tag buffer.
    QByteArray tag = sealed.right(tagBytes);
    QByteArray plaintext(ciphertextLength, Qt::Uninitialized);

    const Context context = newContext();
    int length = 0;
    int finalLength = 0;
    // The update writes plaintext before anything is verified; only the final step compares the
    // tag, which must be set by then.
    const bool ok =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                             static_cast<int>(associatedData.size())) == 1
        && EVP_DecryptUpdate(context.get(), bytes(plaintext), &length, ciphertext, ciphertextLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, bytes(tag)) == 1
        && EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + length, &finalLength) == 1;
    // What was decrypted has not been authenticated, so it is wiped and not handed out.
    if (!ok || length + finalLength != ciphertextLength) {
        OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
        return std::nullopt;
    }
    return plaintext;
}

} // namespace kavo::secure_store_cipher
