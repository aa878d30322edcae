// Relayed send, edit and recall: one sealed copy per device of both users, resealed when the relay
// reports that the directories changed.
#include "linked/linked_device_relay.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "linked/linked_device_context.h"
#include "linked/linked_device_directories.h"
#include "model/chat_message.h"
#include "net/api_client.h"
#include "session/app_state.h"

namespace kavo {
namespace {

// Seals a message or an edit once per target device and posts the copies together with the
// directory versions they were sealed for. deliveryPlan yields both users' directories, and send
// and edit take that plan, build the plain request fields and pass a sealing callback to
// postSealed, which runs the attempts and reaches sealCopies through the callback. When the relay
// refuses with directory_changed, the plan is rebuilt from the shared directory cache and every
// copy is sealed again, up to this limit. A recall carries no copies and is posted directly.
constexpr int kMaxAttempts = 3;

const char* const kNotContact = "Receiver is not a contact";

ApiException peerUpdateRequired()
{
    return ApiException("peer_update_required", 409);
}

} // namespace

LinkedDeviceRelay::LinkedDeviceRelay(LinkedDeviceContext& context, LinkedDeviceDirectories& directories)
    : context_(context), directories_(directories)
{
}

// An empty result means that nobody is signed in, the context is inactive or deviceDeliveryNeeded
// finds no need. A directory still absent after ensureDirectories throws instead, so it can't be
// mistaken for "no devices involved".
QCoro::Task<std::optional<DeliveryPlan>> LinkedDeviceRelay::deliveryPlan(QString peerId)
{
    const std::optional<QString> me = context_.signedInUserId();
    if (!me || !context_.active()) co_return std::optional<DeliveryPlan>();
    const QStringList users{peerId};
    co_await directories_.ensureDirectories(users);
    const DeviceDirectory* own = directories_.cache().find(*me);
    const DeviceDirectory* peer = directories_.cache().find(peerId);
    if (!own || !peer) throw ApiException(kNotContact);
    if (!deviceDeliveryNeeded(*own, *peer, context_.endpoint())) co_return std::optional<DeliveryPlan>();
    co_return std::optional<DeliveryPlan>(DeliveryPlan{*own, *peer});
}

QCoro::Task<bool> LinkedDeviceRelay::involvesDevices(QString peerId)
{
    const std::optional<DeliveryPlan> plan = co_await deliveryPlan(peerId);
    co_return plan.has_value();
}

QCoro::Task<void> LinkedDeviceRelay::requireReachablePeer(QString peerId)
{
    if (!context_.active()) co_return;
    const DeviceDirectory* cached = directories_.cache().find(peerId);
    // A cached "not multi-device" may be outdated, so it is fetched afresh before the peer is
    // refused; a cached "yes" is accepted as it is.
    const bool force = cached && !cached->multiDevice;
    const QStringList users{peerId};
    co_await directories_.ensureDirectories(users, force);
    const DeviceDirectory* peer = directories_.cache().find(peerId);
    if (!peer) throw ApiException(kNotContact);
    if (!peer->multiDevice) throw peerUpdateRequired();
}

QCoro::Task<Json> LinkedDeviceRelay::send(RelayedMessage message, PrimaryCopy primaryCopy, DeliveryPlan plan)
{
    Json body = Json::object();
    body["receiver_id"] = message.receiverId.toStdString();
    body["client_message_id"] = message.clientMessageId.toStdString();
    body["message_type"] = message.messageType.toStdString();
    if (message.mediaId) body["media_id"] = message.mediaId->toStdString();
    if (message.isVoice) body["is_voice"] = true;
    body["burn_after_read"] = message.burnAfterRead;
    SealRequest seal{message.body, message.burnAfterRead, crypto::DeviceEnvelopeKind::message,
                     message.clientMessageId, message.replyTo, message.messageType};
    // The lambda only starts sealCopies, whose by-value parameters live in that coroutine's own
    // frame. The plan is an argument, not a capture, because postSealed may replace it between
    // attempts.
    auto sealing = [this, seal, primaryCopy](DeliveryPlan current) { return sealCopies(seal, current, primaryCopy); };
    co_return co_await postSealed(std::move(body), QStringLiteral("/devices/messages/send"), message.receiverId,
                                  std::move(plan), sealing);
}

QCoro::Task<Json> LinkedDeviceRelay::edit(QString newText, ChatMessage message, PrimaryCopy primaryCopy,
                                          DeliveryPlan plan)
{
    Json body = Json::object();
    body["message_id"] = message.id.toStdString();
    body["peer_id"] = message.peerId.toStdString();
    // An edit is bound to the id of the message it changes, where send binds the client's message
    // id.
    SealRequest seal{newText, message.burnAfterRead, crypto::DeviceEnvelopeKind::edit, message.id,
                     message.replyToId(), QStringLiteral("text")};
    auto sealing = [this, seal, primaryCopy](DeliveryPlan current) { return sealCopies(seal, current, primaryCopy); };
    co_return co_await postSealed(std::move(body), QStringLiteral("/devices/messages/edit"), message.peerId,
                                  std::move(plan), sealing);
}

// With nothing sealed there are no directory versions to send and no retry: a refusal goes
// straight to the caller.
QCoro::Task<Json> LinkedDeviceRelay::recall(ChatMessage message)
{
    Json body = Json::object();
    body["message_id"] = message.id.toStdString();
    body["peer_id"] = message.peerId.toStdString();
    const ApiClient client = context_.api(context_.state.session().token);
    co_return co_await client.post(QStringLiteral("/devices/messages/recall"), std::move(body));
}

QCoro::Task<Json> LinkedDeviceRelay::postSealed(Json body, QString path, QString peerId, DeliveryPlan plan,
                                                std::function<QCoro::Task<Json>(DeliveryPlan)> seal)
{
    // The token is read once, so all attempts belong to the session that started the send, and a
    // change of session during a wait is noticed.
    const std::optional<QString> token = context_.state.session().token;
    const LifeGuard::Watch watch = life_.watch();
    // Object life is tested first: context_ is a member and must not be touched once this object
    // is gone. Call this after a wait, before using members again.
    const auto sessionGone = [&] { return !watch.alive() || !context_.live(token); };
    DeliveryPlan current = std::move(plan);
    for (int attempt = 0;; ++attempt) {
        if (context_.active() && !current.peer.multiDevice) {
            // The forced fetch happens only on the first attempt; a later plan was already rebuilt
            // after a refusal, so a peer still without multi-device is refused at once.
            if (attempt == 0) {
                const QStringList users{peerId};
                co_await directories_.ensureDirectories(users, true);
                if (sessionGone()) throw SendSessionGone();
                if (const DeviceDirectory* own = directories_.cache().find(current.me.userId)) current.me = *own;
                if (const DeviceDirectory* peer = directories_.cache().find(peerId)) current.peer = *peer;
            }
            if (!current.peer.multiDevice) throw peerUpdateRequired();
        }
        const Json envelopes = co_await seal(current);
        if (sessionGone()) throw SendSessionGone();
        // The body is copied because each attempt moves its request into the post, and a retry
        // needs the plain fields again.
        Json request = body;
        Json versions = Json::object();
        // The versions come from the same plan as the envelopes, so the relay can compare them
        // with the directories the copies were made for.
        versions[current.me.userId.toStdString()] = current.me.version.toStdString();
        versions[current.peer.userId.toStdString()] = current.peer.version.toStdString();
        request["directory_versions"] = versions;
        request["envelopes"] = envelopes;
        // C++ forbids co_await inside a catch handler, so the refusal is kept here and the fetch
        // waits until after the handler.
        std::exception_ptr failure;
        bool bothListed = false;
        try {
            const ApiClient client = context_.api(token);
            const Json reply = co_await client.post(path, std::move(request));
            co_return reply;
        } catch (const ApiException& refusal) {
            // With a limit of 3, attempts 0 and 1 may be followed by another; at attempt 2, 2 + 1
            // reaches the limit and the refusal is passed on.
            if (refusal.message() != "directory_changed" || attempt + 1 >= kMaxAttempts || sessionGone()) throw;
            failure = std::current_exception();
            const Json* details = refusal.details();
            const Json* listed = details ? jsonMember(*details, "directories") : nullptr;
            const QMap<QString, DeviceDirectory> fresh =
                DeviceDirectory::parseAll(listed ? *listed : Json(), context_.state.clock().now());
            // The refusal may carry the new directories itself; a separate fetch is needed only if
            // either user is missing from them.
            bothListed = fresh.contains(current.me.userId) && fresh.contains(peerId);
            directories_.storeDirectories(fresh);
        }
        if (!bothListed) {
            const QStringList users{peerId};
            co_await directories_.ensureDirectories(users, true);
            if (sessionGone()) throw SendSessionGone();
        }
        const DeviceDirectory* own = directories_.cache().find(current.me.userId);
        const DeviceDirectory* peer = directories_.cache().find(peerId);
        // Without both directories no new plan can be made, so the caller gets the relay's
        // original refusal.
        if (!own || !peer) std::rethrow_exception(failure);
        current = DeliveryPlan{*own, *peer};
    }
}

QCoro::Task<Json> LinkedDeviceRelay::sealCopies(SealRequest request, DeliveryPlan plan, PrimaryCopy primaryCopy)
{
    const QString own = context_.endpoint();
    const QList<DeviceEnvelopeTarget> targets = deviceEnvelopeTargets(plan.me, plan.peer, own);
    // Keys are checked for all targets before any sealing, so a missing one fails the send before
    // primaryCopy runs. The peer's primary device is exempt, as its copy comes from that callback.
    for (const DeviceEnvelopeTarget& target : targets) {
        const bool primaryOfPeer = target.owner == QLatin1String("peer") && target.endpoint == QLatin1String("p");
        if (!primaryOfPeer && target.publicKey.isEmpty()) throw ApiException("User key is unavailable", 409);
    }
    Json envelopes = Json::array();
    for (const DeviceEnvelopeTarget& target : targets) {
        QString ciphertext;
        if (target.owner == QLatin1String("peer") && target.endpoint == QLatin1String("p")) {
            ciphertext = co_await primaryCopy();
        } else {
            crypto::DeviceEnvelopeBinding binding;
            binding.kind = request.kind;
            binding.messageId = request.messageId;
            binding.senderId = plan.me.userId;
            binding.senderEndpoint = own;
            binding.recipientId = target.userId;
            binding.recipientEndpoint = target.endpoint;
            // The peer is named from the recipient's side of the conversation. If A writes to B,
            // B's linked device gets A here, while A's own other device gets B.
            binding.peerId = target.owner == QLatin1String("peer") ? plan.me.userId : plan.peer.userId;
            binding.type = request.type;
            binding.burn = request.burn;
            ciphertext =
                co_await context_.crypto.sealDeviceEnvelope(binding, request.body, target.publicKey, request.replyTo);
        }
        Json entry = Json::object();
        entry["endpoint"] = target.endpoint.toStdString();
        entry["owner"] = target.owner.toStdString();
        entry["ciphertext"] = ciphertext.toStdString();
        envelopes.push_back(std::move(entry));
    }
    co_return envelopes;
}

} // namespace kavo
