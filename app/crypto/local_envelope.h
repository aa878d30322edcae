// The local envelope that seals what the program keeps of a conversation under the local history key.
#pragma once

#include "crypto/random_source.h"

#include <QByteArray>
#include <QString>

namespace kavo::crypto {

// {"nonce","ciphertext","mac"}: no version, no algorithm, no associated data.
[[nodiscard]] QString sealLocalEnvelope(const QByteArray& localKey, const QString& text, const RandomSource& random);
[[nodiscard]] QString openLocalEnvelope(const QByteArray& localKey, const QString& envelopeText);

} // namespace kavo::crypto
