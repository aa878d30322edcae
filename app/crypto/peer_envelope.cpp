// Version 1 peer envelopes. No key derivation and no associated data: the other devices open exactly this.
#include "crypto/peer_envelope.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/sealed_members.h"

namespace kavo::crypto {
namespace {

// Seals a text into a JSON envelope and opens it again, optionally with a second envelope nested
// inside that ties a reply id to the first. Sealing hashes the finished main envelope and encrypts
// that hash with the id under the same key; opening decrypts the main text, then recomputes the
// hash before accepting the id. Errors in the main text reach the caller, while a KavoError from
// the binding only drops the id.
Json sealVersion1(const QByteArray& sharedKey, const QString& plaintext, const RandomSource& random)
{
    Json envelope = Json::object();
    envelope["v"] = 1;
    envelope["alg"] = "X25519-AESGCM";
    // Message and binding share one key, so each call draws its own nonce: AES-GCM loses its
    // protection when a nonce repeats under a key.
    appendSealedMembers(envelope, sharedKey, drawRandom(random, gcmNonceBytes), plaintext.toUtf8());
    return envelope;
}

// The reply id of a binding that opens under the key and covers exactly this main envelope.
std::optional<QString> verifiedReplyId(const QByteArray& sharedKey, const Json& envelope, const Json& binding)
{
    try {
        const QString text = decodeUtf8Strictly(openSealedMembers(sharedKey, readSealedMembers(binding)));
        const Json content = parseJson(text);
        if (!content.is_object()) return std::nullopt;
        const Json* replyTo = jsonMember(content, "reply_to");
        const Json* hash = jsonMember(content, "message_hash");
        const std::optional<QString> replyId = replyTo ? jsonString(*replyTo) : std::nullopt;
        const std::optional<QString> hashText = hash ? jsonString(*hash) : std::nullopt;
        if (!replyId || !validReplyId(*replyId) || !hashText) return std::nullopt;
        // A binding moved here from another envelope under the same key still decrypts, but its
        // hash differs and the id is dropped.
        if (*hashText != peerEnvelopeHash(envelope)) return std::nullopt;
        return replyId;
    } catch (const KavoError&) {
        // A binding that does not check out is no reply; the message itself still opens.
        return std::nullopt;
    }
}

} // namespace

QString sealPeerEnvelope(const QByteArray& sharedKey, const QString& plaintext, const std::optional<QString>& replyId,
                         const RandomSource& random)
{
    if (replyId && !validReplyId(*replyId)) throw ArgumentError("Invalid reply ID");
    Json envelope = sealVersion1(sharedKey, plaintext, random);
    if (replyId) {
        Json binding = Json::object();
        binding["reply_to"] = *replyId;
        binding["message_hash"] = peerEnvelopeHash(envelope);
        // The hash reads five named members and not this one, so adding the binding afterwards
        // leaves the hash valid for the opener.
        envelope["reply_v1"] = sealVersion1(sharedKey, dumpJsonText(binding), random);
    }
    return dumpJsonText(envelope);
}

Json parsePeerEnvelope(const QString& envelopeText)
{
    return parsePeerEnvelopeUtf8(envelopeText.toUtf8());
}

Json parsePeerEnvelopeUtf8(const QByteArray& envelopeText)
{
    Json envelope = parseJson(envelopeText);
    if (!envelope.is_object()) throw FormatError("A peer envelope must be a JSON object");
    return envelope;
}

OpenedPeerEnvelope openPeerEnvelope(const QByteArray& sharedKey, const Json& envelope)
{
    OpenedPeerEnvelope opened;
    opened.plaintext = decodeUtf8Strictly(openSealedMembers(sharedKey, readSealedMembers(envelope)));
    const Json* binding = jsonMember(envelope, "reply_v1");
    if (binding && binding->is_object()) opened.replyId = verifiedReplyId(sharedKey, envelope, *binding);
    return opened;
}

QString peerEnvelopeHash(const Json& envelope)
{
    Json values = Json::array();
    // The array fixes the order whatever the order of members in the object; changing the list or
    // its order would make existing bindings fail.
    for (const char* key : {"v", "alg", "nonce", "ciphertext", "mac"}) {
        const Json* value = jsonMember(envelope, key);
        values.push_back(value ? *value : Json(nullptr));
    }
    return toBase64(sha256(dumpJson(values)));
}

} // namespace kavo::crypto
