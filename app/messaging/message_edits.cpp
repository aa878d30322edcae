// The text edit of a sent message: the checks, the fresh key, the new envelope, the direct or relayed
// post and the stored edit, with the send session checked after every wait.
#include "messaging/message_edits.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "messaging/messaging_ports.h"
#include "messaging/send_gate.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "session/session_client.h"

#include <limits>

namespace kavo {
namespace {

struct EditReply {
    Timestamp editedAt;
    int version = 0;
};

EditReply readEditReply(const Json& reply)
{
    const Json* editedAt = jsonMember(reply, "edited_at");
    const std::optional<QString> editedText = editedAt ? jsonString(*editedAt) : std::nullopt;
    const std::optional<Timestamp> time = editedText ? Timestamp::tryParse(*editedText) : std::nullopt;
    const Json* version = jsonMember(reply, "version");
    const std::optional<std::int64_t> number = version ? jsonInt64(*version) : std::nullopt;
    // The version orders edits in the store: a missing or absurd one would overwrite or block later edits.
    if (!time || !number || *number <= 0 || *number > std::numeric_limits<int>::max())
        throw FormatError("Edit reply is malformed");
    return EditReply{*time, int(*number)};
}

} // namespace

MessageEdits::MessageEdits(AppState& state, MessageChangeServices services)
    : state_(state), services_(std::move(services))
{
}

QCoro::Task<ChatMessage> MessageEdits::editTextMessage(ChatMessage message, QString text)
{
    const QString trimmed = text.trimmed();
    if (!message.canEdit(state_.clock().now()) || trimmed.isEmpty() || text.size() > maxEditLength)
        throw StateError("Message cannot be edited");

    // Asked after every wait before anything of this object is touched: it may have ended meanwhile.
    const GenerationGuard owner(life_, state_.sessionGeneration());
    const SessionBinding session{state_.sessionGeneration().current(), state_.session().token};
    const auto checkSession = [this, &owner, &session] {
        if (!owner.current()) throw SendSessionGone();
        services_.gate->checkSendSession(session);
    };
    std::optional<Contact> known;
    for (const Contact& contact : state_.contacts().contacts)
        if (contact.id == message.peerId) known = contact;
    if (!known) throw StateError("Contact is not available");
    const Contact contact = co_await services_.keys->contactWithFreshPublicKey(*known);
    checkSession();

    const QString ciphertext = co_await services_.crypto->encryptReplyFor(trimmed, message.replyToId(), contact.publicKey);
    checkSession();
    const std::shared_ptr<const RelayPlan> plan = co_await services_.relay->deliveryPlan(message.peerId);
    checkSession();

    Json reply;
    if (!plan) {
        Json body = Json::object();
        body["message_id"] = message.id;
        body["peer_id"] = message.peerId;
        body["ciphertext"] = ciphertext;
        const ApiClient client = services_.session->sessionApi(session.token);
        reply = co_await client.post(QStringLiteral("/messages/edit"), std::move(body));
    } else {
        RelayEdit request{trimmed, message, [ciphertext]() -> QCoro::Task<QString> { co_return QString(ciphertext); }};
        reply = co_await services_.changes->edit(std::move(request), plan);
    }
    checkSession();
    const EditReply edit = readEditReply(reply);

    ChatMessage edited = message;
    edited.setBody(trimmed);
    edited.editedAt = edit.editedAt;
    edited.editVersion = edit.version;
    const bool applied = co_await services_.store->messages().applyTextEdit(edited.wireBody(), edit.editedAt, message.fromMe,
                                                                message.id, message.peerId, edit.version);
    if (!applied) throw StateError("Message is no longer available locally");
    // The stored row is edited; listeners are told only while this object and its session last.
    if (owner.current()) state_.notifyFeatureChange(StateSlice::messages);
    co_return edited;
}

} // namespace kavo
