// Local envelopes: AES-256-GCM of the UTF-8 text under a fresh nonce.
#include "crypto/local_envelope.h"

#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/sealed_members.h"

namespace kavo::crypto {

QString sealLocalEnvelope(const QByteArray& localKey, const QString& text, const RandomSource& random)
{
    Json envelope = Json::object();
    appendSealedMembers(envelope, localKey, drawRandom(random, gcmNonceBytes), text.toUtf8());
    return dumpJsonText(envelope);
}

QString openLocalEnvelope(const QByteArray& localKey, const QString& envelopeText)
{
    return decodeUtf8Strictly(openSealedMembers(localKey, readSealedMembers(parseJson(envelopeText))));
}

} // namespace kavo::crypto
