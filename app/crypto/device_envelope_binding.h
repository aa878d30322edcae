// DeviceEnvelopeBinding: the delivery metadata a version 2 device envelope is sealed for.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <optional>

namespace kavo::crypto {

enum class DeviceEnvelopeKind { message, edit };

[[nodiscard]] QString toWire(DeviceEnvelopeKind kind);
[[nodiscard]] std::optional<DeviceEnvelopeKind> deviceEnvelopeKindFromWire(const QString& text);

struct DeviceEnvelopeBinding {
    DeviceEnvelopeKind kind = DeviceEnvelopeKind::message;
    QString messageId;
    QString senderId;
    QString senderEndpoint;
    QString recipientId;
    QString recipientEndpoint;
    // The conversation as the recipient sees it.
    QString peerId;
    // "text", "image", "video" or "file".
    QString type;
    bool burn = false;

    [[nodiscard]] QString senderAddress() const;
    [[nodiscard]] QString recipientAddress() const;
    // Sender address ">" recipient address: the HKDF info of the envelope key.
    [[nodiscard]] QString keyInfo() const;
    // {"v":2,"kind","message_id","sender_id","sender_endpoint","recipient_id","recipient_endpoint","peer_id",
    //  "type","burn"}
    [[nodiscard]] Json toJson() const;
    // DeviceEnvelopeRejected naming the first field that breaks the rules.
    void validate() const;
};

// What an opened device envelope carries.
struct DeviceEnvelopeContent {
    QString body;
    std::optional<QString> replyId;
};

} // namespace kavo::crypto
