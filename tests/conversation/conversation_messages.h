// Messages of the conversation tests, shared as records.
#pragma once

#include "model/chat_message.h"
#include "store/message_window.h"

#include <QStringList>

#include <memory>

namespace kavo::test {

// Builds chat messages whose times are a fixed start plus an offset in seconds, so every run gives
// equal timestamps, and reads a list's ids back in order for comparing.
inline constexpr std::int64_t kConversationStart = 1'767'225'600'000'000; // 2026-01-01T00:00:00Z

inline store::MessageRecord record(const QString& id, std::int64_t secondsAfterStart, const QString& status = QStringLiteral("sent"),
                                   MessageKind kind = MessageKind::text, bool readOnce = false)
{
    // Offsets become microseconds before they are added: 2 seconds is start + 2,000,000.
    auto message = std::make_shared<ChatMessage>(id, QStringLiteral("peer"), false, QStringLiteral("body ") + id,
                                                 Timestamp::fromMicros(kConversationStart + secondsAfterStart * 1'000'000),
                                                 status, readOnce);
    // The constructor call carries no kind, so it is set here, before the message is handed out as
    // a shared record.
    message->kind = kind;
    return message;
}

// The ids of the messages, in their order.
inline QStringList storedIds(const store::MessageList& messages)
{
    QStringList ids;
    for (const store::MessageRecord& message : messages) ids << message->id;
    return ids;
}

} // namespace kavo::test
