// The media send to a group: the file encrypted and uploaded once, the manifest sealed into one copy per
// recipient, and an accepted message only stored on a retry.
#include "groups/groups.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "groups/group_texts.h"
#include "messaging/media_names.h"
#include "messaging/media_send.h"
#include "messaging/media_upload.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "store/local_store.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace kavo {

namespace {

// There is no kind of its own for voice: a file with this MIME type counts as one. The prepare and
// the send request both take their is_voice from here, so they agree.
bool isVoiceMessage(const MediaSendOperation& media)
{
    return media.kind == MessageKind::file && media.mime == QStringLiteral("audio/mp4");
}

// The sent message of an accepted operation, from what its entry keeps: the draft with the inner envelope
// as its group envelope, the server's media id and the acceptance.
ChatMessage acceptedMessage(const MediaSendOperation& media, const QString& peerId, const AcceptedSend& accepted,
                            const Clock& clock)
{
    // Draft and group envelope are dereferenced unchecked; the caller has to make sure both are
    // set. The manifest is a copy, so the operation's own draft stays as it was.
    MediaAttachment manifest = media.draft->attachment;
    manifest.mediaId = media.preparedMediaId.value_or(QString());
    manifest.encryptedLocalPath = media.draft->path;
    // A missing or unreadable server time falls back to the clock's present time.
    const std::optional<Timestamp> sentAt = accepted.sentAt ? Timestamp::tryParse(*accepted.sentAt) : std::nullopt;
    ChatMessage message(accepted.messageId, peerId, true, dumpJsonText(*manifest.groupEnvelope),
                        sentAt.value_or(clock.now()), QStringLiteral("sent"), media.burnAfterRead);
    message.kind = media.kind;
    message.media = std::move(manifest);
    // A source that is deleted when the send is done would leave a dead path, so only a kept one
    // serves as the preview.
    if (!media.deleteSourceWhenDone) message.mediaPreviewPath = media.source;
    return message;
}

QString groupPath(const QString& groupId, const QString& tail)
{
    return QStringLiteral("/groups/") + QString::fromUtf8(QUrl::toPercentEncoding(groupId)) + u'/' + tail;
}

} // namespace

// Puts the real send into the conversation's turn. The closure takes the state as a parameter
// instead of capturing this, and shares the operation so that progress made in the turn stays with
// it.
QCoro::Task<ChatMessage> GroupState::sendGroupMedia(ChatGroup group, std::shared_ptr<MediaSendOperation> operation)
{
    const QString peerId = group.peerId();
    return inSendTurn(peerId, operation, [group, operation](GroupState& self) { return self.sendGroupMediaNow(group, operation); });
}

// The operation carries what earlier attempts achieved: the draft, the media id, the acceptance
// and the stored message. A retry skips the steps whose results are there and repeats the refresh,
// the prepare request and the sealing.
QCoro::Task<ChatMessage> GroupState::sendGroupMediaNow(ChatGroup handed, std::shared_ptr<MediaSendOperation> operation)
{
    if (!services_.media) throw ApiException("Group media sending is not available");
    const std::shared_ptr<SendGate> gate = services_.gate;
    const SessionBinding binding = gate->bindSendSession(operation);
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const std::optional<UserAccount> own = state_.session().user;
    const QString groupId = handed.id;
    // Noted at the start and compared after the waits; a clear in between raises the count and
    // shows that this message belongs to deleted history.
    const std::uint64_t clears = slice_.historyClearsOf(groupId);
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const AppLanguage language = state_.config().language();
    AppState& state = state_;
    // Run after the waits up to the send request, since session, lock and history may have changed
    // during each. The watch is tested before slice_ is read, because that read goes through this
    // object.
    const auto current = [&] {
        gate->checkSendSession(binding);
        if (!watch.alive()) throw QueuedSendInactive();
        // A lock empties the member pins: a send that crossed one stops, and its next attempt reads them
        // back from the cache before it seals anything.
        if (!own || state.locked() || !state.lock().foreground || !state.lockGeneration().is(lockGeneration))
            throw StateError("App locked or account changed");
        if (slice_.historyClearsOf(groupId) != clears) throw HistoryCleared();
    };
    current();
    store::LocalStore* localStore = services_.store;

    // Accepted in an earlier attempt (also before a restart): only stored, never sent again.
    if (!operation->sentMessage && operation->accepted) {
        // acceptedMessage dereferences the draft and its envelope, and without the media id the
        // manifest would point at nothing.
        if (!operation->draft || !operation->preparedMediaId || !operation->draft->attachment.groupEnvelope)
            throw StateError("Accepted media has no manifest");
        operation->sentMessage = acceptedMessage(*operation, groupPeerId(groupId), *operation->accepted, state_.clock());
    }
    if (operation->sentMessage) {
        if (!operation->savedLocally && operation->sentMessage->status != QLatin1String("recalled")) {
            auto storing = localStore->messages().saveMessage(*operation->sentMessage);
            co_await std::move(storing);
            current();
            // Set only once the save has succeeded, so a failed save leaves the next attempt to
            // store the message again.
            operation->savedLocally = true;
        }
        co_return ChatMessage(*operation->sentMessage);
    }

    // The members and their keys are sealed from this fresh list, not from the copy handed in,
    // which may have waited in the queue.
    auto refreshing = refreshGroups(true);
    co_await std::move(refreshing);
    current();
    const std::optional<ChatGroup> found = activeGroup(groupId);
    if (!found) throw StateError(services_.texts->text(language, QStringLiteral("groupUnavailable")).toStdString());
    const ChatGroup group = *found;
    // A send handed in at revision 4 stops when the list says 5, before anything is encrypted or
    // uploaded for a group that has changed.
    if (group.revision != handed.revision)
        throw ApiException(services_.texts->mediaText(language, QStringLiteral("changed")).toStdString(), std::nullopt,
                           std::nullopt, true);

    // The pointers refer to members of the local group, which stays unchanged in this frame until
    // the send ends.
    std::vector<const Json*> recipients;
    for (const FrozenJson& member : group.members)
        if (memberId(*member) != own->id && memberStatus(*member) == QLatin1String("active") && memberReachable(*member))
            recipients.push_back(&*member);
    if (recipients.empty())
        throw ApiException(services_.texts->text(language, QStringLiteral("noRecipients")).toStdString(), std::nullopt,
                           std::nullopt, true);
    // One recipient without media support stops the whole send, before the costly encryption and
    // upload.
    if (!std::all_of(recipients.begin(), recipients.end(), [](const Json* member) { return memberSupportsGroupMedia(*member); }))
        throw ApiException(services_.texts->mediaText(language, QStringLiteral("update")).toStdString(), std::nullopt,
                           std::nullopt, true);

    // Encrypted on the first attempt only; later ones reuse the draft, so size and hash stay the
    // same for the server.
    if (!operation->draft) {
        auto encrypting = services_.media->encryptDraft(operation, binding.generation, binding.token);
        co_await std::move(encrypting);
        current();
    }
    // A copy, since the operation's own draft receives the group envelope further down.
    const EncryptedMediaDraft draft = *operation->draft;
    if (!QFile::exists(draft.path)) throw ApiException("Media is unavailable");

    const ApiClient api = services_.session->sessionApi(token);
    Json prepare = Json::object();
    // One upload serves the whole group, so the own id stands as receiver and group_id names the
    // group.
    prepare["receiver_id"] = own->id.toStdString();
    prepare["group_id"] = group.id.toStdString();
    prepare["group_revision"] = group.revision;
    // Media "m1" for group "g7" at revision 4 becomes "m1:g7:4". A retry at the same revision
    // repeats the id, while a new revision gives another.
    const QString clientMediaId = operation->clientMediaId + u':' + group.id + u':' + QString::number(group.revision);
    prepare["client_media_id"] = clientMediaId.toStdString();
    prepare["media_type"] = toWire(operation->kind).toStdString();
    prepare["encrypted_size"] = draft.attachment.encryptedSize;
    prepare["encrypted_sha256"] = draft.attachment.encryptedSha256.toStdString();
    if (isVoiceMessage(*operation)) prepare["is_voice"] = true;
    auto preparing = services_.session->clearingSession(
        token, [api, prepare] { return api.post(QStringLiteral("/media/prepare"), prepare); });
    const Json prepared = co_await std::move(preparing);
    current();
    const QString mediaId = jsonString(prepared.value("media_id", Json())).value_or(QString());
    // The id becomes a server path and names files: refuse anything that could change either.
    if (!isSafeMediaId(mediaId)) throw FormatError("Prepare reply has no usable media_id");
    // Also true on the first attempt, when no id is set yet; there is then no progress to lose.
    if (operation->preparedMediaId != mediaId) {
        // Another upload on the server: the parts acknowledged for the old one count for nothing.
        operation->progress.reset();
        QFile::remove(uploadProgressFile(draft.path));
    }
    operation->preparedMediaId = mediaId;
    operation->preparedToken = token;
    const QString status = jsonString(prepared.value("status", Json())).value_or(QString());
    // In these two states the server already has the file. A missing status reads as empty and
    // leads to the upload.
    if (status != QLatin1String("uploaded") && status != QLatin1String("linked")) {
        auto uploading = services_.media->upload(api, operation, mediaId, prepared);
        co_await std::move(uploading);
        current();
    }

    MediaAttachment manifest = draft.attachment;
    manifest.mediaId = mediaId;
    manifest.encryptedLocalPath = draft.path;
    // The part that is the same for every member: sealCopies makes the individual copies from it,
    // and it is later kept as the message's group envelope.
    Json inner = Json::object();
    inner["v"] = 1;
    inner["group_id"] = group.id.toStdString();
    inner["message_id"] = operation->clientMessageId.toStdString();
    inner["sender_id"] = own->id.toStdString();
    inner["sender_name"] = own->name().toStdString();
    inner["revision"] = group.revision;
    inner["body"] = "";
    inner["type"] = toWire(operation->kind).toStdString();
    inner["burn_after_read"] = operation->burnAfterRead;

    QStringList held;
    auto sealing = sealCopies(group, inner, manifest.toJson(), own->id, current, &held);
    Json envelopes = co_await std::move(sealing);
    // With no copy sealed, the message would reach nobody, so it is not posted.
    if (envelopes.empty()) throw StateError("Group member key changed");

    Json request = Json::object();
    // The id belongs to the operation, so a retry after a lost answer repeats it instead of naming
    // a new message.
    request["message_id"] = operation->clientMessageId.toStdString();
    request["revision"] = group.revision;
    request["burn_after_read"] = operation->burnAfterRead;
    request["message_type"] = toWire(operation->kind).toStdString();
    request["media_id"] = mediaId.toStdString();
    request["envelopes"] = std::move(envelopes);
    if (isVoiceMessage(*operation)) request["is_voice"] = true;
    const QString path = groupPath(group.id, QStringLiteral("send"));
    auto posting = services_.session->clearingSession(token, [api, path, request] { return api.post(path, request); });
    const Json answer = co_await std::move(posting);
    // current() is left out on purpose from here on: the server has the message, and a lock or a
    // cleared history must not throw before the acceptance is noted.
    gate->checkSendSession(binding);
    if (!watch.alive()) throw QueuedSendInactive();

    const QString messageId = jsonString(answer.value("message_id", Json())).value_or(QString());
    if (messageId.isEmpty()) throw FormatError("Group send answer has no message id");
    const AcceptedSend accepted{messageId, jsonString(answer.value("sent_at", Json()))};
    // The type is tested first because reading a non-boolean value as bool would throw; a missing
    // field counts as false.
    const bool recalled = answer.value("recalled", Json(false)).is_boolean() && answer.value("recalled", false);
    // Has to precede acceptedMessage, which reads the envelope from the operation, both here and
    // on a later store-only attempt.
    operation->draft->attachment.setGroupEnvelope(inner);
    ChatMessage message = acceptedMessage(*operation, group.peerId(), accepted, state_.clock());
    if (recalled) {
        message.status = QStringLiteral("recalled");
    } else {
        // Kept with the entry before anything else can fail: after a restart the message is only stored.
        operation->accepted = accepted;
        if (services_.media->services().noteProgress) services_.media->services().noteProgress(operation);
    }
    operation->sentMessage = message;
    if (!held.isEmpty()) slice_.partialSends[messageId] = held;
    // A message recalled already, or sent into history cleared meanwhile, is not stored.
    if (!recalled && slice_.historyClearsOf(groupId) == clears) {
        auto storing = localStore->messages().saveMessage(message);
        co_await std::move(storing);
        gate->checkSendSession(binding);
        if (!watch.alive()) throw QueuedSendInactive();
        // The clear may have run while the save was waiting and missed this message. A count of 2
        // at the start and 3 now means it is deleted again and returned as recalled.
        if (slice_.historyClearsOf(groupId) != clears) {
            auto removing = localStore->deletions().deleteMessage(message.id);
            co_await std::move(removing);
            message.status = QStringLiteral("recalled");
        } else {
            operation->savedLocally = true;
        }
    }
    // While locked nothing is announced; the message is already in the store or deliberately left
    // out.
    if (!state_.locked()) {
        emit changed();
        state_.notifyFeatureChange(StateSlice::messages);
    }
    if (services_.sentFeedback) services_.sentFeedback(*operation);
    co_return message;
}

} // namespace kavo
