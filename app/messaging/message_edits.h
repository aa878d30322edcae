// Editing the text of a sent message: sealed again for the peer, posted directly or through the device
// relay, and applied to the stored row.
#pragma once

#include "base/life_guard.h"
#include "messaging/message_change_ports.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

class AppState;

class MessageEdits final {
public:
    // The longest text an edit takes, in UTF-16 code units before trimming.
    static constexpr qsizetype maxEditLength = 4000;

    MessageEdits(AppState& state, MessageChangeServices services);

    // The edited message (trimmed body, edit time and version). StateError "Message cannot be edited",
    // "Message is no longer available locally" (the server took the edit, the row no longer matches) or
    // SendSessionGone; server and transport failures pass through.
    QCoro::Task<ChatMessage> editTextMessage(ChatMessage message, QString text);

private:
    AppState& state_;
    MessageChangeServices services_;
    LifeGuard life_;
};

} // namespace kavo
