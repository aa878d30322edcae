// The hint of a message push: which message of which conversation a notification announced.
#pragma once

#include "base/timestamp.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace kavo {

// A notice of a new encrypted message that arrived before the message itself.
struct MessagePushHint final {
    static constexpr qsizetype maxMessageIdLength = 256;
    static constexpr qsizetype maxConversationIdLength = 128;

    QString messageId;
    QString conversationId; // a contact id, or "group:" and a group id
    Timestamp receivedAt;   // the local clock when it was read

    // The hint of a notification's data ({"type": "encrypted_message", "message_id", "conversation_id"}),
    // or none for any other shape.
    [[nodiscard]] static std::optional<MessagePushHint> parse(const QVariant& value, Timestamp now);
};

} // namespace kavo
