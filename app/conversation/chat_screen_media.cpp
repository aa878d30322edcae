// Sending media from the conversation page: the attachment panel behind the attach button, one media round
// from picking to the outbox with every ending's clean-up, the wait until composing is allowed again, the
// emoji panel under the composer, stickers and calls. Files the user picked where they lie are never
// deleted; the round's private copies (a camera photo, a sticker copy, shared files) go when it is
// abandoned, and the outbox owns them once they are handed over.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "base/errors.h"
#include "conversation/chat_composer.h"
#include "conversation/composer_emoji_panel.h"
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
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include <memory>

namespace kavo {

// What one media round owns until it hands its drafts over.
struct ChatMediaRound {
    QList<ChatMediaDraft> drafts;
    std::optional<QString> cameraPhoto;
    bool handedOver = false;
    bool shared = false;
};

namespace {

void removeQuietly(const QString& path)
{
    // A private copy that cannot be removed is only a leftover; the round's outcome stands.
    if (!path.isEmpty()) QFile::remove(path);
}

QCoro::Task<void> stickerFromPanel(QPointer<ChatScreen> screen, QString file)
{
    if (!screen) co_return;
    QCoro::Task<void> sending = screen->sendSticker(std::move(file));
    co_await std::move(sending);
}

} // namespace

bool ChatScreen::primarySession() const
{
    return !LinkedDeviceClaims::of(context_.state.session().token).has_value();
}

void ChatScreen::setMediaBusy(bool busy)
{
    mediaBusy_ = busy;
    if (!composer_) return;
    if (busy) {
        composer_->setAttachAction(nullptr);
        return;
    }
    const QPointer<ChatScreen> self(this);
    composer_->setAttachAction([self] {
        if (self) self->showMediaPicker();
    });
}

void ChatScreen::completeComposerAccess(bool allowed)
{
    std::shared_ptr<ComposerAccessWaiter> waiter = std::exchange(composerAccess_, nullptr);
    if (!waiter) return;
    // The waiting rounds go on after the current event, never inside a state notification or the page's end.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter, allowed] { waiter->complete(allowed); }, Qt::QueuedConnection);
}

QCoro::Task<bool> ChatScreen::awaitComposerAccess()
{
    const AppState& state = context_.state;
    if (!state.session().token || !state.session().user) co_return false;
    if (canCompose()) co_return true;
    if (!composerAccess_) composerAccess_ = std::make_shared<ComposerAccessWaiter>();
    const std::shared_ptr<ComposerAccessWaiter> waiter = composerAccess_;
    co_return co_await waiter->wait();
}

void ChatScreen::showMediaPicker()
{
    if (mediaBusy_ || !canCompose()) return;
    const ChatMediaPorts& ports = services_->mediaSend;
    if (!ports.attachmentPanel) return;
    KavoFeedback::tap(context_.state.devices());
    const ConversationNeighbours& neighbours = conversationNeighbours(context_.state);
    const bool primary = primarySession();
    const Contact contact = currentContact();
    ChatAttachmentOffer offer;
    offer.camera = primary && static_cast<bool>(ports.camera);
    offer.tasks = primary && static_cast<bool>(neighbours.openTasks);
    offer.games = primary && neighbours.offersGames && neighbours.openGames && neighbours.offersGames(context_.state, contact);
    offer.calls = primary && static_cast<bool>(services_->startCall);
    offer.emojiOpen = emojiOpen_;
    const QPointer<ChatScreen> self(this);
    const auto choose = [](QPointer<ChatScreen> self, QCoro::Task<std::optional<QString>> panel) -> QCoro::Task<void> {
        const std::optional<QString> chosen = co_await std::move(panel);
        if (!self || !chosen || !self->canCompose()) co_return;
        const QString& id = *chosen;
        AppState& state = self->context_.state;
        const ConversationNeighbours& n = conversationNeighbours(state);
        if (id == QLatin1String("tasks") && n.openTasks) {
            if (self->composer_) self->composer_->field()->clearFocus();
            n.openTasks(state, self, self->currentContact());
        } else if (id == QLatin1String("games") && n.openGames) {
            if (self->composer_) self->composer_->field()->clearFocus();
            n.openGames(state, self, self->currentContact());
        } else if (id == QLatin1String("voiceCall")) {
            self->startCall(false);
        } else if (id == QLatin1String("videoCall")) {
            self->startCall(true);
        } else if (id == QLatin1String("emoji")) {
            self->toggleEmojiPanel();
        } else if (id == QLatin1String("camera")) {
            fireAndForget(self->pickAndSendMedia(MediaPickerAction::takePhoto), "the camera photo's send");
        } else if (id == QLatin1String("photos")) {
            fireAndForget(self->pickAndSendMedia(MediaPickerAction::chooseImage), "the library's send");
        } else if (id == QLatin1String("files")) {
            fireAndForget(self->pickAndSendMedia(MediaPickerAction::chooseFile), "the files' send");
        }
    };
    fireAndForget(choose(self, ports.attachmentPanel(this, offer)), "the attachment panel");
}

QCoro::Task<void> ChatScreen::pickAndSendMedia(MediaPickerAction action, QList<ExternalSharedFile> externalFiles,
                                               std::optional<QString> externalShareId)
{
    if (mediaBusy_ || !canCompose()) co_return;
    const QPointer<ChatScreen> self(this);
    setMediaBusy(true);
    ChatMediaRound round;
    round.shared = !externalFiles.isEmpty();
    try {
        QCoro::Task<QList<ChatMediaDraft>> running = mediaRound(action, std::move(externalFiles), externalShareId, round);
        const QList<ChatMediaDraft> selected = co_await std::move(running);
        if (round.shared && round.handedOver) {
            // The shared copies the user removed in the preview are no longer wanted.
            QStringList kept;
            for (const ChatMediaDraft& draft : selected) kept << draft.file;
            for (const ChatMediaDraft& draft : round.drafts)
                if (!kept.contains(draft.file)) removeQuietly(draft.file);
        }
    } catch (const std::exception& failure) {
        if (self) {
            KavoFeedback::error(context_.state.devices());
            showChatNotice(context_.state.t().error(failure));
        }
    }
    if (!round.handedOver && !round.shared)
        for (const ChatMediaDraft& draft : round.drafts)
            if (draft.deleteSourceWhenDone) removeQuietly(draft.file);
    if (!round.handedOver && round.cameraPhoto) removeQuietly(*round.cameraPhoto);
    if (!self) co_return;
    setMediaBusy(false);
    if (canCompose()) {
        attended_ = true;
        requestLoad();
    }
}

QCoro::Task<QList<ChatMediaDraft>> ChatScreen::mediaRound(MediaPickerAction action, QList<ExternalSharedFile> externalFiles,
                                                          std::optional<QString> externalShareId, ChatMediaRound& round)
{
    const QPointer<ChatScreen> self(this);
    AppState& state = context_.state;
    const ChatMediaPorts ports = services_->mediaSend;
    QList<PickedMediaFile> files;
    std::optional<QList<ChatMediaDraft>> libraryDrafts;
    if (round.shared) {
        for (const ExternalSharedFile& shared : externalFiles) files << externalSharedPickedFile(shared);
    } else if (action == MediaPickerAction::chooseImage || action == MediaPickerAction::chooseVideo) {
        ChatGalleryRequest request;
        request.videoOnly = action == MediaPickerAction::chooseVideo;
        QCoro::Task<QList<ChatMediaDraft>> picking = chatGalleryPicker(state)->pick(this, request);
        const QList<ChatMediaDraft> picked = co_await std::move(picking);
        if (picked.isEmpty()) co_return {};
        libraryDrafts = picked;
        round.drafts = picked;
    } else if (action == MediaPickerAction::chooseFile) {
        std::function<QCoro::Task<QList<PickedMediaFile>>()> pick = [self, picker = context_.state.devices().imagePicker]() -> QCoro::Task<QList<PickedMediaFile>> {
            return picker->pickDocuments(self ? self->window() : nullptr);
        };
        QCoro::Task<QList<PickedMediaFile>> picking = media::withExternalMediaAccess<QList<PickedMediaFile>>(state, pick);
        files = co_await std::move(picking);
    } else if (action == MediaPickerAction::takePhoto) {
        if (!ports.camera) co_return {};
        QCoro::Task<std::optional<PickedMediaFile>> taking = ports.camera(this);
        std::optional<PickedMediaFile> photo = co_await std::move(taking);
        if (!photo) co_return {};
        round.cameraPhoto = photo->path;
        photo->mimeType = QStringLiteral("image/jpeg");
        files << *photo;
    }
    if (!self || (files.isEmpty() && !libraryDrafts)) co_return {};
    QCoro::Task<bool> access = awaitComposerAccess();
    const bool mayStart = co_await std::move(access);
    if (!mayStart) co_return {};
    for (int index = 0; index < files.size(); ++index) {
        if (!self) co_return {};
        QCoro::Task<bool> again = awaitComposerAccess();
        const bool allowed = co_await std::move(again);
        if (!allowed || !self) co_return {};
        const PickedMediaFile& file = files[index];
        MessageKind kind = MessageKind::file;
        if (round.shared)
            kind = externalSharedFileKind(externalFiles[index]);
        else if (action != MediaPickerAction::chooseFile)
            kind = chatPickedMediaKind(file);
        const bool privateCopy = round.cameraPhoto.has_value() || round.shared;
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(file, kind, ports.durations, privateCopy);
        round.drafts << co_await std::move(preparing);
    }
    if (!self) co_return {};
    QCoro::Task<bool> before = awaitComposerAccess();
    const bool allowed = co_await std::move(before);
    if (!allowed || !self) co_return {};
    std::optional<QList<ChatMediaDraft>> selection = libraryDrafts;
    if (!selection) {
        if (!ports.preview) co_return {};
        QCoro::Task<std::optional<QList<ChatMediaDraft>>> previewing = ports.preview(this, round.drafts);
        selection = co_await std::move(previewing);
    }
    if (!self || !selection || selection->isEmpty() || !canCompose()) co_return {};
    for (const ChatMediaDraft& draft : *selection)
        validateChatMedia(QFileInfo(draft.file).size(), draft.kind, draft.knownDuration);
    if (!canCompose()) co_return {};
    std::vector<std::shared_ptr<MediaSendOperation>> operations;
    for (const ChatMediaDraft& draft : *selection) operations.push_back(draft.operation(state.onboarding().readOnceEnabled));
    round.handedOver = true;
    QCoro::Task<void> queuing = enqueueMedia(std::move(operations));
    co_await std::move(queuing);
    if (round.shared && state.externalShare().pendingShareId == externalShareId && ports.clearPendingExternalShareFiles)
        ports.clearPendingExternalShareFiles(false);
    co_return *selection;
}

QCoro::Task<void> ChatScreen::enqueueMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    const QPointer<ChatScreen> self(this);
    QCoro::Task<void> queuing = thread_->sendMedia(std::move(operations));
    (void)co_await std::move(queuing);
    if (!self) co_return;
    outboxView_ = buildOutboxMessages();
    replaceVisibleMessages(true);
    refreshTranscript();
    scrollToLatest();
}

void ChatScreen::setEmojiPanelOpen(bool open)
{
    if (open == emojiOpen_) return;
    emojiOpen_ = open;
    if (open && !emojiPanel_ && body_) {
        const QPointer<ChatScreen> self(this);
        emojiPanel_ = placeComposerEmojiPanel(
            context_, static_cast<QVBoxLayout*>(body_->layout()), composer_,
            [self]() -> VeradComposer* { return self ? self->composer_ : nullptr; },
            [self](QString file) { return stickerFromPanel(self, std::move(file)); }, QStringLiteral("chat-emoji-panel"));
    }
    if (emojiPanel_) emojiPanel_->setVisible(open);
}

void ChatScreen::toggleEmojiPanel()
{
    if (emojiOpen_) {
        setEmojiPanelOpen(false);
        if (composer_) composer_->field()->setFocus(Qt::OtherFocusReason);
    } else {
        if (composer_) composer_->field()->clearFocus();
        setEmojiPanelOpen(true);
    }
    scrollToLatest();
}

QCoro::Task<void> ChatScreen::sendSticker(QString file)
{
    if (!canCompose()) co_return;
    const QPointer<ChatScreen> self(this);
    const ChatMediaPorts& ports = services_->mediaSend;
    std::optional<QString> copy;
    try {
        if (!services_->outbox) throw SendSessionGone();
        validateChatMedia(QFileInfo(file).size(), MessageKind::image);
        const QString folder = ports.privateFolder ? ports.privateFolder() : QString();
        if (folder.isEmpty()) throw StateError("Sticker folder unavailable");
        const QString target = QDir(folder).filePath(newClientId(QStringLiteral("sticker"), context_.clock) + QStringLiteral(".png"));
        if (!QFile::copy(file, target)) throw StateError("Sticker could not be copied");
        copy = target;
        if (!canCompose()) {
            removeQuietly(target);
            co_return;
        }
        auto operation = std::make_shared<MediaSendOperation>(context_.state.onboarding().readOnceEnabled, MessageKind::image,
                                                              QStringLiteral("image/png"), QStringLiteral("sticker.png"),
                                                              target, std::nullopt, true);
        copy.reset(); // handed over: the outbox owns it now
        std::vector<std::shared_ptr<MediaSendOperation>> operations{operation};
        QCoro::Task<void> queuing = enqueueMedia(std::move(operations));
        co_await std::move(queuing);
    } catch (const std::exception& failure) {
        if (copy) removeQuietly(*copy);
        if (self) showChatNotice(context_.state.t().error(failure));
    }
}

void ChatScreen::startCall(bool video)
{
    if (!canCompose() || !routeIsCurrent()) return;
    if (!primarySession()) {
        showChatNotice(linkedDeviceText(context_.state, QStringLiteral("desktopOnPhoneOnly")));
        return;
    }
    if (!services_->startCall) return;
    KavoFeedback::tap(context_.state.devices());
    services_->startCall(this, currentContact(), video);
}

} // namespace kavo
