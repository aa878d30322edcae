// One media send: the encrypted draft made once, the prepare, the upload, the encrypted manifest on the
// direct road or through the relay, and the stored sent message; an accepted send is never sent again.
#include "messaging/media_send.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "messaging/media_completion.h"
#include "messaging/media_names.h"
#include "messaging/media_ports.h"
#include "messaging/media_upload.h"
#include "messaging/outbox_image_preparation.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "messaging/text_send.h"
#include "net/api_client.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "store/local_store.h"

#include <QDir>
#include <QFile>

namespace kavo {
namespace {

// Carries one media operation from a local source file to a stored sent message. Each result
// (draft, prepared id, acceptance, sent message) is left on the shared operation, so a repeated
// attempt continues from there instead of starting over. A queued send goes through the gate to
// sendMediaNow, which checks the recipient, encrypts, prepares, uploads, and posts the encrypted
// manifest directly or through the relay. The service or the session can vanish during a wait, so
// the send re-checks both before it goes on. The draft must exist before the upload, and the
// acceptance before the message is built, because the later steps dereference them.
QString textMember(const Json& reply, const char* key)
{
    const Json* member = jsonMember(reply, key);
    const std::optional<QString> text = member ? jsonString(*member) : std::nullopt;
    return text.value_or(QString());
}

// Voice is recognised by kind and exact MIME type together, so a document sent as audio/mp4 also
// needs a voice-capable recipient and carries is_voice. A file of type audio/mpeg stays a plain
// document.
bool isVoice(const MediaSendOperation& media)
{
    return media.kind == MessageKind::file && media.mime == QStringLiteral("audio/mp4");
}

} // namespace

// state and gate are kept as references, so both must outlive this object.
ContactMediaSend::ContactMediaSend(AppState& state, SendGate& gate, MediaSendServices services)
    : state_(state), gate_(gate), services_(std::move(services))
{
}

ContactMediaSend::~ContactMediaSend() = default;

// Optional: without a completion service, completing and discarding only remove the upload's
// progress file.
void ContactMediaSend::setCompletion(std::shared_ptr<MediaSendCompletion> completion)
{
    completion_ = std::move(completion);
}

void ContactMediaSend::setImagePreparation(std::shared_ptr<OutboxImagePreparation> preparation)
{
    imagePreparation_ = std::move(preparation);
}

QCoro::Task<ChatMessage> ContactMediaSend::sendMedia(Contact contact, std::shared_ptr<MediaSendOperation> operation)
{
    // Run at the send's turn, after the conversation's earlier sends: this object may be gone by then.
    SendFunction send = [this, watch = life_.watch(), contact, operation](std::shared_ptr<const SendAbort> abort) {
        // Throws before any member is used. The watch is the lambda's own copy, so it can still be
        // asked after the service is destroyed.
        checkSenderAlive(watch);
        return sendMediaNow(contact, operation, std::move(abort));
    };
    QCoro::Task<ChatMessage> queued = gate_.serializeSend(contact.id, operation, std::move(send));
    co_return co_await std::move(queued);
}

// Only a reply whose "voice" is the boolean true passes. A missing member, or the string "true",
// leaves the answer at no.
QCoro::Task<void> ContactMediaSend::requireVoiceRecipient(Contact contact)
{
    const ApiClient client = services_.session->sessionApi(state_.session().token);
    const QString path = apiPath({QStringLiteral("contacts"), contact.id, QStringLiteral("capabilities")});
    bool voice = false;
    try {
        const Json reply = co_await client.get(path);
        const Json* member = jsonMember(reply, "voice");
        voice = member && member->is_boolean() && member->get<bool>();
    } catch (const ApiException& refusal) {
        // Other statuses are passed on unchanged, so that a server failure such as 503 is not
        // reported as a recipient who needs an update.
        if (refusal.statusCode() != 404) throw;
    }
    if (!voice) throw ApiException("Voice messages require an updated recipient and server");
}

// Does nothing when a ratio is already there, so repeated calls measure once at most after a
// success. After a wait it touches only locals and the operation, not this object's members, which
// is why it has no life check of its own.
QCoro::Task<void> ContactMediaSend::measureMediaSend(std::shared_ptr<MediaSendOperation> media)
{
    if (!media || media->aspectRatio || !services_.processing) co_return;
    std::optional<double> ratio;
    try {
        if (media->kind == MessageKind::image) {
            ratio = co_await services_.processing->measureImage(media->source);
        } else if (media->kind == MessageKind::video) {
            // Shared because the task is waited on twice: first against the time limit, then
            // joined for its value. If the limit wins, the ratio stays empty and the send goes on
            // without it.
            SharedTask<std::optional<double>> preview(services_.processing->videoAspectRatio(
                media->source, QStringLiteral("pending-") + media->clientMessageId));
            const bool ended = co_await endsWithin(state_.clock(), preview, videoPreviewWait);
            if (ended) ratio = co_await preview.join();
        }
    } catch (const std::exception&) {
        // Measuring is a courtesy: without a ratio the bubble takes its default shape.
        ratio.reset();
    }
    if (ratio) media->aspectRatio = validMediaAspectRatio(*ratio);
}

// Can be called again with the same operation, and what is already on it decides how much is left
// to do. With a draft, encryption is skipped but the prepare is posted again; with an acceptance,
// only the local save remains; with a saved message, only the feedback and the result.
QCoro::Task<ChatMessage> ContactMediaSend::sendMediaNow(Contact contact, std::shared_ptr<MediaSendOperation> media,
                                                        std::shared_ptr<const SendAbort> abort)
{
    if (!isMediaKind(media->kind)) throw ArgumentError("kind: " + toWire(media->kind).toStdString() + " is not media");
    const LifeGuard::Watch watch = life_.watch();
    // Ties the attempt to one session. The client and the draft encryption below use this
    // binding's token, not whichever token the state holds by then, so an account change ends the
    // attempt at the next check.
    const SessionBinding binding = gate_.bindSendSession(media);
    // After every wait: this object first, then the session.
    const auto check = [&] {
        // Has to come first: gate_ is a member and must not be read once this object is gone.
        checkSenderAlive(watch);
        gate_.checkSendSession(binding);
        if (abort) abort->check();
    };
    // Carried out of the handler because C++ forbids co_await inside a catch block, and the
    // session clear at the end has to be awaited.
    std::exception_ptr failure;
    try {
        const ApiClient client = services_.session->sessionApi(binding.token);
        // Accepted in an earlier attempt (also before a restart): only stored, never sent again.
        if (!media->sentMessage && media->accepted) {
            // sentMessageOf dereferences the draft and puts the prepared id into the manifest, so
            // an acceptance without them cannot become a message.
            if (!media->draft || !media->preparedMediaId) throw StateError("Accepted media has no manifest");
            media->sentMessage = sentMessageOf(*media, contact.id);
        }
        // sentMessage means the server took the message, savedLocally that the store has it too.
        // If the save failed in an earlier attempt, only the save is repeated here.
        if (media->sentMessage) {
            if (!media->savedLocally) {
                co_await services_.store->messages().saveMessage(*media->sentMessage);
                check();
                media->savedLocally = true;
                checkpoint("saved", media->clientMessageId);
            }
            playSentFeedback(state_, *media, services_.sounds.get(), services_.callActive);
            co_return ChatMessage(*media->sentMessage);
        }
        // From here on the id and the public key come from this result, not from the contact
        // captured when the send was queued.
        const Contact fresh = co_await services_.keys->contactWithFreshPublicKey(contact);
        check();
        co_await services_.road->requireReachablePeer(fresh.id);
        check();
        // Asked before encryption, so a recipient without voice support costs neither an encrypted
        // file nor an upload.
        if (isVoice(*media)) {
            co_await requireVoiceRecipient(fresh);
            check();
        }
        // One draft serves all attempts. Encrypting again could give other bytes, and upload parts
        // acknowledged earlier would then not belong to the file.
        if (!media->draft) {
            co_await encryptDraft(media, binding.generation, binding.token);
            check();
        }
        const EncryptedMediaDraft draft = *media->draft;
        // A draft kept from an earlier attempt can outlive its file, so the file is looked for
        // before anything is announced to the server.
        if (!QFile::exists(draft.path)) throw ApiException("Media is unavailable");
        // Voice messages fall under this limit too, being of kind file; pictures and videos do
        // not. The limit itself still passes: 52,428,800 bytes are accepted, 52,428,801 are
        // refused.
        if (media->kind == MessageKind::file && draft.attachment.encryptedSize > maxEncryptedDocumentBytes)
            throw ApiException("Encrypted document is too large");

        Json prepare = Json::object();
        prepare["receiver_id"] = fresh.id;
        // The operation's own id, unchanged between attempts; it also names the encrypted file.
        prepare["client_media_id"] = media->clientMediaId;
        prepare["media_type"] = toWire(media->kind);
        if (isVoice(*media)) prepare["is_voice"] = true;
        prepare["encrypted_size"] = draft.attachment.encryptedSize;
        prepare["encrypted_sha256"] = draft.attachment.encryptedSha256;
        const Json prepared = co_await client.post(services_.road->mediaPreparePath(), std::move(prepare));
        check();
        const QString mediaId = textMember(prepared, "media_id");
        // The id becomes a server path and names files: refuse anything that could change either.
        if (!isSafeMediaId(mediaId)) throw FormatError("Prepare reply has no usable media_id");
        // Set before noteProgress stores the entry again: an attempt that later finds only the
        // acceptance needs this id to rebuild the message.
        media->preparedMediaId = mediaId;
        if (services_.noteProgress) services_.noteProgress(media);
        media->preparedToken = binding.token;
        checkpoint("prepared", media->clientMessageId);
        const QString status = textMember(prepared, "status");
        // Lets an attempt that failed after its upload go straight to the manifest when the server
        // already has the file. A reply without a status counts as not uploaded.
        if (status != QStringLiteral("uploaded") && status != QStringLiteral("linked")) {
            co_await upload(client, media, mediaId, prepared);
            check();
        }
        checkpoint("uploaded", media->clientMessageId);

        // The id is known only after the prepare, so it goes into a copy. The stored draft is not
        // changed, and sentMessageOf fills the id in again.
        MediaAttachment manifest = draft.attachment;
        manifest.mediaId = mediaId;
        const QString manifestText = dumpJsonText(manifest.toJson());
        const QString ciphertext = co_await services_.crypto->encryptFor(manifestText, fresh.publicKey);
        check();
        const std::shared_ptr<const RelayPlan> plan = co_await services_.relay->deliveryPlan(fresh.id);
        check();
        Json reply;
        // No plan means the direct road, where the one ciphertext made above is posted. With a
        // plan, the relay gets the manifest text itself and, through primaryCopy, that same
        // ciphertext.
        if (!plan) {
            Json body = Json::object();
            body["receiver_id"] = fresh.id;
            // The same id on both roads and in every attempt. If the reply is lost, no acceptance
            // is recorded and the next attempt posts again under this id.
            body["client_message_id"] = media->clientMessageId;
            body["ciphertext"] = ciphertext;
            body["burn_after_read"] = media->burnAfterRead;
            body["message_type"] = toWire(media->kind);
            body["media_id"] = mediaId;
            if (isVoice(*media)) body["is_voice"] = true;
            reply = co_await client.post(QStringLiteral("/messages/send"), std::move(body));
        } else {
            RelayTextSend request;
            request.body = manifestText;
            request.burnAfterRead = media->burnAfterRead;
            request.clientMessageId = media->clientMessageId;
            request.messageType = toWire(media->kind);
            request.receiverId = fresh.id;
            // Holds its own copy of the ciphertext. A QCoro task starts at once and this body
            // never waits, so the capture is read while the function object still exists.
            request.primaryCopy = [ciphertext]() -> QCoro::Task<QString> { co_return QString(ciphertext); };
            request.mediaId = mediaId;
            request.isVoice = isVoice(*media);
            reply = co_await services_.relay->send(std::move(request), plan);
        }
        const QString messageId = textMember(reply, "message_id");
        // Without an id there is nothing to record as accepted, so the attempt counts as failed
        // even though the post returned.
        if (messageId.isEmpty()) throw FormatError("Send reply has no message_id");
        const Json* sentAt = jsonMember(reply, "sent_at");
        // Kept before anything else can fail: from here on no attempt posts this message again.
        media->accepted = AcceptedSend{messageId, sentAt ? jsonString(*sentAt) : std::nullopt};
        // Gone meanwhile: the next attempt finds the acceptance and only stores the message.
        checkSenderAlive(watch);
        media->sentMessage = sentMessageOf(*media, fresh.id);
        checkpoint("accepted", media->clientMessageId);
        if (services_.noteProgress) services_.noteProgress(media);
        // The full check waits until the acceptance has been noted. Throwing earlier for a changed
        // session or an abort would leave the stored entry without it, and a restart would post
        // the message again.
        check();
        co_await services_.store->messages().saveMessage(*media->sentMessage);
        check();
        media->savedLocally = true;
        checkpoint("saved", media->clientMessageId);
        state_.setStatusText(QString());
        state_.notifyFeatureChange(StateSlice::messages | StateSlice::status);
        playSentFeedback(state_, *media, services_.sounds.get(), services_.callActive);
        co_return ChatMessage(*media->sentMessage);
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters. With this object gone no member may be touched, so the failure leaves as
    // it is. If the session has changed, the gate's error replaces the original one. Only then may
    // the session service act on the failure, and the last line rethrows it if that call returns.
    if (!watch.alive()) std::rethrow_exception(failure);
    gate_.checkSendSession(binding);
    if (services_.session) co_await services_.session->rethrowAfterSessionClear(failure, binding.token);
    std::rethrow_exception(failure);
}

// Takes the caller's generation and token instead of reading the current ones, so a session that
// changed before this call is noticed too. The draft is set only on success; every failure leaves
// the operation without one.
QCoro::Task<void> ContactMediaSend::encryptDraft(std::shared_ptr<MediaSendOperation> media, std::uint64_t generation,
                                                 std::optional<QString> token)
{
    const LifeGuard::Watch watch = life_.watch();
    // Reads state_, so it may run only while this object lives. The abandoned check below asks the
    // watch first and relies on the short circuit of ||.
    const auto sessionChanged = [&] {
        return state_.sessionGeneration().current() != generation || state_.session().token != token;
    };
    // The encrypted file of work that cannot land goes: another account must not find it.
    const auto abandoned = [&] { return !watch.alive() || sessionChanged(); };
    // Comes before encryption because the ratio becomes part of the attachment's description.
    co_await measureMediaSend(media);
    checkSenderAlive(watch);
    if (sessionChanged()) throw SendSessionGone();
    // Checked before the path is built: a separator in the id could lead the target out of the
    // folder.
    if (!isSafeMediaId(media->clientMediaId)) throw ArgumentError("clientMediaId cannot name a file");
    const QDir folder(QDir(documentsFolder()).filePath(QStringLiteral("media_encrypted")));
    if (!QDir().mkpath(folder.path())) throw StateError("Cannot create the encrypted media folder");
    const QString target = folder.filePath(media->clientMediaId + QStringLiteral(".kavo"));
    crypto::EncryptedFileDraft encrypted;
    std::exception_ptr failure;
    try {
        encrypted = co_await services_.cipher->encryptFile(toWire(media->kind), media->source, target);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Removed only when the work is abandoned. Otherwise the operation may come back, and it
        // will encrypt to this same path.
        if (abandoned()) QFile::remove(target);
        std::rethrow_exception(failure);
    }
    // The session can end while the file is being encrypted, so success is checked as well. The
    // target path is a local, which allows the removal even when this object is gone; the two
    // throws then tell the reasons apart.
    if (abandoned()) {
        QFile::remove(target);
        checkSenderAlive(watch);
        throw SendSessionGone();
    }
    crypto::MediaDescription description;
    description.kind = media->kind;
    description.mimeType = media->mime;
    description.originalName = media->name;
    description.durationMs = media->durationMs;
    description.aspect = media->aspectRatio;
    // Set last, when the file is complete and the session confirmed, since a present draft makes
    // later attempts reuse the file.
    media->draft = EncryptedMediaDraft{crypto::mediaAttachmentOf(encrypted, std::move(description)), target};
    checkpoint("encrypted", media->clientMessageId);
    if (services_.noteProgress) services_.noteProgress(media);
}

QCoro::Task<void> ContactMediaSend::upload(ApiClient client, std::shared_ptr<MediaSendOperation> media, QString mediaId,
                                           Json prepareReply)
{
    const QString sidecar = uploadProgressFile(media->draft->path);
    // Progress in memory wins; the file beside the draft is read only when the operation has none,
    // as after a restart. The object is shared and filled in place, so a failed upload leaves its
    // acknowledged parts on the operation.
    if (!media->progress) {
        std::optional<MediaUploadProgress> kept = readUploadProgress(sidecar);
        media->progress = std::make_shared<MediaUploadProgress>(kept.value_or(MediaUploadProgress{}));
    }
    // Captures the path and not this object, so a part acknowledged after the service is gone is
    // still written down.
    UploadProgressChanged changed = [sidecar](const MediaUploadProgress& progress) {
        writeUploadProgress(sidecar, progress);
    };
    QCoro::Task<void> sending = uploadPreparedMedia(client, services_.road->mediaPath(mediaId), media->draft->path,
                                                    std::move(prepareReply), media->progress, std::move(changed));
    co_await std::move(sending);
}

// Requires both an acceptance and a draft; the callers make sure of them.
ChatMessage ContactMediaSend::sentMessageOf(const MediaSendOperation& media, const QString& receiverId) const
{
    // A missing or unreadable server time falls back to the local clock.
    const std::optional<Timestamp> sentTime =
        media.accepted->sentAt ? Timestamp::tryParse(*media.accepted->sentAt) : std::nullopt;
    ChatMessage message(media.accepted->messageId, receiverId, true, QString(), sentTime.value_or(state_.clock().now()),
                        QStringLiteral("sent"), media.burnAfterRead);
    message.kind = media.kind;
    MediaAttachment manifest = media.draft->attachment;
    manifest.mediaId = media.preparedMediaId.value_or(QString());
    manifest.encryptedLocalPath = media.draft->path;
    message.media = std::move(manifest);
    // A source that is going to be deleted is not recorded as the preview, as its path would soon
    // lead nowhere.
    if (!media.deleteSourceWhenDone) message.mediaPreviewPath = media.source;
    return message;
}

QCoro::Task<void> ContactMediaSend::completeMediaSend(std::shared_ptr<MediaSendOperation> media)
{
    // Read before the operation is moved into the completion service below. Only the progress file
    // goes here; the encrypted file is left alone.
    if (media && media->draft) QFile::remove(uploadProgressFile(media->draft->path));
    if (completion_) co_await completion_->completeMediaSend(std::move(media));
}

QCoro::Task<void> ContactMediaSend::discardMediaSend(std::shared_ptr<MediaSendOperation> media)
{
    if (media && media->draft) QFile::remove(uploadProgressFile(media->draft->path));
    if (completion_) co_await completion_->discardMediaSend(std::move(media));
}

// Without a preparation service the answer is true and the entry stays untouched.
QCoro::Task<bool> ContactMediaSend::prepareImage(std::shared_ptr<OutboxEntry> entry)
{
    if (!imagePreparation_) co_return true;
    co_return co_await imagePreparation_->prepareImage(std::move(entry));
}

QString ContactMediaSend::documentsFolder() const
{
    // Tests whether a function is set, not what it returns: an empty path from a set function is
    // used as it is.
    return services_.documentsFolder ? services_.documentsFolder() : state_.folders().documents();
}

void ContactMediaSend::checkpoint(std::string_view step, const QString& clientMessageId) const
{
    // An exception from the observer is not caught here and ends the step that reported.
    if (services_.checkpoint) services_.checkpoint(step, clientMessageId);
}

} // namespace kavo
