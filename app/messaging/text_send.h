// The text send to a contact: queued through the send gate, then sealed and posted by the direct road
// of a primary session or the device relay of a linked computer, and stored as a sent message.
#pragma once

#include "base/life_guard.h"
#include "messaging/conversation_send_queue.h"
#include "model/chat_message.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kavo {

class SessionClient;
class ApiClient;
class AppState;
class ContactKeyGate;
class DeliveryRelay;
class SendGate;
class SendOperation;
class SoundsPort;
class TextSendOperation;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

struct TextSendServices {
    std::shared_ptr<DeliveryRelay> relay;
    std::shared_ptr<ContactKeyGate> keys;
    crypto::CryptoService* crypto = nullptr;
    store::LocalStore* store = nullptr;
    // The session's server client and its clear after session errors; must outlive the service.
    SessionClient* session = nullptr;
    std::shared_ptr<SoundsPort> sounds;
    // True while a call is active or an incoming call is pending: no sent sound then.
    std::function<bool()> callActive;
    // The server accepted the operation (its `accepted` is set): the outbox stores that at once.
    std::function<void(const std::shared_ptr<SendOperation>&)> accepted;
    // Observes the durable steps of a send ("accepted", "saved"), for tracing and the crash tests.
    std::function<void(std::string_view step, const QString& clientMessageId)> checkpoint;
};

// Plays the sent sound once per operation, only for a signed-in, unlocked app in front and outside calls.
void playSentFeedback(AppState& state, SendOperation& operation, SoundsPort* sounds,
                      const std::function<bool()>& callActive);

class ContactTextSend final {
public:
    ContactTextSend(AppState& state, SendGate& gate, TextSendServices services);
    ~ContactTextSend();
    ContactTextSend(const ContactTextSend&) = delete;
    ContactTextSend& operator=(const ContactTextSend&) = delete;

    // Queues the send in the contact's conversation; the sent message.
    QCoro::Task<ChatMessage> sendMessage(Contact contact, std::shared_ptr<TextSendOperation> operation);
    // One attempt. Once the server accepted the operation, a later attempt only stores the message.
    QCoro::Task<ChatMessage> sendMessageNow(Contact contact, std::shared_ptr<TextSendOperation> operation,
                                            std::shared_ptr<const SendAbort> abort);

    [[nodiscard]] TextSendServices& services() { return services_; }

private:
    AppState& state_;
    SendGate& gate_;
    TextSendServices services_;
    LifeGuard life_;
};

} // namespace kavo
