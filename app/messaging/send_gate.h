// The gate every send of a conversation passes: it binds the operation to its session and to one
// conversation, and queues it behind the conversation's earlier sends.
#pragma once

#include "base/life_guard.h"
#include "messaging/conversation_send_queue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class SendOperation;

// The session an operation was first sent in.
struct SessionBinding final {
    std::uint64_t generation = 0;
    std::optional<QString> token;
};

class SendGate final {
public:
    explicit SendGate(AppState& state);
    ~SendGate();
    SendGate(const SendGate&) = delete;
    SendGate& operator=(const SendGate&) = delete;

    // The operation's binding, made from the current session on first use; "Send session is no longer
    // active" when it belongs to another session.
    SessionBinding bindSendSession(const std::shared_ptr<SendOperation>& operation);
    // Throws SendSessionGone unless token and generation are current.
    void checkSendSession(const SessionBinding& binding) const;
    // The next bind takes the session current then.
    void rebindSendSession(const std::shared_ptr<SendOperation>& operation);

    // Binds, then queues the send; at its turn it runs only when the gate is still there and session, lock
    // and the conversation's history are unchanged. Text sends are bounded by the stall limit, media sends
    // are not.
    QCoro::Task<ChatMessage> serializeSend(QString conversationId, std::shared_ptr<SendOperation> operation,
                                           SendFunction send);

    // The conversation's history was cleared: its queued sends fail with "History cleared" at their turn.
    void noteHistoryCleared(const QString& conversationId);
    // How often the conversation's history was cleared; a send captures it and checks it again before
    // it stores its message, so a clear during the send leaves nothing behind.
    [[nodiscard]] std::uint64_t historyGeneration(const QString& conversationId) const;
    // Throws the state error "History cleared" once the history was cleared after the capture.
    void checkHistory(const QString& conversationId, std::uint64_t captured) const;

    [[nodiscard]] ConversationSendQueue& queue() { return queue_; }

private:
    template <typename Value>
    using WeakTable = std::map<std::weak_ptr<SendOperation>, Value, std::owner_less<std::weak_ptr<SendOperation>>>;

    void prune();

    AppState& state_;
    ConversationSendQueue queue_;
    // Keyed by the operation's identity without keeping it alive.
    WeakTable<SessionBinding> sessions_;
    WeakTable<QString> conversations_;
    std::map<QString, std::uint64_t> clearedHistory_;
    LifeGuard life_;
};

} // namespace kavo
