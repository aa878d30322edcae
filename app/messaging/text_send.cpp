// One text to a contact: fresh key, one envelope (direct road) or one copy per device (relay), the post,
// the acceptance kept with the operation, the stored sent message and the sent sound.
#include "messaging/text_send.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "messaging/messaging_ports.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "session/session_client.h"

namespace kavo {

ContactTextSend::ContactTextSend(AppState& state, SendGate& gate, TextSendServices services)
    : state_(state), gate_(gate), services_(std::move(services))
{
}

ContactTextSend::~ContactTextSend() = default;

QCoro::Task<ChatMessage> ContactTextSend::sendMessage(Contact contact, std::shared_ptr<TextSendOperation> operation)
{
    // Run at the send's turn, after the conversation's earlier sends: this object may be gone by then.
    SendFunction send = [this, watch = life_.watch(), contact, operation](std::shared_ptr<const SendAbort> abort) {
        checkSenderAlive(watch);
        return sendMessageNow(contact, operation, std::move(abort));
    };
    QCoro::Task<ChatMessage> queued = gate_.serializeSend(contact.id, operation, std::move(send));
    co_return co_await std::move(queued);
}

QCoro::Task<ChatMessage> ContactTextSend::sendMessageNow(Contact contact, std::shared_ptr<TextSendOperation> operation,
                                                         std::shared_ptr<const SendAbort> abort)
{
    const LifeGuard::Watch watch = life_.watch();
    const SessionBinding binding = gate_.bindSendSession(operation);
    const std::uint64_t history = gate_.historyGeneration(contact.id);
    // After every wait: this object first, then the session.
    const auto check = [&] {
        checkSenderAlive(watch);
        gate_.checkSendSession(binding);
        if (abort) abort->check();
    };
    std::exception_ptr failure;
    try {
        if (!operation->accepted) {
            const ApiClient client = services_.session->sessionApi(binding.token);
            const std::shared_ptr<const RelayPlan> plan = co_await services_.relay->deliveryPlan(contact.id);
            check();
            Json reply;
            if (!plan) {
                if (!operation->ciphertext || !operation->receiverId) {
                    const Contact fresh = co_await services_.keys->contactWithFreshPublicKey(contact);
                    check();
                    operation->receiverId = fresh.id;
                    const QString sealed =
                        co_await services_.crypto->encryptReplyFor(operation->body, operation->replyToId, fresh.publicKey);
                    check();
                    operation->ciphertext = sealed;
                }
                Json body = Json::object();
                body["receiver_id"] = *operation->receiverId;
                body["client_message_id"] = operation->clientMessageId;
                body["ciphertext"] = *operation->ciphertext;
                body["burn_after_read"] = operation->burnAfterRead;
                reply = co_await client.post(QStringLiteral("/messages/send"), std::move(body));
            } else {
                const Contact fresh = co_await services_.keys->contactWithFreshPublicKey(contact);
                check();
                operation->receiverId = fresh.id;
                RelayTextSend request;
                request.body = operation->body;
                request.burnAfterRead = operation->burnAfterRead;
                request.clientMessageId = operation->clientMessageId;
                request.messageType = QStringLiteral("text");
                request.receiverId = fresh.id;
                request.replyTo = operation->replyToId;
                crypto::CryptoService* crypto = services_.crypto;
                request.primaryCopy = [crypto, body = operation->body, replyTo = operation->replyToId,
                                       key = fresh.publicKey]() { return crypto->encryptReplyFor(body, replyTo, key); };
                reply = co_await services_.relay->send(std::move(request), plan);
            }
            const Json* messageId = jsonMember(reply, "message_id");
            const std::optional<QString> id = messageId ? jsonString(*messageId) : std::nullopt;
            if (!id || id->isEmpty()) throw FormatError("Send reply has no message_id");
            const Json* sentAt = jsonMember(reply, "sent_at");
            // Kept before anything else can fail: from here on no attempt posts this message again.
            operation->accepted = AcceptedSend{*id, sentAt ? jsonString(*sentAt) : std::nullopt};
            checkSenderAlive(watch);
            if (services_.checkpoint) services_.checkpoint("accepted", operation->clientMessageId);
            if (services_.accepted) services_.accepted(operation);
            check();
        }
        const std::optional<Timestamp> sentTime =
            operation->accepted->sentAt ? Timestamp::tryParse(*operation->accepted->sentAt) : std::nullopt;
        ChatMessage message(operation->accepted->messageId, operation->receiverId.value_or(contact.id), true,
                            operation->body, sentTime.value_or(state_.clock().now()), QStringLiteral("sent"),
                            operation->burnAfterRead, operation->replyToId);
        gate_.checkHistory(contact.id, history);
        co_await services_.store->messages().saveMessage(message);
        checkSenderAlive(watch);
        if (services_.checkpoint) services_.checkpoint("saved", operation->clientMessageId);
        check();
        state_.notifyFeatureChange(StateSlice::messages);
        playSentFeedback(state_, *operation, services_.sounds.get(), services_.callActive);
        co_return message;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) std::rethrow_exception(failure);
    gate_.checkSendSession(binding);
    if (services_.session) co_await services_.session->rethrowAfterSessionClear(failure, binding.token);
    std::rethrow_exception(failure);
}

void playSentFeedback(AppState& state, SendOperation& operation, SoundsPort* sounds,
                      const std::function<bool()>& callActive)
{
    // Marked before any other check: an operation gives at most one sound ever, so a retry of a send
    // whose first attempt was silent (in the background, locked, in a call) stays silent too.
    if (operation.feedbackPlayed) return;
    operation.feedbackPlayed = true;
    if (!sounds || state.disposed() || !state.signedIn() || !state.lock().foreground || state.locked()) return;
    if (callActive && callActive()) return;
    try {
        sounds->playMessageSent();
    } catch (const std::exception&) {
        // The sound is a courtesy; a channel without a native side changes nothing about the send.
    }
}

} // namespace kavo
