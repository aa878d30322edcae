/*
 * Runs the attachments of a conversation with one contact: it opens the attachment panel, acts on
 * the choice, and turns picked, photographed or shared files into media sends. pickAndSendMedia
 * frames a round: it sets busy, awaits mediaRound and then deletes files that were not handed
 * over. mediaRound goes from picking through preparing and preview to queuing, and records its
 * progress in a ChatMediaRound both can see. The right to compose can lapse on the way, so rounds
 * wait on a shared waiter that completeComposerAccess releases.
 */
#include "conversation/direct_attachments.h"

#include "base/async.h"
#include "base/errors.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "conversation/composer_access_waiter.h"
#include "conversation/conversation_neighbours.h"
#include "home/profile_media_panel.h"
#include "linked/linked_device_strings.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_media_draft.h"
#include "media/external_media_access.h"
#include "media/external_share_files.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "net/linked_device_claims.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavo {

// What one media round owns until it hands its drafts over.
struct ChatMediaRound {
    // Grows file by file during preparation, so a failure halfway leaves the earlier drafts here
    // for the cleanup.
    QList<ChatMediaDraft> drafts;
    // Set as soon as the camera returns, before a draft exists, so the photo can be deleted even
    // when the round ends before preparing it.
    std::optional<QString> cameraPhoto;
    // Set just before the operations go to the page's sendMedia; from then on the cleanup of an
    // abandoned round is skipped, even if queuing throws.
    bool handedOver = false;
    // Shared files are kept when their round ends early; only after the hand-over are those left
    // out of the selection deleted.
    bool shared = false;
};

namespace {

void removePrivateCopy(const QString& path)
{
    // A private copy that cannot be removed is only a leftover; the round's outcome stands.
    if (!path.isEmpty()) QFile::remove(path);
}

} // namespace

DirectAttachments::DirectAttachments(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                     DirectAttachmentsPage page)
    : context_(context), services_(std::move(services)), page_(std::move(page))
{
}

DirectAttachments::~DirectAttachments()
{
    // Ended ahead of the waiter, so a round that resumes finds its watch dead and leaves the
    // members alone.
    life_.end();
    // A media round waiting to compose ends; it deletes its own files.
    completeComposerAccess(false);
}

bool DirectAttachments::primarySession() const
{
    // A session whose token carries no linked-device claims counts as the primary one.
    return !LinkedDeviceClaims::of(context_.state.session().token).has_value();
}

void DirectAttachments::setBusy(bool busy)
{
    busy_ = busy;
    syncAttachAction();
}

void DirectAttachments::syncAttachAction()
{
    // The composer is asked for on each call and not kept, so a new composer needs another call to
    // get its action; busy_ decides whether that is the picker or null.
    VeradComposer* composer = page_.composer();
    if (!composer) return;
    if (busy_) {
        composer->setAttachAction(nullptr);
        return;
    }
    const LifeGuard::Watch alive = life_.watch();
    composer->setAttachAction([this, alive] {
        if (alive.alive()) showMediaPicker();
    });
}

void DirectAttachments::completeComposerAccess(bool allowed)
{
    // The member is emptied first, so a wait that begins from now on gets a new waiter and not
    // this answer, and a second call finds nothing to complete. The queued call shares ownership
    // of the waiter and so works even after this object is destroyed.
    std::shared_ptr<ComposerAccessWaiter> waiter = std::exchange(composerAccess_, nullptr);
    if (!waiter) return;
    // The waiting rounds go on after the current event, never inside a state notification or the page's end.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter, allowed] { waiter->complete(allowed); }, Qt::QueuedConnection);
}

QCoro::Task<bool> DirectAttachments::awaitComposerAccess()
{
    const AppState& state = context_.state;
    // Without a token or a user the answer is false at once; only a signed-in session that may not
    // compose right now is made to wait.
    if (!state.session().token || !state.session().user) co_return false;
    if (page_.canCompose()) co_return true;
    if (!composerAccess_) composerAccess_ = std::make_shared<ComposerAccessWaiter>();
    // Rounds that wait at the same time share one waiter. The local copy keeps it alive after
    // completeComposerAccess has emptied the member.
    const std::shared_ptr<ComposerAccessWaiter> waiter = composerAccess_;
    co_return co_await waiter->wait();
}

void DirectAttachments::showMediaPicker()
{
    fireAndForget(showAttachments(), "the attachment panel");
}

QCoro::Task<void> DirectAttachments::showAttachments()
{
    if (busy_ || !page_.canCompose()) co_return;
    const ChatMediaPorts& ports = services_->mediaSend;
    if (!ports.attachmentPanel) co_return;
    KavoFeedback::tap(context_.state.devices());
    const ConversationNeighbours& neighbours = conversationNeighbours(context_.state);
    const bool primary = primarySession();
    const Contact contact = page_.contact();
    ChatAttachmentOffer offer;
    // A linked device is offered none of camera, tasks, games and calls. On the primary one each
    // also needs its service, so calls, for example, appear only when startCall is set.
    offer.camera = primary && static_cast<bool>(ports.camera);
    offer.tasks = primary && static_cast<bool>(neighbours.openTasks);
    offer.games = primary && neighbours.offersGames && neighbours.openGames && neighbours.offersGames(context_.state, contact);
    offer.calls = primary && static_cast<bool>(services_->startCall);
    offer.emojiOpen = page_.emojiOpen();
    const LifeGuard::Watch alive = life_.watch();
    QCoro::Task<std::optional<QString>> panel = ports.attachmentPanel(page_.widget, offer);
    const std::optional<QString> chosen = co_await std::move(panel);
    // The panel may have stood open for a while, so the right to compose is asked again, and the
    // neighbours and the contact are read anew below.
    if (!alive.alive() || !chosen || !page_.canCompose()) co_return;
    const QString& id = *chosen;
    AppState& state = context_.state;
    const ConversationNeighbours& n = conversationNeighbours(state);
    if (id == QLatin1String("tasks") && n.openTasks) {
        if (VeradComposer* composer = page_.composer()) composer->field()->clearFocus();
        n.openTasks(state, page_.widget, page_.contact());
    } else if (id == QLatin1String("games") && n.openGames) {
        if (VeradComposer* composer = page_.composer()) composer->field()->clearFocus();
        n.openGames(state, page_.widget, page_.contact());
    } else if (id == QLatin1String("voiceCall")) {
        startCall(false);
    } else if (id == QLatin1String("videoCall")) {
        startCall(true);
    } else if (id == QLatin1String("emoji")) {
        page_.toggleEmoji();
    } else if (id == QLatin1String("camera")) {
        // The round runs on its own and sets busy itself; this coroutine ends without waiting for
        // it.
        fireAndForget(pickAndSendMedia(MediaPickerAction::takePhoto), "the camera photo's send");
    } else if (id == QLatin1String("photos")) {
        fireAndForget(pickAndSendMedia(MediaPickerAction::chooseImage), "the library's send");
    } else if (id == QLatin1String("files")) {
        fireAndForget(pickAndSendMedia(MediaPickerAction::chooseFile), "the files' send");
    }
}

QCoro::Task<void> DirectAttachments::pickAndSendMedia(MediaPickerAction action, QList<ExternalSharedFile> externalFiles,
                                               std::optional<QString> externalShareId)
{
    // One round runs at a time: nothing is awaited between this test and setBusy(true), so two
    // rounds cannot both pass.
    if (busy_ || !page_.canCompose()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    setBusy(true);
    // Lives in this frame and goes to mediaRound by reference, which holds because mediaRound is
    // awaited here. That way the cleanup below sees the files even when mediaRound threw and
    // returned nothing.
    ChatMediaRound round;
    round.shared = !externalFiles.isEmpty();
    try {
        QCoro::Task<QList<ChatMediaDraft>> running = mediaRound(action, std::move(externalFiles), externalShareId, round);
        const QList<ChatMediaDraft> selected = co_await std::move(running);
        if (round.shared && round.handedOver) {
            // The shared copies the user removed in the preview are no longer wanted.
            QStringList kept;
            for (const ChatMediaDraft& draft : selected) kept << draft.file;
            // With a, b and c shared and b taken out in the preview, selected holds a and c, so
            // only b is deleted.
            for (const ChatMediaDraft& draft : round.drafts)
                if (!kept.contains(draft.file)) removePrivateCopy(draft.file);
        }
    } catch (const std::exception& failure) {
        if (alive.alive()) {
            KavoFeedback::error(context_.state.devices());
            page_.notice(context_.state.t().error(failure));
        }
    }
    // Runs before alive is tested, since it needs only the round's own data and the files would
    // otherwise stay behind when the page closes. Drafts without deleteSourceWhenDone keep their
    // source.
    if (!round.handedOver && !round.shared)
        for (const ChatMediaDraft& draft : round.drafts)
            if (draft.deleteSourceWhenDone) removePrivateCopy(draft.file);
    // The photo's draft may already have been deleted above; removing a missing file only fails,
    // and removePrivateCopy ignores that.
    if (!round.handedOver && round.cameraPhoto) removePrivateCopy(*round.cameraPhoto);
    if (!alive.alive()) co_return;
    // Comes before roundEnded, so the page gets that call with the attach action already restored.
    setBusy(false);
    if (page_.canCompose()) page_.roundEnded();
}

QCoro::Task<QList<ChatMediaDraft>> DirectAttachments::mediaRound(MediaPickerAction action, QList<ExternalSharedFile> externalFiles,
                                                          std::optional<QString> externalShareId, ChatMediaRound& round)
{
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    // A copy in the coroutine frame, so the ports stay usable across the waits below even if this
    // object and its hold on the services are gone.
    const ChatMediaPorts ports = services_->mediaSend;
    QList<PickedMediaFile> files;
    std::optional<QList<ChatMediaDraft>> libraryDrafts;
    if (round.shared) {
        for (const ExternalSharedFile& shared : externalFiles) files << externalSharedPickedFile(shared);
    } else if (action == MediaPickerAction::chooseImage || action == MediaPickerAction::chooseVideo) {
        ChatGalleryRequest request;
        request.videoOnly = action == MediaPickerAction::chooseVideo;
        QCoro::Task<QList<ChatMediaDraft>> picking = chatGalleryPicker(state)->pick(page_.widget, request);
        const QList<ChatMediaDraft> picked = co_await std::move(picking);
        if (picked.isEmpty()) co_return {};
        // The library returns finished drafts, so these skip both the preparing loop and the
        // preview. They are also put into the round at once, so that an early end can clean them
        // up.
        libraryDrafts = picked;
        round.drafts = picked;
    } else if (action == MediaPickerAction::chooseFile) {
        // Run from within withExternalMediaAccess, so it tests the watch itself and captures the
        // widget and the picker instead of this object.
        std::function<QCoro::Task<QList<PickedMediaFile>>()> pick = [alive, widget = page_.widget, picker = context_.state.devices().imagePicker]() -> QCoro::Task<QList<PickedMediaFile>> {
            return picker->pickDocuments(alive.alive() ? widget->window() : nullptr);
        };
        QCoro::Task<QList<PickedMediaFile>> picking = media::withExternalMediaAccess<QList<PickedMediaFile>>(state, pick);
        files = co_await std::move(picking);
    } else if (action == MediaPickerAction::takePhoto) {
        if (!ports.camera) co_return {};
        QCoro::Task<std::optional<PickedMediaFile>> taking = ports.camera(page_.widget);
        std::optional<PickedMediaFile> photo = co_await std::move(taking);
        if (!photo) co_return {};
        round.cameraPhoto = photo->path;
        photo->mimeType = QStringLiteral("image/jpeg");
        files << *photo;
    }
    if (!alive.alive() || (files.isEmpty() && !libraryDrafts)) co_return {};
    QCoro::Task<bool> access = awaitComposerAccess();
    const bool mayStart = co_await std::move(access);
    if (!mayStart) co_return {};
    for (int index = 0; index < files.size(); ++index) {
        if (!alive.alive()) co_return {};
        // Asked again for each file, because the right to compose can lapse while the one before
        // is prepared. A lapse pauses the round; a false answer ends it.
        QCoro::Task<bool> again = awaitComposerAccess();
        const bool allowed = co_await std::move(again);
        if (!allowed || !alive.alive()) co_return {};
        const PickedMediaFile& file = files[index];
        MessageKind kind = MessageKind::file;
        // externalFiles may be indexed like files here, as files was filled from it in the same
        // order. A file chosen as a document stays MessageKind::file, whatever its content.
        if (round.shared)
            kind = externalSharedFileKind(externalFiles[index]);
        else if (action != MediaPickerAction::chooseFile)
            kind = chatPickedMediaKind(file);
        const bool privateCopy = round.cameraPhoto.has_value() || round.shared;
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(file, kind, ports.durations, privateCopy);
        round.drafts << co_await std::move(preparing);
    }
    if (!alive.alive()) co_return {};
    QCoro::Task<bool> before = awaitComposerAccess();
    const bool allowed = co_await std::move(before);
    if (!allowed || !alive.alive()) co_return {};
    std::optional<QList<ChatMediaDraft>> selection = libraryDrafts;
    if (!selection) {
        if (!ports.preview) co_return {};
        QCoro::Task<std::optional<QList<ChatMediaDraft>>> previewing = ports.preview(page_.widget, round.drafts);
        selection = co_await std::move(previewing);
    }
    if (!alive.alive() || !selection || selection->isEmpty() || !page_.canCompose()) co_return {};
    // The whole selection is validated before the first operation is made, so one draft that fails
    // throws and nothing of the selection is queued.
    for (const ChatMediaDraft& draft : *selection)
        validateChatMedia(QFileInfo(draft.file).size(), draft.kind, draft.knownDuration);
    if (!page_.canCompose()) co_return {};
    std::vector<std::shared_ptr<MediaSendOperation>> operations;
    for (const ChatMediaDraft& draft : *selection) operations.push_back(draft.operation(state.onboarding().readOnceEnabled));
    // Set before the call and not after the wait: once sendMedia has the operations the files may
    // be in use, so a failure while queuing must not lead to their deletion.
    round.handedOver = true;
    QCoro::Task<void> queuing = page_.sendMedia(std::move(operations));
    co_await std::move(queuing);
    // Another share can arrive while this one is being sent; comparing the ids leaves the newer
    // one pending.
    if (round.shared && state.externalShare().pendingShareId == externalShareId && ports.clearPendingExternalShareFiles)
        ports.clearPendingExternalShareFiles(false);
    co_return *selection;
}

QCoro::Task<void> DirectAttachments::sendSticker(QString file)
{
    if (!page_.canCompose()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const ChatMediaPorts& ports = services_->mediaSend;
    std::optional<QString> copy;
    try {
        if (!services_->outbox) throw SendSessionGone();
        validateChatMedia(QFileInfo(file).size(), MessageKind::image);
        const QString folder = ports.privateFolder ? ports.privateFolder() : QString();
        if (folder.isEmpty()) throw StateError("Sticker folder unavailable");
        // Each send gets a file of its own under a new id, so the sticker itself is not handed
        // over. QFile::copy does not overwrite, so a name already taken would make the send fail.
        const QString target = QDir(folder).filePath(newClientId(QStringLiteral("sticker"), context_.clock) + QStringLiteral(".png"));
        if (!QFile::copy(file, target)) throw StateError("Sticker could not be copied");
        // Remembered only once the copy exists, so the catch below has nothing to delete when an
        // earlier step threw.
        copy = target;
        if (!page_.canCompose()) {
            removePrivateCopy(target);
            co_return;
        }
        auto operation = std::make_shared<MediaSendOperation>(context_.state.onboarding().readOnceEnabled, MessageKind::image,
                                                              QStringLiteral("image/png"), QStringLiteral("sticker.png"),
                                                              target, std::nullopt, true);
        copy.reset(); // handed over: the outbox owns it now
        std::vector<std::shared_ptr<MediaSendOperation>> operations{operation};
        QCoro::Task<void> queuing = page_.sendMedia(std::move(operations));
        co_await std::move(queuing);
    } catch (const std::exception& failure) {
        if (copy) removePrivateCopy(*copy);
        if (alive.alive()) page_.notice(context_.state.t().error(failure));
    }
}

void DirectAttachments::startCall(bool video)
{
    if (!page_.canCompose() || !page_.routeIsCurrent()) return;
    // Tested before the call service, so the user of a linked device gets the explanation even
    // where no service is set, while a primary session without one ends silently.
    if (!primarySession()) {
        page_.notice(linkedDeviceText(context_.state, QStringLiteral("desktopOnPhoneOnly")));
        return;
    }
    if (!services_->startCall) return;
    KavoFeedback::tap(context_.state.devices());
    services_->startCall(page_.widget, page_.contact(), video);
}

} // namespace kavo
