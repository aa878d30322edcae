// Wiring of the messaging engine into AppState and the session's tear-down.
#include "messaging/messaging_setup.h"

#include "crypto/crypto_service.h"
#include "messaging/chat_outbox.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_read_state.h"
#include "messaging/send_gate.h"
#include "messaging/text_send.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "session/session_lifecycle.h"
#include "session/session_lifecycle_ports.h"

namespace kavo {
namespace {

// Assembles the messaging engine and the inbox from the services handed in, and adapts the outbox
// to the session's tear-down. The text send needs a progress callback before the outbox exists,
// and the outbox needs the text send, so a link object made first stands between them and is bound
// last. Progress then runs from a send through the link to the outbox, while texts run from the
// outbox to the text send.
class OutboxSession final : public OutboxSessionPort {
public:
    explicit OutboxSession(std::weak_ptr<ChatOutbox> outbox) : outbox_(std::move(outbox)) {}
    QCoro::Task<void> endSession() override
    {
        if (const auto outbox = outbox_.lock()) outbox->endSession(true);
        // The outbox call above is synchronous; this statement is what makes the function a
        // coroutine, so that it can return a task.
        co_return;
    }
    QCoro::Task<void> endSessionKeepingStorage() override
    {
        if (const auto outbox = outbox_.lock()) outbox->endSession(false);
        co_return;
    }

private:
    std::weak_ptr<ChatOutbox> outbox_;
};

} // namespace

void OutboxProgressLink::noteProgress(const std::shared_ptr<SendOperation>& operation) const
{
    // Progress noted before bind, or after the outbox is gone, finds no outbox here and is
    // dropped.
    if (const auto outbox = outbox_.lock()) outbox->noteProgress(operation);
}

std::function<void(const std::shared_ptr<SendOperation>&)> OutboxProgressLink::port(std::shared_ptr<OutboxProgressLink> link)
{
    // The callback owns the link but the link refers weakly to the outbox. A strong reference
    // could close a ring of owners: outbox, sendText, text send, callback, link.
    return [link = std::move(link)](const std::shared_ptr<SendOperation>& operation) { link->noteProgress(operation); };
}

std::shared_ptr<OutboxSessionPort> outboxSessionPort(std::shared_ptr<ChatOutbox> outbox)
{
    return std::make_shared<OutboxSession>(std::move(outbox));
}

Messaging installMessaging(AppState& state, MessagingServices services)
{
    Messaging messaging;
    // A media send made earlier must pass in the gate it uses; otherwise a second gate is made
    // here and the two kinds of send no longer share one.
    messaging.gate = services.gate ? services.gate : std::make_shared<SendGate>(state);

    TextSendServices text;
    text.relay = services.relay;
    text.keys = services.keys;
    text.crypto = services.crypto;
    text.store = services.store;
    text.session = services.session;
    const std::shared_ptr<OutboxProgressLink> progress =
        services.progress ? services.progress : std::make_shared<OutboxProgressLink>();
    text.accepted = OutboxProgressLink::port(progress);
    text.sounds = services.sounds;
    text.callActive = services.callActive;
    text.checkpoint = services.checkpoint;
    // The gate goes in as an object and not as a shared pointer, so its ownership stays with the
    // Messaging struct and the outbox services.
    messaging.textSend = std::make_shared<ContactTextSend>(state, *messaging.gate, std::move(text));

    OutboxServices outbox;
    outbox.store = services.store;
    outbox.cipher = services.crypto;
    outbox.diagnostics = services.diagnostics;
    outbox.gate = messaging.gate;
    const std::shared_ptr<ContactTextSend> textSend = messaging.textSend;
    // Captures the text send by shared pointer, so the closure works even after the Messaging
    // struct has been destroyed.
    outbox.sendText = [textSend](Contact contact, std::shared_ptr<TextSendOperation> operation) {
        return textSend->sendMessage(std::move(contact), std::move(operation));
    };
    outbox.groups = services.groups;
    outbox.media = services.media;
    outbox.imageMetadata = services.imageMetadata;
    outbox.checkpoint = services.checkpoint;
    messaging.outbox = std::make_shared<ChatOutbox>(state, std::move(outbox));

    // Has to follow the making of the outbox and come before the first send, whose progress would
    // otherwise be lost.
    progress->bind(messaging.outbox);
    messaging.sessionPort = outboxSessionPort(messaging.outbox);
    return messaging;
}

Inbox installInbox(AppState& state, InboxServices services)
{
    Inbox inbox;
    // The store is dereferenced, so it must not be null. The ports are used here before they are
    // moved into the receive services below; in the other order the read state would get
    // moved-from ports.
    inbox.readState = std::make_shared<MessageReadState>(state, *services.store, services.ports, services.session);
    InboxReceive::Services receive;
    receive.store = services.store;
    receive.crypto = services.crypto;
    receive.session = services.session;
    receive.keyPins = services.keyPins;
    // A raw pointer without ownership: whoever keeps the sync must keep the read state too. Inbox
    // declares readState before sync, so its own members are released in the right order, sync
    // first.
    receive.readState = inbox.readState.get();
    receive.ports = std::move(services.ports);
    inbox.sync = std::make_shared<InboxSync>(state, std::move(receive));
    return inbox;
}

} // namespace kavo
