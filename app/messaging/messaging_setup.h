// The messaging engine's assembly: the send gate, the text send and the outbox made for one AppState, the
// outbox's end of a session for its tear-down, and the inbox (read state and synchronisation loop). The
// messaging module puts them together with the rest of its services.
#pragma once

#include "messaging/inbox_ports.h"

#include <QString>

#include <functional>
#include <memory>
#include <string_view>

namespace kavo {

class AppState;
class ChatOutbox;
class ContactKeyGate;
class ContactKeyPins;
class InboxSync;
class MessageReadState;
class ContactTextSend;
class DeliveryRelay;
class GroupSendPort;
class ImageMetadataPort;
class OutboxMediaPort;
class OutboxSessionPort;
class SendDiagnostics;
class SendGate;
class SessionClient;
class SessionLifecycle;
class SoundsPort;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

class SendOperation;

// The outbox as the sends made before it reach it: the progress they note goes to it once it is bound.
class OutboxProgressLink final {
public:
    void bind(std::weak_ptr<ChatOutbox> outbox) { outbox_ = std::move(outbox); }
    void noteProgress(const std::shared_ptr<SendOperation>& operation) const;
    // The link as a send's progress callback; it holds the link.
    [[nodiscard]] static std::function<void(const std::shared_ptr<SendOperation>&)> port(std::shared_ptr<OutboxProgressLink> link);

private:
    std::weak_ptr<ChatOutbox> outbox_;
};

struct MessagingServices {
    store::LocalStore* store = nullptr;
    crypto::CryptoService* crypto = nullptr;
    SendDiagnostics* diagnostics = nullptr;
    // The session's clients and its clear after session errors; must outlive the messaging engine.
    SessionClient* session = nullptr;
    // The send gate, when the media send made before the engine shares it; made here when none.
    std::shared_ptr<SendGate> gate;
    std::shared_ptr<DeliveryRelay> relay;
    std::shared_ptr<ContactKeyGate> keys;
    std::shared_ptr<GroupSendPort> groups;
    std::shared_ptr<OutboxMediaPort> media;
    // Bound to the outbox once it is made; made here when none.
    std::shared_ptr<OutboxProgressLink> progress;
    std::shared_ptr<ImageMetadataPort> imageMetadata;
    std::shared_ptr<SoundsPort> sounds;
    std::function<bool()> callActive;
    // Observes the durable steps of a send ("row-committed", "accepted", "saved", "before-delete"),
    // with the entry's key or the client message id: tracing and the crash tests.
    std::function<void(std::string_view step, const QString& id)> checkpoint;
};

struct Messaging {
    std::shared_ptr<SendGate> gate;
    std::shared_ptr<ContactTextSend> textSend;
    std::shared_ptr<ChatOutbox> outbox;
    // For SessionLifecyclePorts::outbox.
    std::shared_ptr<OutboxSessionPort> sessionPort;
};

// Makes the engine: the gate, the text send and the outbox, bound to the progress link.
[[nodiscard]] Messaging installMessaging(AppState& state, MessagingServices services);

struct InboxServices {
    store::LocalStore* store = nullptr;
    crypto::CryptoService* crypto = nullptr;
    // Must outlive the inbox, like the key pins.
    SessionLifecycle* session = nullptr;
    ContactKeyPins* keyPins = nullptr;
    InboxPorts ports;
};

struct Inbox {
    std::shared_ptr<MessageReadState> readState;
    std::shared_ptr<InboxSync> sync;
};

// Makes the read state and the synchronisation loop.
[[nodiscard]] Inbox installInbox(AppState& state, InboxServices services);

// The outbox's end of a session (sign-out, session errors; the wipe keeps the table for itself).
[[nodiscard]] std::shared_ptr<OutboxSessionPort> outboxSessionPort(std::shared_ptr<ChatOutbox> outbox);

} // namespace kavo
