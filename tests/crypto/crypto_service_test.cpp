// CryptoService: identity keys in the secure store, peer envelopes with reply bindings, the shared-key
// cache and the session switch.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_service.h"
#include "model/reply_marker.h"
#include "tests/crypto/crypto_test_support.h"

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::crypto;
using namespace kavo::crypto::test;

namespace {

// Drives CryptoService against in-memory stores, from making the identity pair to sealing, opening
// and clearing the session. Peer tests give Alice and Bob a store and a counting random stream
// each, so keys and nonces repeat from run to run and whole envelopes can be compared. Text sealed
// by one side with the other's public key is opened by the other side with the sender's. Session
// tests instead hook the store's next read to clear the service in the middle of an operation.
// Failures are compared as text, with the error type in front.
const QString kPublic = QString::fromLatin1(CryptoSecretKeys::identityPublic);
const QString kPrivate = QString::fromLatin1(CryptoSecretKeys::identityPrivate);

// The counter lives inside the returned source, so each call starts a stream of its own. Draws
// continue it: 32 key bytes from 0x10 use up 0x10 to 0x2F, and the next draw starts at 0x30.
CryptoServiceOptions withRandom(unsigned start)
{
    CryptoServiceOptions options;
    options.random = countingRandom(start);
    return options;
}

// Makes a repeatable, valid peer key from a number. The seed goes in low byte first: 100000 is
// 0x000186A0, so bytes 1 to 4 become A0 86 01 00. X25519 clamping changes only bits in bytes 0 and
// 31, so different seeds keep different private keys.
QString publicKeyOf(unsigned seed)
{
    QByteArray priv(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i) priv[i] = static_cast<char>((i * 7 + 1) & 0xFF);
    // Bytes 1 to 4: clamping leaves them alone.
    for (int i = 0; i < 4; ++i) priv[i + 1] = static_cast<char>((seed >> (8 * i)) & 0xFF);
    return toBase64(x25519PublicKey(x25519ClampPrivateKey(priv)));
}

// Alice and Bob, each with a store of their own and a fixed random stream.
class PeerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the stores have to stand before the services
    // that use them, and the services before the public keys. Making the identities here also
    // fixes where each random stream stands when a test body begins.
    MemorySecretStore aliceStore;
    MemorySecretStore bobStore;
    CryptoService alice{aliceStore, withRandom(0x10)};
    CryptoService bob{bobStore, withRandom(0x80)};
    QString alicePublic = runSync(alice.ensurePublicKey());
    QString bobPublic = runSync(bob.ensurePublicKey());
};

TEST(CryptoIdentity, FirstUseCreatesOnePairAndKeepsIt)
{
    CountingSecretStore store;
    CryptoService service(store);
    // Both requests are made before either result is awaited, so they may overlap. They have to
    // share one pair, or the second would replace the key the first has handed out.
    auto first = service.ensurePublicKey();
    auto second = service.ensurePublicKey();
    const QString a = runSync(std::move(first));
    const QString b = runSync(std::move(second));
    EXPECT_EQ(a, b);
    // 32 bytes in base64 take 11 groups of 4 characters, the last one padded: 44.
    EXPECT_EQ(a.size(), 44);
    // One write for the public entry and one for the private one; a second pair would make it
    // four.
    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(store.inner.read(kPublic), a);
    const QByteArray priv = fromBase64(*store.inner.read(kPrivate));
    EXPECT_EQ(toBase64(x25519PublicKey(priv)), a);
    // Cached: the store is read once per session.
    const int reads = store.reads;
    EXPECT_EQ(runSync(service.ensurePublicKey()), a);
    EXPECT_EQ(store.reads, reads);
}

TEST(CryptoIdentity, MissingPublicEntryIsDerivedFromThePrivateKey)
{
    MemorySecretStore original;
    const QString key = runSync(CryptoService(original).ensurePublicKey());
    MemorySecretStore store;
    // Only the private half is copied, so the same public key can come back only by computing it
    // from that half.
    store.write(kPrivate, *original.read(kPrivate));
    CryptoService service(store);
    EXPECT_EQ(runSync(service.ensurePublicKey()), key);
    EXPECT_EQ(store.read(kPublic), key);
    EXPECT_EQ(store.read(kPrivate), original.read(kPrivate));
}

TEST(CryptoIdentity, AMissingPrivateEntryGivesANewPair)
{
    // The private key is gone either way; keeping the public one would fail every later open.
    MemorySecretStore store;
    store.write(kPublic, publicKeyOf(1));
    CryptoService service(store);
    const QString key = runSync(service.ensurePublicKey());
    // The stored public key belongs to no private key in this store, so handing it out would let
    // peers seal text that nobody here can open.
    EXPECT_NE(key, publicKeyOf(1));
    EXPECT_EQ(store.read(kPublic), key);
    ASSERT_TRUE(store.read(kPrivate));
    EXPECT_EQ(toBase64(x25519PublicKey(fromBase64(*store.read(kPrivate)))), key);
    // An empty private entry counts as absent too.
    MemorySecretStore emptied;
    emptied.write(kPublic, publicKeyOf(1));
    emptied.write(kPrivate, QString());
    EXPECT_NE(runSync(CryptoService(emptied).ensurePublicKey()), publicKeyOf(1));
}

TEST(CryptoIdentity, AnUnreadableStoreIsNotTakenForAnEmptyOne)
{
    CountingSecretStore store;
    store.failReads = true;
    CryptoService service(store);
    EXPECT_EQ(failureOf(service.ensurePublicKey()), "StateError: The secure store cannot be read");
    // Taking the failed read for a missing identity would write a new pair over one that may still
    // be there.
    EXPECT_EQ(store.writes, 0);
    // The failure is not cached: once the store reads again, the identity is made.
    store.failReads = false;
    EXPECT_EQ(runSync(service.ensurePublicKey()).size(), 44);
}

TEST(CryptoIdentity, DamagedEntriesAreFormatErrorsAndStayUntouched)
{
    const QString validPrivate = toBase64(QByteArray(32, 'a'));
    const struct {
        QString publicText;
        QString privateText;
    } cases[] = {
        {publicKeyOf(2), toBase64(QByteArray(31, 'a'))},
        {publicKeyOf(2), QStringLiteral("not base64!")},
        {toBase64(QByteArray(33, 'b')), validPrivate},
    };
    // The first two cases damage the private entry, by length and by encoding; the third pairs a
    // 33-byte public key with a private key of the right length. The message is matched by its
    // beginning only, and both entries must read back exactly as written, so that damage never
    // leads to a silent new identity.
    for (const auto& c : cases) {
        MemorySecretStore store;
        store.write(kPublic, c.publicText);
        store.write(kPrivate, c.privateText);
        CryptoService service(store);
        EXPECT_EQ(failureOf(service.ensurePublicKey()).rfind("FormatError: The stored identity", 0), 0u)
            << c.privateText.toStdString();
        EXPECT_EQ(store.read(kPublic), c.publicText);
        EXPECT_EQ(store.read(kPrivate), c.privateText);
    }
}

TEST_F(PeerTest, EnvelopeRoundTripsAndEachSealIsFresh)
{
    const QString first = runSync(alice.encryptFor("hello", bobPublic));
    const QString second = runSync(alice.encryptFor("hello", bobPublic));
    // The same text for the same peer uses the same shared key, so the difference comes from a new
    // nonce. Reusing a nonce under one GCM key would break its protection.
    EXPECT_NE(first, second);
    EXPECT_EQ(runSync(bob.decryptFrom(first, alicePublic)), "hello");
    EXPECT_EQ(runSync(bob.decryptFrom(second, alicePublic)), "hello");
    const QString unicode = QString::fromUtf8("Grüße 👋");
    EXPECT_EQ(runSync(bob.decryptFrom(runSync(alice.encryptFor(unicode, bobPublic)), alicePublic)), unicode);
    // A UTF-8 decoder that strips a leading mark would return just "hello" here.
    const QString marked = QStringLiteral("\uFEFFhello"); // a leading byte order mark is part of the text
    EXPECT_EQ(runSync(bob.decryptFrom(runSync(alice.encryptFor(marked, bobPublic)), alicePublic)), marked);
    // The envelope's UTF-8 text as it arrives in a JSON member opens alike.
    for (const QString& text : {QStringLiteral("hello"), unicode, marked})
        EXPECT_EQ(runSync(bob.decryptUtf8From(runSync(alice.encryptFor(text, bobPublic)).toUtf8(), alicePublic)), text);
    // Cut-off JSON has to surface as a FormatError from the UTF-8 entry point as well.
    EXPECT_THROW(runSync(bob.decryptUtf8From(QByteArray("{\"v\":1,"), alicePublic)), FormatError);
}

TEST_F(PeerTest, EmptyPlaintextHasAnEmptyCiphertext)
{
    const QString envelope = runSync(alice.encryptFor("", bobPublic));
    EXPECT_EQ(parseJson(envelope)["ciphertext"], "");
    // Fixed length: 65 characters of JSON syntax, names and constants, 16 for the 12-byte nonce in
    // base64 and 24 for the 16-byte tag.
    EXPECT_EQ(envelope.size(), 105);
    EXPECT_EQ(runSync(bob.decryptFrom(envelope, alicePublic)), "");
}

// The exact bytes other devices read: the nonce comes from the fixed random stream.
TEST_F(PeerTest, KnownAnswerEnvelopes)
{
    EXPECT_EQ(alicePublic, "2J47rXlDfb7Z+ENBgwT0YP8Fx/6B/kqVd6gEy5Nn/2Y=");
    // Alice's private key is her first 32 stream bytes, 0x10 to 0x2F, after clamping: the first
    // byte already has its low three bits clear, and the last changes from 0x2F to 0x6F because
    // bit 6 is set.
    EXPECT_EQ(aliceStore.read(kPrivate), "EBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLm8=");
    EXPECT_EQ(bobPublic, "ST6C/HRGSlkmiBdiPSBTxeuOLMSpiLT+4XnsawENUx0=");
    const QString plain = runSync(alice.encryptFor("hello, Bob", bobPublic));
    // The nonce is the next 12 stream bytes, 0x30 to 0x3B. The order of calls in this test
    // matters, since an extra draw before this one would change each expected text that follows.
    EXPECT_EQ(plain, "{\"v\":1,\"alg\":\"X25519-AESGCM\",\"nonce\":\"MDEyMzQ1Njc4OTo7\",\"ciphertext\":\"7GKGva2LkVysPg==\","
                     "\"mac\":\"hoa9g3WyjIpaAYe4UhO1UA==\"}");
    // A reply draws two nonces: 0x3C to 0x47 for the body, then 0x48 to 0x53 for the binding in
    // reply_v1. Sealing the binding first would swap them.
    const QString reply = runSync(alice.encryptReplyFor("re: ok", QStringLiteral("m-1"), bobPublic));
    EXPECT_EQ(reply,
              "{\"v\":1,\"alg\":\"X25519-AESGCM\",\"nonce\":\"PD0+P0BBQkNERUZH\",\"ciphertext\":\"2t/jHRi6\","
              "\"mac\":\"EQ4OavH/C/0U5CWvYN5w+g==\",\"reply_v1\":{\"v\":1,\"alg\":\"X25519-AESGCM\","
              "\"nonce\":\"SElKS0xNTk9QUVJT\",\"ciphertext\":\"XEZAaSLStPUQafvNIkPCdAfPrhAQa3ywqyGGAU501NNTolgN7WN465/"
              "Mm4/qhA050yv4GbvsOtIC4KjB2flY3omdVxdhw/MucO0vP9GKOgc=\",\"mac\":\"+k+sURIBUG/nRiHleuPyyA==\"}}");
    EXPECT_EQ(runSync(bob.decryptFrom(plain, alicePublic)), "hello, Bob");
    EXPECT_EQ(runSync(bob.decryptFrom(reply, alicePublic)), encodeReplyText("re: ok", QStringLiteral("m-1")));
}

TEST_F(PeerTest, ReplyBindingRoundTripsAndBoundsTheReplyId)
{
    // 256 characters is the longest reply id accepted; 257 is refused below.
    const QString longest(256, QLatin1Char('r'));
    const QString envelope = runSync(alice.encryptReplyFor("yes", longest, bobPublic));
    EXPECT_EQ(runSync(bob.decryptFrom(envelope, alicePublic)),
              "RADI_DIVID_A1\n{\"body\":\"yes\",\"reply_to\":\"" + longest + "\"}");
    EXPECT_EQ(failureOf(alice.encryptReplyFor("yes", QString(257, QLatin1Char('r')), bobPublic)),
              "ArgumentError: Invalid reply ID");
    // An id that is present but empty is an error. Only std::nullopt means that there is no reply.
    EXPECT_EQ(failureOf(alice.encryptReplyFor("yes", QString(), bobPublic)), "ArgumentError: Invalid reply ID");
    // Without a reply id it is a plain envelope.
    const Json plain = parseJson(runSync(alice.encryptReplyFor("yes", std::nullopt, bobPublic)));
    EXPECT_FALSE(plain.contains("reply_v1"));
}

TEST_F(PeerTest, ABindingTakenFromAnotherEnvelopeIsIgnored)
{
    Json first = parseJson(runSync(alice.encryptReplyFor("one", QStringLiteral("m-1"), bobPublic)));
    const Json second = parseJson(runSync(alice.encryptReplyFor("two", QStringLiteral("m-2"), bobPublic)));
    // The binding is grafted on whole, so it is well formed and made by the same sender for the
    // same recipient. It still must not attach "m-2" to the first body, which opens as plain text
    // without the reply marker.
    first["reply_v1"] = second["reply_v1"];
    EXPECT_EQ(runSync(bob.decryptFrom(dumpJsonText(first), alicePublic)), "one");
    Json damaged = parseJson(runSync(alice.encryptReplyFor("three", QStringLiteral("m-3"), bobPublic)));
    // The tag has the right length but the wrong value. A bad binding costs only the reply
    // reference, and the body still opens.
    damaged["reply_v1"]["mac"] = toBase64(QByteArray(16, 'x'));
    EXPECT_EQ(runSync(bob.decryptFrom(dumpJsonText(damaged), alicePublic)), "three");
}

TEST_F(PeerTest, TamperedOrMalformedEnvelopesFail)
{
    const Json sealed = parseJson(runSync(alice.encryptFor("secret text", bobPublic)));
    // Flips one bit of the decoded bytes and encodes them again, so base64 and lengths stay valid
    // and the failure has to come from the tag check, not from parsing.
    auto flipped = [&](const char* member) {
        Json copy = sealed;
        QByteArray bytes = fromBase64(QString::fromStdString(copy[member].get<std::string>()));
        bytes[0] = static_cast<char>(bytes[0] ^ 0x01);
        copy[member] = toBase64(bytes);
        return dumpJsonText(copy);
    };
    for (const char* member : {"nonce", "ciphertext", "mac"})
        EXPECT_EQ(failureOf(bob.decryptFrom(flipped(member), alicePublic)),
                  "AuthenticationError: AES-GCM authentication failed") << member;
    // Another key opens nothing.
    EXPECT_EQ(failureOf(bob.decryptFrom(dumpJsonText(sealed), publicKeyOf(9))),
              "AuthenticationError: AES-GCM authentication failed");
    // From here on the shape is wrong and not the contents: a short nonce, a missing member, a
    // number in place of text, bad base64, JSON that is no object, and no JSON at all. These have
    // to be FormatErrors, distinct from a failed tag.
    Json shortNonce = sealed;
    shortNonce["nonce"] = toBase64(QByteArray(8, 'n'));
    Json missing = sealed;
    missing.erase("mac");
    Json notText = sealed;
    notText["ciphertext"] = 5;
    Json badBase64 = sealed;
    badBase64["ciphertext"] = "@@@@";
    for (const QString& text : {dumpJsonText(shortNonce), dumpJsonText(missing), dumpJsonText(notText),
                                dumpJsonText(badBase64), QStringLiteral("[1]"), QStringLiteral("not json")})
        EXPECT_EQ(failureOf(bob.decryptFrom(text, alicePublic)).rfind("FormatError", 0), 0u) << text.toStdString();
}

TEST_F(PeerTest, SharedKeyCacheKeepsTheMostRecent1024Peers)
{
    const QString first = publicKeyOf(100000);
    (void)runSync(alice.sharedSecretWith(first));
    // The first peer plus seeds 0 to 1022 fill the cache to exactly 1024. Seeds 100000 and 200000
    // lie outside that range, so no key comes up twice by accident.
    for (unsigned i = 0; i < 1023; ++i) (void)runSync(alice.sharedSecretWith(publicKeyOf(i)));
    EXPECT_EQ(alice.sharedKeyCount(), 1024);
    // Using the first again moves it to the most recently used end; the next new peer evicts peer 0.
    (void)runSync(alice.sharedSecretWith(first));
    (void)runSync(alice.sharedSecretWith(publicKeyOf(200000)));
    EXPECT_EQ(alice.sharedKeyCount(), 1024);
    EXPECT_TRUE(alice.holdsSharedKey(first));
    EXPECT_FALSE(alice.holdsSharedKey(publicKeyOf(0)));
    // Peer 1 is next in line after peer 0, so finding it shows that a full cache drops one entry
    // and not a batch.
    EXPECT_TRUE(alice.holdsSharedKey(publicKeyOf(1)));
}

TEST_F(PeerTest, PeerKeysAreTakenExactlyAsGiven)
{
    (void)runSync(alice.sharedSecretWith(bobPublic));
    // The cache is looked up by the key text. Trimming the space would let two spellings stand for
    // one peer.
    EXPECT_EQ(failureOf(alice.sharedSecretWith(" " + bobPublic)).rfind("FormatError", 0), 0u);
    EXPECT_FALSE(alice.holdsSharedKey(" " + bobPublic));
    EXPECT_TRUE(alice.holdsSharedKey(bobPublic));
    // A key that decodes to the wrong length never reaches the agreement.
    EXPECT_EQ(failureOf(alice.sharedSecretWith(toBase64(QByteArray(31, 'k')))).rfind("FormatError", 0), 0u);
    // Neither refused key has left an entry behind; only Bob's is held.
    EXPECT_EQ(alice.sharedKeyCount(), 1);
}

TEST_F(PeerTest, BothSidesAgreeOnTheSharedSecret)
{
    EXPECT_EQ(runSync(alice.sharedSecretWith(bobPublic)), runSync(bob.sharedSecretWith(alicePublic)));
}

TEST(CryptoSession, ClearingFailsOperationsStillRunning)
{
    CountingSecretStore store;
    CryptoService service(store);
    // Cleared half-way through each key read: neither operation goes on, nothing is written.
    store.duringNextRead = [&service] { service.clearSessionCache(true); };
    // The hook runs once and is then gone, so it is set again before the next operation. Passing
    // true also suspends caching until resumeSessionCache is called.
    EXPECT_EQ(failureOf(service.encryptLocal("draft")), "StateError: Crypto session cleared");
    service.resumeSessionCache();
    store.duringNextRead = [&service] { service.clearSessionCache(true); };
    EXPECT_EQ(failureOf(service.encryptFor("hello", publicKeyOf(3))), "StateError: Crypto session cleared");
    EXPECT_EQ(store.writes, 0);

    // Suspended: everything still works, but keys are read afresh and nothing is cached.
    EXPECT_FALSE(service.isCaching());
    // The aborted operations wrote nothing, so the store is still empty and the first of the two
    // calls below has to make the identity. The count is taken as a difference because the aborted
    // operations have already read.
    const int reads = store.reads;
    (void)runSync(service.encryptFor("one", publicKeyOf(3)));
    (void)runSync(service.encryptFor("two", publicKeyOf(3)));
    EXPECT_EQ(service.sharedKeyCount(), 0);
    EXPECT_EQ(store.reads - reads, 4); // both identity entries, twice

    service.resumeSessionCache();
    EXPECT_TRUE(service.isCaching());
    (void)runSync(service.encryptFor("three", publicKeyOf(3)));
    EXPECT_EQ(service.sharedKeyCount(), 1);
}

TEST(CryptoSession, TheStoresWipeClearsThroughTheSessionCacheOwner)
{
    MemorySecretStore store;
    CryptoService service(store);
    (void)runSync(service.sharedSecretWith(publicKeyOf(4)));
    store::SessionCacheOwner& owner = service;
    // Called through the base interface, as an owner that knows nothing of crypto would do. With
    // false the keys are dropped but caching stays on, unlike the suspending clear with true.
    owner.clearSessionCache(false);
    EXPECT_EQ(service.sharedKeyCount(), 0);
    EXPECT_TRUE(service.isCaching());
}

} // namespace
