// What a relayed send seals: the plan's two directories, one target per device, and the requests.
#pragma once

#include "crypto/device_envelope_binding.h"
#include "linked/device_directory.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavo {

struct DeliveryPlan {
    DeviceDirectory me;
    DeviceDirectory peer;
};

struct DeviceEnvelopeTarget {
    QString owner; // "peer" or "self"
    QString userId;
    QString endpoint;
    QString publicKey;
};

// The peer's endpoints in order ("p" included), then the own ones without this device and without "p"
// unless the own directory says multi device.
[[nodiscard]] QList<DeviceEnvelopeTarget> deviceEnvelopeTargets(const DeviceDirectory& me,
                                                                const DeviceDirectory& peer, const QString& endpoint);
// A linked computer always relays; a primary device when either side has a computer.
[[nodiscard]] bool deviceDeliveryNeeded(const DeviceDirectory& me, const DeviceDirectory& peer,
                                        const QString& endpoint);

// One outgoing message as the messaging engine hands it over.
struct RelayedMessage {
    QString body; // the text, or the media manifest JSON
    bool burnAfterRead = false;
    QString clientMessageId;
    QString messageType; // "text", "image", "video" or "file"
    QString receiverId;
    std::optional<QString> replyTo;
    std::optional<QString> mediaId;
    bool isVoice = false;
};

// The part of one sealing that stays the same across the attempts of a send or edit.
struct SealRequest {
    QString body;
    bool burn = false;
    crypto::DeviceEnvelopeKind kind = crypto::DeviceEnvelopeKind::message;
    QString messageId;
    std::optional<QString> replyTo;
    QString type;
};

} // namespace kavo
