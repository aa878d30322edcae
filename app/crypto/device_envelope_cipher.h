// DeviceEnvelopeCipher: seals and opens version 2 device envelopes, one direction between two endpoints.
#pragma once

#include "crypto/device_envelope_binding.h"
#include "crypto/random_source.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo::crypto {

class DeviceEnvelopeCipher final {
public:
    // The raw X25519 shared secret with a public key text (the crypto service's cached agreement).
    using SharedSecretSource = std::function<QCoro::Task<QByteArray>(QString publicKey)>;

    explicit DeviceEnvelopeCipher(SharedSecretSource sharedSecret, RandomSource random = secureRandomSource());

    // publicKey: the recipient device's key. DeviceEnvelopeRejected for an invalid binding, ArgumentError
    // "Invalid reply ID"; an unusable public key fails with the key agreement's own error.
    [[nodiscard]] QCoro::Task<QString> seal(DeviceEnvelopeBinding binding, QString body, QString publicKey,
                                            std::optional<QString> replyTo) const;
    // publicKey: the sending device's key. Every check of format and binding ends in DeviceEnvelopeRejected.
    [[nodiscard]] QCoro::Task<DeviceEnvelopeContent> open(QString envelope, DeviceEnvelopeBinding binding,
                                                          QString publicKey) const;
    // HKDF-SHA256 of the shared secret, salted with the format's label, with the binding's key info.
    [[nodiscard]] QCoro::Task<QByteArray> deriveKey(QByteArray sharedSecret, DeviceEnvelopeBinding binding) const;

    // The synchronous forms of the steps above, given the shared secret.
    [[nodiscard]] static QByteArray deriveKeyNow(const QByteArray& sharedSecret, const DeviceEnvelopeBinding& binding);
    [[nodiscard]] static QString sealNow(const QByteArray& sharedSecret, const DeviceEnvelopeBinding& binding,
                                         const QString& body, const std::optional<QString>& replyTo,
                                         const RandomSource& random);
    [[nodiscard]] static DeviceEnvelopeContent openNow(const QByteArray& sharedSecret, const QString& envelope,
                                                       const DeviceEnvelopeBinding& binding);

private:
    const SharedSecretSource sharedSecret_;
    const RandomSource random_;
};

} // namespace kavo::crypto
