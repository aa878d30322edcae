// Device envelopes: binding rules, round trips through the crypto service, every rejection code on opening.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_service.h"
#include "crypto/device_endpoint.h"
#include "crypto/device_envelope_cipher.h"
#include "crypto/device_envelope_rejected.h"
#include "crypto/sealed_members.h"
#include "tests/crypto/crypto_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kavo;
using namespace kavo::crypto;
using namespace kavo::crypto::test;

namespace {

// Checks device envelopes in layers: endpoint names, the rules of a binding, then sealing by a
// phone and opening by a computer, each with its own CryptoService. A binding acts twice: its two
// addresses go into key derivation, and its fields are sealed with the body and compared on
// opening. A wrong address therefore shows as a failed tag, and another wrong field as a code
// naming it. Most tests start from one valid binding, change a single thing and compare the
// rejection code. Tests with hand-made plaintexts seal them under the right key, so that opening
// gets as far as the contents.
const QString kComputer = QStringLiteral("d:0f8e2a64-3b1c-4d5e-9a7b-112233445566");
// A second well-formed endpoint, so that swapping it in changes the address without making the
// binding invalid.
const QString kOtherComputer = QStringLiteral("d:7a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");

// u1's phone to u2's computer.
DeviceEnvelopeBinding crossUserBinding()
{
    DeviceEnvelopeBinding binding;
    binding.kind = DeviceEnvelopeKind::message;
    binding.messageId = QStringLiteral("c-1");
    binding.senderId = QStringLiteral("u1");
    binding.senderEndpoint = QStringLiteral("p");
    binding.recipientId = QStringLiteral("u2");
    binding.recipientEndpoint = kComputer;
    // Between two users the peer has to be the sender. If both ends belong to one user, it has to
    // be the other user instead, as the validation table shows.
    binding.peerId = QStringLiteral("u1");
    binding.type = QStringLiteral("text");
    binding.burn = false;
    return binding;
}

// The rejection code of a failure, or a description of any other outcome.
template <typename T>
std::string rejectionOf(QCoro::Task<T> task)
{
    // A rejection comes back as its bare code, such as "mac", and another KavoError as type and
    // message, such as "ArgumentError: Invalid reply ID". The two can't be mixed up in a
    // comparison. Exceptions of other types pass through to the test.
    try {
        runSync(std::move(task));
    } catch (const DeviceEnvelopeRejected& rejected) {
        return rejected.code();
    } catch (const KavoError& error) {
        return error.describe();
    }
    return "no failure";
}

// Catches rejections only, so a different exception from validate() fails the test and is not
// reported as a code.
std::string validationOf(const DeviceEnvelopeBinding& binding)
{
    try {
        binding.validate();
    } catch (const DeviceEnvelopeRejected& rejected) {
        return rejected.code();
    }
    return "valid";
}

TEST(DeviceEndpoint, NamesAndAddresses)
{
    EXPECT_TRUE(isDeviceEndpoint("p"));
    EXPECT_FALSE(isLinkedDeviceEndpoint("p"));
    EXPECT_TRUE(isLinkedDeviceEndpoint(kComputer));
    EXPECT_FALSE(isDeviceEndpoint("d:"));
    // toUpper also changes the prefix to "D:", so it is put back; what remains under test is the
    // upper-case hex digits.
    EXPECT_FALSE(isDeviceEndpoint(kComputer.toUpper().replace("D:", "d:")));
    EXPECT_FALSE(isDeviceEndpoint("d:0f8e2a64-3b1c-5d5e-9a7b-112233445566")); // not version 4
    EXPECT_FALSE(isDeviceEndpoint("d:0f8e2a64-3b1c-4d5e-7a7b-112233445566")); // wrong variant
    // A regular expression ending in $ may match before a final newline, so the newline cases need
    // their own check.
    EXPECT_FALSE(isDeviceEndpoint(kComputer + "\n"));
    EXPECT_FALSE(isDeviceEndpoint("p\n"));
    EXPECT_EQ(deviceEndpointAddress("u1", kComputer), "u1#" + kComputer);
    // The sender's address comes first, so the reverse direction between the same two devices has
    // a different key info.
    EXPECT_EQ(crossUserBinding().keyInfo(), "u1#p>u2#" + kComputer);
}

TEST(DeviceEnvelopeBinding, ToJsonOrder)
{
    // Compares the text and not parsed JSON, which makes the member order part of the check.
    EXPECT_EQ(dumpJsonText(crossUserBinding().toJson()),
              "{\"v\":2,\"kind\":\"message\",\"message_id\":\"c-1\",\"sender_id\":\"u1\",\"sender_endpoint\":\"p\","
              "\"recipient_id\":\"u2\",\"recipient_endpoint\":\"" + kComputer + "\",\"peer_id\":\"u1\","
              "\"type\":\"text\",\"burn\":false}");
}

TEST(DeviceEnvelopeBinding, ValidationRules)
{
    // A case gives the one change to a valid binding and the code expected for it. Where a change
    // would break a second rule as well, the case adjusts the other fields, so that the code
    // points at a single cause.
    const struct {
        const char* name;
        std::function<void(DeviceEnvelopeBinding&)> change;
        std::string code;
    } cases[] = {
        {"as built", [](auto&) {}, "valid"},
        {"message id of 256", [](auto& b) { b.messageId = QString(256, 'm'); }, "valid"},
        {"empty message id", [](auto& b) { b.messageId.clear(); }, "message_id"},
        {"message id of 257", [](auto& b) { b.messageId = QString(257, 'm'); }, "message_id"},
        {"sender id of 129", [](auto& b) { b.senderId = b.peerId = QString(129, 's'); }, "sender_id"},
        {"empty recipient id", [](auto& b) { b.recipientId.clear(); }, "recipient_id"},
        {"peer id of 129", [](auto& b) { b.peerId = QString(129, 'p'); }, "peer_id"},
        {"bad sender endpoint", [](auto& b) { b.senderEndpoint = "q"; }, "sender_endpoint"},
        {"bad recipient endpoint", [](auto& b) { b.recipientEndpoint = "d:"; }, "recipient_endpoint"},
        {"same user, same endpoint",
         [](auto& b) {
             // Both addresses are now u1#p, an envelope from a device to itself. The peer is set
             // to u2, which the same-user rule accepts, so only the endpoint is at fault.
             b.recipientId = "u1";
             b.recipientEndpoint = "p";
             b.peerId = "u2";
         },
         "recipient_endpoint"},
        {"same user, other endpoint, peer is the sender",
         [](auto& b) {
             // The recipient keeps the computer's endpoint, so the addresses differ and only the
             // peer is wrong: a user's own copy has to name the other party of the conversation.
             b.recipientId = "u1";
             b.peerId = "u1";
         },
         "peer_id"},
        {"same user, other endpoint, peer is the other user",
         [](auto& b) {
             b.recipientId = "u1";
             b.peerId = "u2";
         },
         "valid"},
        {"two users, peer is the recipient", [](auto& b) { b.peerId = "u2"; }, "peer_id"},
        {"unknown type", [](auto& b) { b.type = "call"; }, "type"},
        {"edit of an image",
         [](auto& b) {
             // The allowed type depends on the kind: "image" is refused for an edit but accepted
             // for a message in the last case.
             b.kind = DeviceEnvelopeKind::edit;
             b.type = "image";
         },
         "type"},
        {"image message", [](auto& b) { b.type = "image"; }, "valid"},
    };
    for (const auto& c : cases) {
        // A fresh binding per case keeps one change from carrying over into the next.
        DeviceEnvelopeBinding binding = crossUserBinding();
        c.change(binding);
        EXPECT_EQ(validationOf(binding), c.code) << c.name;
    }
}

class DeviceEnvelopeTest : public ::testing::Test {
protected:
    // Declaration order matters: stores, then services, then keys. Making the phone's identity
    // uses up its first 32 random bytes, 0x10 to 0x2F, so the first envelope it seals gets the
    // nonce 0x30 to 0x3B.
    MemorySecretStore phoneStore;
    MemorySecretStore computerStore;
    CryptoService phone{phoneStore, withRandom(0x10)};
    CryptoService computer{computerStore, withRandom(0x80)};
    QString phoneKey = runSync(phone.ensurePublicKey());
    QString computerKey = runSync(computer.ensurePublicKey());

    static CryptoServiceOptions withRandom(unsigned start)
    {
        CryptoServiceOptions options;
        options.random = countingRandom(start);
        return options;
    }

    // The phone seals the body "hi" for the computer. Each call draws a new nonce from the phone's
    // stream, so the number of earlier calls decides the exact bytes.
    QString seal(const DeviceEnvelopeBinding& binding, std::optional<QString> replyTo = std::nullopt)
    {
        return runSync(phone.sealDeviceEnvelope(binding, "hi", computerKey, std::move(replyTo)));
    }

    // An envelope around any plaintext, sealed under the binding's key.
    QString sealRaw(const DeviceEnvelopeBinding& binding, const QByteArray& plaintext)
    {
        // Goes around sealDeviceEnvelope, which would build the plaintext from the binding itself.
        // The key is the genuine one for this pair and binding, so the tag verifies and the opener
        // has to judge the plaintext.
        const QByteArray secret = runSync(phone.sharedSecretWith(computerKey));
        Json envelope = Json::object();
        envelope["v"] = 2;
        envelope["alg"] = "X25519-HKDF-AESGCM";
        appendSealedMembers(envelope, DeviceEnvelopeCipher::deriveKeyNow(secret, binding), QByteArray(12, 'n'),
                            plaintext);
        return dumpJsonText(envelope);
    }
};

TEST_F(DeviceEnvelopeTest, KnownAnswerAndRoundTrip)
{
    const DeviceEnvelopeBinding binding = crossUserBinding();
    const QByteArray secret = runSync(phone.sharedSecretWith(computerKey));
    // deriveKey is handed the secret directly, so the cipher's agreement callback can be a stub.
    // The expected value pins the derivation apart from the envelope, which helps to tell a
    // changed key from a changed plaintext.
    EXPECT_EQ(toBase64(runSync(DeviceEnvelopeCipher([](QString) -> QCoro::Task<QByteArray> { co_return {}; })
                                   .deriveKey(secret, binding))),
              "+taDerq+tTG8KEyj+ywXGdFlCOGqcz4JYu38opSJEvg=");
    const QString envelope = seal(binding, QStringLiteral("r-9"));
    // Pins the whole text, with member order, nonce and sealed contents. It has to be the first
    // envelope this fixture seals, or the nonce would differ.
    EXPECT_EQ(envelope,
              "{\"v\":2,\"alg\":\"X25519-HKDF-AESGCM\",\"nonce\":\"MDEyMzQ1Njc4OTo7\",\"ciphertext\":\"wyCxEohCIZ82fvbCzQ"
              "wPkdnAT7DXqN5dsTev9CxLPmRf7t/cGwGioilLv3LqmQALmfb+GWBeo4aR5ByoBKaPefwg+hcmkUk+QZfCPgpWtl0lYax4g9ktO+g9X"
              "jIvYacKOGqfWnX7OcFRlnqDiVmqroRopfr7ght6yJ5gwMN8vmAUvEdwnN0CQONAG1iI8qTvIno/6SDButQASiL3hS7L1k9CXTfI4HRwy"
              "QhsrBlAt/3vgdHdTPGqAnjJ/cwI0ZPHmEunMD5uLqitmRw85WPEJddg5i7cD8yjK6PtpD0MC/WXqfjiA78+jlUr+w==\","
              "\"mac\":\"xs1J2C86Pa9AHQ8k/14nwA==\"}");
    const DeviceEnvelopeContent content = runSync(computer.openDeviceEnvelope(envelope, binding, phoneKey));
    EXPECT_EQ(content.body, "hi");
    EXPECT_EQ(content.replyId, "r-9");
    const DeviceEnvelopeContent plain = runSync(computer.openDeviceEnvelope(seal(binding), binding, phoneKey));
    // Without a reply the id has to be absent, not an empty string.
    EXPECT_FALSE(plain.replyId);
}

TEST_F(DeviceEnvelopeTest, AChangedBindingFieldFailsWithThatFieldsCode)
{
    // One envelope serves all the cases; only the binding the opener expects is changed.
    const QString envelope = seal(crossUserBinding());
    const struct {
        const char* name;
        std::function<void(DeviceEnvelopeBinding&)> change;
        std::string code;
    } cases[] = {
        {"message id", [](auto& b) { b.messageId = "c-2"; }, "message_id"},
        {"type", [](auto& b) { b.type = "file"; }, "type"},
        {"burn", [](auto& b) { b.burn = true; }, "burn"},
        {"kind", [](auto& b) { b.kind = DeviceEnvelopeKind::edit; }, "kind"},
        // Addresses are in the key: another direction or device derives another key.
        {"recipient endpoint", [](auto& b) { b.recipientEndpoint = kOtherComputer; }, "mac"},
        {"sender endpoint", [](auto& b) { b.senderEndpoint = kOtherComputer; }, "mac"},
        {"recipient id", [](auto& b) { b.recipientId = "u3"; }, "mac"},
    };
    // In the first four cases the key still fits, so the envelope decrypts and the sealed field is
    // compared with the expected one. The last three change an address: the derived key differs,
    // and decryption stops at the tag before any field can be compared.
    for (const auto& c : cases) {
        DeviceEnvelopeBinding binding = crossUserBinding();
        c.change(binding);
        EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(envelope, binding, phoneKey)), c.code) << c.name;
    }
}

TEST_F(DeviceEnvelopeTest, EditOpenedAsAMessageIsRejectedWithKind)
{
    DeviceEnvelopeBinding edit = crossUserBinding();
    edit.kind = DeviceEnvelopeKind::edit;
    const QString envelope = seal(edit);
    // An edit must not pass for a new message. The opener expects "message", finds "edit" sealed
    // inside and names the field; with the right binding the same envelope opens below.
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(envelope, crossUserBinding(), phoneKey)), "kind");
    EXPECT_EQ(runSync(computer.openDeviceEnvelope(envelope, edit, phoneKey)).body, "hi");
}

TEST_F(DeviceEnvelopeTest, MalformedEnvelopesAreRejectedWithTheirCodes)
{
    const DeviceEnvelopeBinding binding = crossUserBinding();
    const Json sealed = parseJson(seal(binding));
    // Replaces one member in a copy, so the cases don't affect each other.
    auto with = [&](const char* member, Json value) {
        Json copy = sealed;
        copy[member] = std::move(value);
        return dumpJsonText(copy);
    };
    Json missingMac = sealed;
    missingMac.erase("mac");
    QByteArray tag = fromBase64(QString::fromStdString(sealed["mac"].get<std::string>()));
    // One flipped bit keeps the tag at 16 bytes, so it passes the length check and fails as "mac",
    // not as "format".
    tag[0] = static_cast<char>(tag[0] ^ 1);
    // The codes show three stages: "version" for another v or algorithm, "format" for members of
    // the wrong shape, "mac" for a failed tag. An array is valid JSON but has no v, hence
    // "version". The last three cases have a valid tag around an unusable plaintext and end in
    // "format" again.
    const struct {
        const char* name;
        QString envelope;
        std::string code;
    } cases[] = {
        {"not JSON", QStringLiteral("{oops"), "format"},
        {"array", QStringLiteral("[2]"), "version"},
        {"v as text", with("v", "2"), "version"},
        {"v 1", with("v", 1), "version"},
        {"other algorithm", with("alg", "X25519-AESGCM"), "version"},
        {"mac missing", dumpJsonText(missingMac), "format"},
        {"ciphertext not base64", with("ciphertext", "%%%%"), "format"},
        {"nonce of 8 bytes", with("nonce", toBase64(QByteArray(8, 'n'))), "format"},
        {"altered tag", with("mac", toBase64(tag)), "mac"},
        {"plaintext not an object", sealRaw(binding, "[1]"), "format"},
        {"plaintext not JSON", sealRaw(binding, "plain"), "format"},
        {"plaintext not UTF-8", sealRaw(binding, "\xff\xfe"), "format"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(c.envelope, binding, phoneKey)), c.code) << c.name;
}

TEST_F(DeviceEnvelopeTest, BodyAndReplyRulesOnOpening)
{
    const DeviceEnvelopeBinding binding = crossUserBinding();
    auto plaintextWith = [&](const char* key, Json value) {
        // Starts from a complete plaintext that matches the binding and then overrides or adds one
        // member, so that member alone decides the outcome.
        Json plaintext = binding.toJson();
        plaintext["body"] = "hi";
        plaintext[key] = std::move(value);
        return sealRaw(binding, dumpJson(plaintext));
    };
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(plaintextWith("body", 5), binding, phoneKey)), "body");
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(plaintextWith("reply_to", std::string(257, 'r')), binding,
                                                      phoneKey)),
              "reply_to");
    // An empty reply id is refused just like one of 257 characters or a number. Only a null, two
    // checks below, counts as no reply.
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(plaintextWith("reply_to", ""), binding, phoneKey)), "reply_to");
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(plaintextWith("reply_to", 7), binding, phoneKey)), "reply_to");
    EXPECT_FALSE(runSync(computer.openDeviceEnvelope(plaintextWith("reply_to", nullptr), binding, phoneKey)).replyId);
    // A plaintext that leaves out a binding member names it.
    Json partial = binding.toJson();
    // Every remaining member matches, so the code has to come from the absence of peer_id: a
    // missing member is treated as a mismatch and not skipped.
    partial.erase("peer_id");
    partial["body"] = "hi";
    EXPECT_EQ(rejectionOf(computer.openDeviceEnvelope(sealRaw(binding, dumpJson(partial)), binding, phoneKey)),
              "peer_id");
}

TEST_F(DeviceEnvelopeTest, ReplyIdsOfSealing)
{
    const DeviceEnvelopeBinding binding = crossUserBinding();
    // While sealing, a bad reply id is the caller's mistake and gives an ArgumentError. The same
    // fault found while opening is a rejection with the code "reply_to".
    EXPECT_EQ(rejectionOf(phone.sealDeviceEnvelope(binding, "hi", computerKey, QString(257, 'r'))),
              "ArgumentError: Invalid reply ID");
    const QString longest(256, QLatin1Char('r'));
    EXPECT_EQ(runSync(computer.openDeviceEnvelope(seal(binding, longest), binding, phoneKey)).replyId, longest);
}

TEST(DeviceEnvelopeCipher, AnInvalidBindingCostsNoKeyWork)
{
    int agreements = 0;
    // Stands in for the key agreement and counts how often it is asked for. A count of 0 at the
    // end shows that the failures came first.
    DeviceEnvelopeCipher cipher([&agreements](QString) -> QCoro::Task<QByteArray> {
        ++agreements;
        co_return QByteArray(32, 's');
    });
    DeviceEnvelopeBinding binding = crossUserBinding();
    binding.messageId = QString(257, 'm');
    EXPECT_EQ(rejectionOf(cipher.seal(binding, "hi", "key", std::nullopt)), "message_id");
    // The envelope "{}" is malformed too, but the answer is "message_id": the binding is checked
    // before the envelope.
    EXPECT_EQ(rejectionOf(cipher.open("{}", binding, "key")), "message_id");
    binding = crossUserBinding();
    // The peer has to equal the sender between two users, so both change together and only the
    // length rule is broken.
    binding.senderId = binding.peerId = QString(129, 's');
    EXPECT_EQ(rejectionOf(cipher.seal(binding, "hi", "key", std::nullopt)), "sender_id");
    EXPECT_EQ(agreements, 0);
    // A malformed envelope is judged before the agreement too.
    EXPECT_EQ(rejectionOf(cipher.open("nope", crossUserBinding(), "key")), "format");
    EXPECT_EQ(agreements, 0);
}

TEST_F(DeviceEnvelopeTest, AnUnusablePublicKeyIsNotARejection)
{
    const std::string failure =
        rejectionOf(phone.sealDeviceEnvelope(crossUserBinding(), "hi", QStringLiteral("short"), std::nullopt));
    // The key is the caller's argument and no part of an envelope, so the failure keeps its own
    // error type in place of a rejection code.
    EXPECT_EQ(failure.rfind("FormatError", 0), 0u) << failure;
}

TEST_F(DeviceEnvelopeTest, AClearedSessionFailsTheWrappers)
{
    // Sealed by the fixture's phone and well formed, so that opening gets past the envelope checks
    // and as far as the key read, where the hook fires.
    const QString envelope = seal(crossUserBinding());
    CountingSecretStore store;
    CryptoService service(store);
    // Each wrapper is cleared while it reads the identity its shared key needs.
    store.duringNextRead = [&service] { service.clearSessionCache(true); };
    EXPECT_EQ(rejectionOf(service.openDeviceEnvelope(envelope, crossUserBinding(), phoneKey)),
              "StateError: Crypto session cleared");
    // The first clear left caching suspended. Resuming gives the second wrapper the same starting
    // point as the first.
    service.resumeSessionCache();
    store.duringNextRead = [&service] { service.clearSessionCache(true); };
    EXPECT_EQ(rejectionOf(service.sealDeviceEnvelope(crossUserBinding(), "hi", computerKey, std::nullopt)),
              "StateError: Crypto session cleared");
    // The store was empty, so carrying on after the clear would have written a new identity into
    // it.
    EXPECT_EQ(store.writes, 0);
}

} // namespace
