// The one-to-one peer envelope, version 1, with its optional reply binding: sealing and opening under
// a shared key that the caller has already agreed.
#pragma once

#include "base/json_fwd.h"
#include "crypto/random_source.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavo::crypto {

// {"v":1,"alg":"X25519-AESGCM","nonce","ciphertext","mac"} and, with a reply id, "reply_v1" last.
// ArgumentError "Invalid reply ID" for an empty reply id or one longer than 256 characters.
[[nodiscard]] QString sealPeerEnvelope(const QByteArray& sharedKey, const QString& plaintext,
                                       const std::optional<QString>& replyId, const RandomSource& random);

struct OpenedPeerEnvelope {
    QString plaintext;
    // Set only when the reply binding checked out; a foreign or damaged binding is dropped silently.
    std::optional<QString> replyId;
};
// The envelope text as a JSON object: FormatError otherwise.
[[nodiscard]] Json parsePeerEnvelope(const QString& envelopeText);
// The same for the envelope's UTF-8 text.
[[nodiscard]] Json parsePeerEnvelopeUtf8(const QByteArray& envelopeText);
[[nodiscard]] OpenedPeerEnvelope openPeerEnvelope(const QByteArray& sharedKey, const Json& envelope);

// SHA-256 (standard base64) of the compact JSON array of the envelope's "v", "alg", "nonce",
// "ciphertext" and "mac" values, a missing one written as null: what a reply binding is tied to.
[[nodiscard]] QString peerEnvelopeHash(const Json& envelope);

} // namespace kavo::crypto
