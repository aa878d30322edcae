// Recalling a sent message for both sides: the direct or relayed recall, then the local row, its pins,
// caches and counters.
#pragma once

#include "base/life_guard.h"
#include "messaging/message_change_ports.h"

#include <QCoro/QCoroTask>

namespace kavo {

class AppState;
class HistoryClear;

class MessageRecall final {
public:
    // The history clear's pin clean-up runs after the recall; it must outlive this object.
    MessageRecall(AppState& state, MessageChangeServices services, HistoryClear& history);

    // Does nothing for a message that cannot be recalled. A failure that ends the token's session clears
    // it first; every failure passes through.
    QCoro::Task<void> recallMessage(ChatMessage message);

private:
    QCoro::Task<void> recallAndRemove(ChatMessage message, std::optional<QString> token);

    AppState& state_;
    MessageChangeServices services_;
    HistoryClear& history_;
    LifeGuard life_;
};

} // namespace kavo
