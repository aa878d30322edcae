// Version 2 device envelopes: HKDF key per direction, AES-256-GCM, the binding repeated inside the plaintext.
#include "crypto/device_envelope_cipher.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/device_envelope_rejected.h"
#include "crypto/sealed_members.h"

namespace kavo::crypto {
namespace {

// The HKDF salt of the format, shared with every other device.
constexpr QByteArrayView kKeySalt = "tramp-qk-w7";
// Written by sealNow and compared on opening; an envelope with any other value is rejected under
// version.
constexpr const char* kAlgorithm = "X25519-HKDF-AESGCM";

// No reply id is valid. A bad one is the sealing caller's error, hence ArgumentError here, whereas
// a bad id found inside an opened envelope becomes a DeviceEnvelopeRejected.
void validateReplyTo(const std::optional<QString>& replyTo)
{
    if (replyTo && !validReplyId(*replyTo)) throw ArgumentError("Invalid reply ID");
}

// The sealed members of an envelope text, or the rejection of its format or version.
SealedMembers readEnvelope(const QString& envelopeText)
{
    Json envelope;
    try {
        envelope = parseJson(envelopeText);
    } catch (const FormatError&) {
        throw DeviceEnvelopeRejected(rejection::format);
    }
    const Json* version = jsonMember(envelope, "v");
    const Json* algorithm = jsonMember(envelope, "alg");
    // The version must be a JSON number, so "2" in quotes is refused. Text that parses but is no
    // object, such as [], is also reported as version, not format.
    if (!envelope.is_object() || !version || !version->is_number() || *version != 2 || !algorithm
        || *algorithm != kAlgorithm)
        throw DeviceEnvelopeRejected(rejection::version);
    try {
        return readSealedMembers(envelope);
    } catch (const FormatError&) {
        throw DeviceEnvelopeRejected(rejection::format);
    }
}

DeviceEnvelopeContent openMembers(const QByteArray& sharedSecret, const SealedMembers& members,
                                  const DeviceEnvelopeBinding& binding)
{
    // The key comes from the binding the caller expects, not from anything the envelope claims. An
    // envelope sealed for other addresses therefore already fails authentication.
    const QByteArray key = DeviceEnvelopeCipher::deriveKeyNow(sharedSecret, binding);
    Json plaintext;
    try {
        plaintext = parseJson(decodeUtf8Strictly(openSealedMembers(key, members)));
    } catch (const AuthenticationError&) {
        throw DeviceEnvelopeRejected(rejection::mac);
    } catch (const FormatError&) {
        // A nonce or tag of the wrong length, malformed UTF-8 or JSON.
        throw DeviceEnvelopeRejected(rejection::format);
    }
    if (!plaintext.is_object()) throw DeviceEnvelopeRejected(rejection::format);
    const Json expected = binding.toJson();
    // Kind, message id, peer, type and burn are not part of the key info, so a mismatch there
    // still decrypts and is caught only by this comparison. An envelope sealed with burn true and
    // opened with burn false is rejected as "burn". Additional plaintext members are ignored.
    for (const auto& [name, value] : expected.items()) {
        const Json* repeated = jsonMember(plaintext, name.c_str());
        if (!repeated || *repeated != value) throw DeviceEnvelopeRejected(name);
    }
    const Json* body = jsonMember(plaintext, "body");
    const std::optional<QString> bodyText = body ? jsonString(*body) : std::nullopt;
    if (!bodyText) throw DeviceEnvelopeRejected(rejection::body);
    DeviceEnvelopeContent content;
    content.body = *bodyText;
    const Json* replyTo = jsonMember(plaintext, "reply_to");
    // A missing reply_to and an explicit null both mean no reply; any other value must be a valid
    // id, or the whole envelope is refused.
    if (replyTo && !replyTo->is_null()) {
        const std::optional<QString> replyId = jsonString(*replyTo);
        if (!replyId || !validReplyId(*replyId)) throw DeviceEnvelopeRejected(rejection::replyTo);
        content.replyId = replyId;
    }
    return content;
}

} // namespace

DeviceEnvelopeCipher::DeviceEnvelopeCipher(SharedSecretSource sharedSecret, RandomSource random)
    : sharedSecret_(std::move(sharedSecret)), random_(std::move(random))
{
}

QByteArray DeviceEnvelopeCipher::deriveKeyNow(const QByteArray& sharedSecret, const DeviceEnvelopeBinding& binding)
{
    // Salt and info are fixed for a given direction, so every envelope between the same two
    // endpoints under the same shared secret uses the same key.
    return hkdfSha256(sharedSecret, kKeySalt, binding.keyInfo().toUtf8(), aesKeyBytes);
}

QString DeviceEnvelopeCipher::sealNow(const QByteArray& sharedSecret, const DeviceEnvelopeBinding& binding,
                                      const QString& body, const std::optional<QString>& replyTo,
                                      const RandomSource& random)
{
    // Repeats the checks of seal() because this static form can be called directly.
    binding.validate();
    validateReplyTo(replyTo);
    // Starting from the binding's JSON puts every bound field under the authentication tag. The
    // version thus appears twice: outside, readable before any key exists, and inside,
    // authenticated.
    Json plaintext = binding.toJson();
    plaintext["body"] = body;
    if (replyTo) plaintext["reply_to"] = *replyTo;
    Json envelope = Json::object();
    envelope["v"] = 2;
    envelope["alg"] = kAlgorithm;
    // The nonce must be drawn anew for each envelope, since the key repeats within a direction and
    // AES-GCM loses its protection when a nonce is reused under one key.
    appendSealedMembers(envelope, deriveKeyNow(sharedSecret, binding), drawRandom(random, gcmNonceBytes),
                        dumpJson(plaintext));
    return dumpJsonText(envelope);
}

DeviceEnvelopeContent DeviceEnvelopeCipher::openNow(const QByteArray& sharedSecret, const QString& envelopeText,
                                                    const DeviceEnvelopeBinding& binding)
{
    binding.validate();
    // The envelope is parsed before openMembers derives a key, so a wrong format or version is
    // reported ahead of a failed authentication.
    return openMembers(sharedSecret, readEnvelope(envelopeText), binding);
}

QCoro::Task<QByteArray> DeviceEnvelopeCipher::deriveKey(QByteArray sharedSecret, DeviceEnvelopeBinding binding) const
{
    co_return deriveKeyNow(sharedSecret, binding);
}

QCoro::Task<QString> DeviceEnvelopeCipher::seal(DeviceEnvelopeBinding binding, QString body, QString publicKey,
                                                std::optional<QString> replyTo) const
{
    // Checked before any key work, so a bad binding never costs an agreement.
    binding.validate();
    validateReplyTo(replyTo);
    // Copied into the coroutine frame before the suspension, so nothing after the co_await reads a
    // member of this object. The parameters are taken by value for the same reason: they must
    // outlive the wait.
    const RandomSource random = random_;
    const QByteArray secret = co_await sharedSecret_(publicKey);
    co_return sealNow(secret, binding, body, replyTo, random);
}

QCoro::Task<DeviceEnvelopeContent> DeviceEnvelopeCipher::open(QString envelope, DeviceEnvelopeBinding binding,
                                                              QString publicKey) const
{
    binding.validate();
    // Format and version are judged before any key work.
    const SealedMembers members = readEnvelope(envelope);
    // Not wrapped in a try, so a failed key agreement reaches the caller as its own error and not
    // as a rejected envelope.
    const QByteArray secret = co_await sharedSecret_(publicKey);
    co_return openMembers(secret, members, binding);
}

} // namespace kavo::crypto
