// The per-conversation send queue: the sends of one conversation reach the server one after another in
// the order they were handed over, while different conversations send at the same time.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class Clock;
class SendOperation;

// Set when a send ran past its stall limit: the send stops at its next step and lands nothing.
class SendAbort final {
public:
    void abort() { aborted_ = true; }
    [[nodiscard]] bool aborted() const { return aborted_; }
    // Throws ConversationSendStalled once aborted.
    void check() const;

private:
    bool aborted_ = false;
};

using SendFunction = std::function<QCoro::Task<ChatMessage>(std::shared_ptr<const SendAbort>)>;

// Every text send is cut off after this long waiting, and again after this long running.
inline constexpr std::chrono::seconds textSendStallLimit{90};

class ConversationSendQueue final {
public:
    explicit ConversationSendQueue(Clock& clock);
    ~ConversationSendQueue();
    ConversationSendQueue(const ConversationSendQueue&) = delete;
    ConversationSendQueue& operator=(const ConversationSendQueue&) = delete;

    // Queues one send behind the conversation's earlier ones. The same operation handed again while it is
    // queued or running joins it; handed to another conversation it fails with "Send belongs to another
    // conversation". With a stall limit, the wait and the send are each bounded by it (ConversationSendStalled).
    QCoro::Task<ChatMessage> run(QString peer, const SendOperation* operation, SendFunction send,
                                 std::optional<std::chrono::microseconds> stallLimit);

    [[nodiscard]] bool holdsConversation(const QString& peer) const { return tails_.contains(peer); }
    [[nodiscard]] bool isRunning(const SendOperation* operation) const { return running_.contains(operation); }

private:
    struct Running {
        QString peer;
        SharedTask<ChatMessage> result;
        std::uint64_t serial = 0;
    };
    struct Tail {
        SharedTask<void> done;
        std::uint64_t serial = 0;
    };

    // One send's turn. Static: the queue may be gone when the previous send ends, and the send function
    // checks its own owner.
    static QCoro::Task<ChatMessage> body(Clock& clock, SharedTask<void> previous, SendFunction send,
                                         std::optional<std::chrono::microseconds> stallLimit);
    QCoro::Task<void> settle(SharedTask<ChatMessage> result, QString peer, const SendOperation* operation,
                             std::uint64_t serial);

    Clock& clock_;
    std::map<QString, Tail> tails_;
    std::map<const SendOperation*, Running> running_;
    std::uint64_t serials_ = 0;
    LifeGuard life_;
};

} // namespace kavo
