// The OpenSSL primitives: the RFC 7748 vector, length checks before OpenSSL, tag checks, streaming hash.
#include "base/bytes.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_primitives.h"

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::crypto;

namespace {

// Calls the primitives directly with fixed inputs and checks exact outputs or the exception type.
// Hex text becomes bytes through this helper, and results go back to hex for comparison. Two
// failure kinds are kept apart: FormatError for input of an unusable shape, AuthenticationError
// for a GCM tag that does not match. The tests share no state.
QByteArray hex(const char* text)
{
    return fromHex(QString::fromLatin1(text));
}

TEST(CryptoPrimitives, X25519MatchesTheRfcVector)
{
    const QByteArray alicePrivate = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bobPrivate = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const QByteArray alicePublic = x25519PublicKey(alicePrivate);
    const QByteArray bobPublic = x25519PublicKey(bobPrivate);
    EXPECT_EQ(toHex(alicePublic), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(toHex(bobPublic), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const QString shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    // Each side combines its own private key with the other's public key, so both orders have to
    // give one secret.
    EXPECT_EQ(toHex(x25519SharedSecret(alicePrivate, bobPublic)), shared);
    EXPECT_EQ(toHex(x25519SharedSecret(bobPrivate, alicePublic)), shared);
}

TEST(CryptoPrimitives, WrongLengthsAreFormatErrorsBeforeOpenSsl)
{
    const QByteArray key(32, 'k');
    const QByteArray nonce(12, 'n');
    EXPECT_THROW((void)aesGcmSeal(QByteArray(31, 'k'), nonce, "x"), FormatError);
    EXPECT_THROW((void)aesGcmSeal(key, QByteArray(8, 'n'), "x"), FormatError);
    const GcmSealed sealed = aesGcmSeal(key, nonce, "text");
    // GCM itself allows shortened tags, so the first 15 bytes of a good tag could still verify.
    // The length check has to refuse them.
    EXPECT_THROW((void)aesGcmOpen(key, nonce, sealed.ciphertext, sealed.tag.left(15)), FormatError);
    EXPECT_THROW((void)aesGcmOpen(QByteArray(33, 'k'), nonce, sealed.ciphertext, sealed.tag), FormatError);
    EXPECT_THROW((void)x25519PublicKey(QByteArray(16, 'p')), FormatError);
    EXPECT_THROW((void)x25519SharedSecret(QByteArray(32, 'p'), QByteArray(31, 'q')), FormatError);
    EXPECT_THROW((void)hkdfSha256(QByteArray(16, 's'), "salt", "info", 32), FormatError);
}

TEST(CryptoPrimitives, AGcmSealOpensOnlyUnchanged)
{
    const QByteArray key(32, 'k');
    const QByteArray nonce(12, 'n');
    const GcmSealed sealed = aesGcmSeal(key, nonce, "private words");
    // GCM adds no padding: 13 bytes of text give 13 bytes of ciphertext, and the tag travels
    // separately.
    EXPECT_EQ(sealed.ciphertext.size(), 13);
    EXPECT_EQ(aesGcmOpen(key, nonce, sealed.ciphertext, sealed.tag), "private words");
    QByteArray altered = sealed.ciphertext;
    altered[0] = static_cast<char>(altered[0] ^ 1);
    EXPECT_THROW((void)aesGcmOpen(key, nonce, altered, sealed.tag), AuthenticationError);
    EXPECT_THROW((void)aesGcmOpen(QByteArray(32, 'K'), nonce, sealed.ciphertext, sealed.tag), AuthenticationError);
    EXPECT_THROW((void)aesGcmOpen(key, QByteArray(12, 'N'), sealed.ciphertext, sealed.tag), AuthenticationError);
    const GcmSealed empty = aesGcmSeal(key, nonce, "");
    EXPECT_TRUE(empty.ciphertext.isEmpty());
    EXPECT_EQ(aesGcmOpen(key, nonce, empty.ciphertext, empty.tag), "");
}

TEST(CryptoPrimitives, SmallOrderPeerKeyIsRefused)
{
    // Both arguments have the right length, so the refusal has to come from the key's value and
    // not from the length check.
    EXPECT_THROW((void)x25519SharedSecret(QByteArray(32, 'p'), QByteArray(32, '\0')), FormatError);
}

TEST(CryptoPrimitives, StreamingHashEqualsOneShot)
{
    Sha256 hash;
    hash.update("ab");
    // An empty update must leave the running hash as it was, so the digest is still that of "abc".
    hash.update("");
    hash.update("c");
    EXPECT_EQ(toHex(hash.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(toHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoPrimitives, BytesEqualComparesWholeArrays)
{
    EXPECT_TRUE(bytesEqual("abc", "abc"));
    EXPECT_TRUE(bytesEqual("", ""));
    EXPECT_FALSE(bytesEqual("abc", "abd"));
    // The shorter array is a prefix of the longer one; comparing only the common length would call
    // them equal.
    EXPECT_FALSE(bytesEqual("abc", "abcd"));
}

} // namespace
