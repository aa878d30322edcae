// DeviceEnvelopeRejected: a relayed copy that must be acknowledged and dropped, never retried.
#pragma once

#include "base/errors.h"

#include <string>

namespace kavo::crypto {

class DeviceEnvelopeRejected final : public KavoError {
public:
    explicit DeviceEnvelopeRejected(std::string code)
        : KavoError("Device envelope rejected: " + code), code_(std::move(code)) {}

    [[nodiscard]] const char* typeName() const noexcept override { return "DeviceEnvelopeRejected"; }
    // The reason: a binding field, an envelope check, or a field of the relayed record.
    [[nodiscard]] const std::string& code() const noexcept { return code_; }

private:
    std::string code_;
};

// Every reason code. The binding's JSON keys double as codes for a plaintext that does not repeat them.
namespace rejection {
// Binding fields ("v", "kind" and "burn" only from opening).
inline constexpr const char* version2 = "v";
inline constexpr const char* kind = "kind";
inline constexpr const char* messageId = "message_id";
inline constexpr const char* senderId = "sender_id";
inline constexpr const char* senderEndpoint = "sender_endpoint";
inline constexpr const char* recipientId = "recipient_id";
inline constexpr const char* recipientEndpoint = "recipient_endpoint";
inline constexpr const char* peerId = "peer_id";
inline constexpr const char* type = "type";
inline constexpr const char* burn = "burn";
// Opening an envelope.
inline constexpr const char* format = "format";
inline constexpr const char* version = "version";
inline constexpr const char* mac = "mac";
inline constexpr const char* body = "body";
inline constexpr const char* replyTo = "reply_to";
// Receiving a relayed copy or edit.
inline constexpr const char* clientMessageId = "client_message_id";
inline constexpr const char* relation = "relation";
inline constexpr const char* receiverId = "receiver_id";
inline constexpr const char* messageType = "message_type";
inline constexpr const char* sentAt = "sent_at";
inline constexpr const char* ciphertext = "ciphertext";
inline constexpr const char* senderKey = "sender_key";
inline constexpr const char* media = "media";
inline constexpr const char* mediaUnavailable = "media_unavailable";
inline constexpr const char* mediaHash = "media_hash";
inline constexpr const char* edit = "edit";
inline constexpr const char* message = "message";
} // namespace rejection

} // namespace kavo::crypto
