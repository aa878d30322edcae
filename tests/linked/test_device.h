// A test device with an X25519 key pair (a phone or another computer), and the relay copy such a device
// seals for a linked computer.
#pragma once

#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/device_envelope_cipher.h"

#include <QString>

namespace kavo::test {

struct TestDevice {
    QByteArray privateKey = crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32));
    [[nodiscard]] QString publicKey() const { return toBase64(crypto::x25519PublicKey(privateKey)); }
    [[nodiscard]] QByteArray secretWith(const QString& otherPublicKey) const
    {
        return crypto::x25519SharedSecret(privateKey, fromBase64(otherPublicKey));
    }
};

// Who a copy goes between: the sender and its endpoint, the receiving user and the computer's endpoint
// and public key.
struct CopyRoute {
    QString senderId;
    QString senderEndpoint;
    QString recipientId;
    QString computerEndpoint;
    QString computerKey;
    // "peer" for a copy of a message the sender wrote to the recipient, else the conversation's other user.
    QString relation = QStringLiteral("peer");
    QString otherPeer; // the conversation's peer when the relation is not "peer"
};

// A copy sealed by the device for the computer, as the relay offers it on the sync page: a text, or of
// another message type with its body (a media manifest) and the media id the relay names.
[[nodiscard]] inline Json sealedCopy(const TestDevice& device, const CopyRoute& route, const QString& relayId,
                                     const QString& messageId, const QString& body,
                                     const QString& type = QStringLiteral("text"), const QString& mediaId = {})
{
    const bool peer = route.relation == QLatin1String("peer");
    crypto::DeviceEnvelopeBinding binding;
    binding.messageId = QStringLiteral("c-") + messageId;
    binding.senderId = route.senderId;
    binding.senderEndpoint = route.senderEndpoint;
    binding.recipientId = route.recipientId;
    binding.recipientEndpoint = route.computerEndpoint;
    binding.peerId = peer ? route.senderId : route.otherPeer;
    binding.type = type;
    const QString envelope = crypto::DeviceEnvelopeCipher::sealNow(device.secretWith(route.computerKey), binding, body,
                                                                   std::nullopt, crypto::secureRandomSource());
    Json copy{{"id", relayId.toStdString()},
              {"message_id", messageId.toStdString()},
              {"client_message_id", binding.messageId.toStdString()},
              {"relation", route.relation.toStdString()},
              {"sender_id", route.senderId.toStdString()},
              {"sender_endpoint", route.senderEndpoint.toStdString()},
              {"receiver_id", (peer ? route.recipientId : route.otherPeer).toStdString()},
              {"message_type", type.toStdString()},
              {"sent_at", "2026-01-01T00:00:01Z"},
              {"recipient_endpoint", route.computerEndpoint.toStdString()},
              {"sender_public_key", device.publicKey().toStdString()},
              {"ciphertext", envelope.toStdString()}};
    if (!mediaId.isEmpty()) copy["media_id"] = mediaId.toStdString();
    return copy;
}

} // namespace kavo::test
