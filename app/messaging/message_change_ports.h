// What edits, recalls and deletions of stored messages ask of their neighbours: the relayed edit and
// recall of a linked computer, the caches and counters a removed message leaves behind, and the
// conversation pins. Each is a narrow port its own subsystem fills in; tests use fakes.
#pragma once

#include "base/json_fwd.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class SessionClient;
class ApiClient;
class ContactKeyGate;
class DeliveryRelay;
class RelayPlan;
class SendGate;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

struct RelayEdit final {
    QString newText;
    ChatMessage message;
    // The copy for the peer's primary device: the one-to-one envelope already sealed for the edit.
    std::function<QCoro::Task<QString>()> primaryCopy;
};

// The device relay's edit and recall; the plan comes from DeliveryRelay::deliveryPlan.
class MessageChangeRelay {
public:
    virtual ~MessageChangeRelay() = default;
    // Posts the sealed edit copies; the server's reply with "edited_at" and "version".
    virtual QCoro::Task<Json> edit(RelayEdit request, std::shared_ptr<const RelayPlan> plan) = 0;
    virtual QCoro::Task<void> recall(ChatMessage message) = 0;
};

// What a message that left the store leaves behind elsewhere.
class MessageChangeEffects {
public:
    virtual ~MessageChangeEffects() = default;
    // Drops the media caches and loads in flight of these messages.
    virtual void invalidateMedia(const QStringList& messageIds) = 0;
    // The same for the conversation's messages waiting in the media prefetch queue.
    virtual void invalidateQueuedMedia(const QString& conversationId) = 0;
    virtual void forgetReadDeadlines(const QStringList& messageIds) = 0;
    // Reloads the message hints without notifying.
    virtual QCoro::Task<void> reloadHints() = 0;
    // Queues the unread badge synchronisation, reporting these messages as read.
    virtual void syncBadge(const QStringList& readMessageIds) = 0;
};

// The conversation pins as the app state shows them, and their shared half on the server.
class ConversationPinsPort {
public:
    virtual ~ConversationPinsPort() = default;
    [[nodiscard]] virtual bool sharedPinsLoaded() const = 0;
    [[nodiscard]] virtual std::optional<QString> pinnedMessage(const QString& conversationId) const = 0;
    // Removes every shown pin on one of these messages.
    virtual void forgetPinsOn(const QSet<QString>& messageIds) = 0;
    // Sends the pending shared-pin withdrawals (not awaited by callers).
    virtual void flushSharedPinCleanup() = 0;
    // Pins (or with none unpins) the message for both sides; first locally, then on the server.
    virtual QCoro::Task<void> updateSharedMessagePin(QString conversationId, std::optional<QString> messageId) = 0;
};

// Everything the edit, recall and deletion operations work through.
struct MessageChangeServices {
    std::shared_ptr<DeliveryRelay> relay;
    std::shared_ptr<MessageChangeRelay> changes;
    std::shared_ptr<ContactKeyGate> keys;
    crypto::CryptoService* crypto = nullptr;
    store::LocalStore* store = nullptr;
    // The send gate keeps the conversations' clear-history generations.
    std::shared_ptr<SendGate> gate;
    // The session's server client and its clear after session errors; must outlive the service.
    SessionClient* session = nullptr;
    std::shared_ptr<MessageChangeEffects> effects;
    std::shared_ptr<ConversationPinsPort> pins;
    // The outbox drops the conversation's queued sends.
    std::function<QCoro::Task<void>(QString conversationId)> discardConversation;
};

} // namespace kavo
