// Deleting messages: on this device only, or a whole conversation for both sides, with the pins that
// pointed at them.
#pragma once

#include "base/life_guard.h"
#include "messaging/message_change_ports.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace kavo {

class AppState;

class HistoryClear final {
public:
    HistoryClear(AppState& state, MessageChangeServices services);

    // Deletes the messages here only; the peer keeps its copies. Empty ids are ignored.
    QCoro::Task<void> deleteLocalMessages(QStringList messageIds);
    QCoro::Task<void> deleteLocalMessage(QString messageId);
    // Deletes the conversation on the server (primary sessions), then here. A refused request changes
    // nothing here; the conversation's queued and running sends land nothing afterwards.
    QCoro::Task<void> clearChatHistory(Contact contact);
    // Removes the stored and shown pins on these messages; with cancelShared the shared-pin withdrawals
    // are sent as well.
    QCoro::Task<void> clearPinForDeleted(QStringList messageIds, bool cancelShared = false);

private:
    AppState& state_;
    MessageChangeServices services_;
    LifeGuard life_;
};

} // namespace kavo
