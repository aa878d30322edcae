// The group page's attachment panel: the games check before it opens, the tiles of the group, and what each
// tile starts (a game, the tasks page, the emoji panel, a media pick); the media pick from the drafts to
// one outbox call for the group, deleting on every way out the private copies it did not hand over; and a
// sticker of the emoji panel sent as it lies.
#include "groups/screens/group_pages.h"

#include "base/async.h"
#include "base/errors.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "conversation/composer_emoji_panel.h"
#include "groups/screens/group_page_neighbours.h"
#include "home/profile_media_panel.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_media_draft.h"
#include "media/external_media_access.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVBoxLayout>

namespace kavo {
namespace {

// The game card goes out as a plain text send of the group, or fails once the page cannot write to it.
QCoro::Task<void> sendGameCard(QPointer<GroupChatPage> page, QString text,
                               std::function<void(GroupChatPage&, QString)> enqueue)
{
    // The game may finish long after the panel closed, so the page is checked at the moment of
    // sending. Because this is a coroutine, the exception is kept in the task and surfaces where
    // the game flow awaits it.
    if (!page || !page->active() || !page->thread().joined()) throw StateError("Group unavailable");
    enqueue(*page, std::move(text));
    // This keyword is what makes the function a coroutine; without it the body would be a plain
    // function with no task to return.
    co_return;
}

QCoro::Task<void> stickerFromPanel(QPointer<GroupChatPage> page, QString file)
{
    // A sticker tapped for a page that is gone is dropped quietly, unlike the game card above,
    // which reports an error.
    if (!page) co_return;
    QCoro::Task<void> sending = page->sendSticker(std::move(file));
    co_await std::move(sending);
}

} // namespace

// The flag is stored before the sync because syncAttachAction() reads it. showAttachments() holds
// it during the games check and pickMedia() during a whole pick, which keeps a second panel from
// opening meanwhile.
void GroupChatPage::setAttachmentBusy(bool busy)
{
    attachmentBusy_ = busy;
    syncAttachAction();
}

// The button is enabled only when the composer offers attaching and nothing is running: with
// attach true and busy true it is disabled. Without a composer this does nothing, and the flag
// waits for the next call.
void GroupChatPage::syncAttachAction()
{
    // The action stays; only the button follows the busy state (it may be pressed right now).
    if (composer_) composer_->attachButton()->setEnabled(composer_->options().attach && !attachmentBusy_);
}

// Runs in three stages: the games check, the panel, then the chosen tile. The page can be
// destroyed or the user can leave the group at each co_await, so the conditions are tested again
// after each wait, and self must be tested before a member is touched.
QCoro::Task<void> GroupChatPage::showAttachments()
{
    if (!active() || !thread_->joined() || attachmentBusy_) co_return;
    // The copied pointer keeps the services alive across the waits below, even if the page that
    // supplied them is destroyed.
    const std::shared_ptr<const ChatScreenServices> chat = services_.chat;
    if (!chat->mediaSend.attachmentPanel) co_return;
    const QPointer<GroupChatPage> self(this);
    AppState& state = context_.state;
    const GroupPageNeighbours neighbours = groupPageNeighbours(state);

    // The games tile needs both the check and the starter; if either is missing, games stays false
    // and no check is run.
    bool games = false;
    if (neighbours.groupGamesOffered && neighbours.startGroupGame) {
        setAttachmentBusy(true);
        try {
            QCoro::Task<bool> checking = neighbours.groupGamesOffered(state);
            games = co_await std::move(checking);
        } catch (...) {
            // A failed check must release the button before the error travels on, or attaching
            // would stay disabled on this page.
            if (self) self->setAttachmentBusy(false);
            throw;
        }
        if (!self) co_return;
        setAttachmentBusy(false);
    }
    // The check may have taken a while, so the right to write is tested again before a panel
    // opens.
    if (!active() || !thread_->joined()) co_return;

    ChatAttachmentOffer offer;
    offer.group = true;
    // A tile is offered only when a callable stands behind it, so an unset camera or tasks port
    // gives false.
    offer.camera = static_cast<bool>(chat->mediaSend.camera);
    offer.tasks = static_cast<bool>(neighbours.openGroupTasks);
    offer.games = games;
    offer.emojiOpen = emojiPanelOpen_;
    QCoro::Task<std::optional<QString>> panel = chat->mediaSend.attachmentPanel(this, offer);
    const std::optional<QString> chosen = co_await std::move(panel);
    // An empty result means the panel was closed without a choice. Membership is not tested here:
    // the game card and the media pick test it themselves just before they send.
    if (!self || !chosen || !active()) co_return;

    const QString& id = *chosen;
    if (id == QLatin1String("games") && neighbours.startGroupGame) {
        if (composer_) composer_->field()->clearFocus();
        // The lambda is not a coroutine itself. It passes self on by value, so the task owns its
        // own copy and does not depend on the lambda staying alive.
        std::function<QCoro::Task<void>(QString)> sendCard = [self](QString text) {
            return sendGameCard(self, std::move(text), [](GroupChatPage& page, QString card) {
                page.enqueueText(std::make_shared<TextSendOperation>(std::move(card), false));
            });
        };
        QCoro::Task<void> playing = neighbours.startGroupGame(this, state, group_.id, std::move(sendCard));
        co_await std::move(playing);
    } else if (id == QLatin1String("tasks") && neighbours.openGroupTasks) {
        if (composer_) composer_->field()->clearFocus();
        neighbours.openGroupTasks(this, state, group_.id, thread_->group().title);
    } else if (id == QLatin1String("emoji")) {
        if (composer_) composer_->field()->clearFocus();
        // The tile is a toggle: with the panel open, choosing it again closes it.
        setEmojiPanelOpen(!emojiPanelOpen_);
    } else if (id == QLatin1String("photos") || id == QLatin1String("camera") || id == QLatin1String("files")) {
        QCoro::Task<void> picking = pickMedia(id);
        co_await std::move(picking);
    }
}

// Collects the drafts, queues them together, then cleans up. Ordinary errors end in a notice here
// instead of leaving the method, so the deletion and the release of the button below still run.
// The file lists are locals of the coroutine, so the cleanup also works when the page was closed
// meanwhile.
QCoro::Task<void> GroupChatPage::pickMedia(QString choice)
{
    const QPointer<GroupChatPage> self(this);
    AppState& state = context_.state;
    setAttachmentBusy(true);
    // The program's own copies made for this pick (a camera photo, the gallery's copies): deleted at the
    // end unless the outbox took them.
    QStringList privateFiles;
    // Paths that went into a send operation; the cleanup skips these because the send still has to
    // read them.
    QSet<QString> handedOver;
    try {
        QCoro::Task<QList<ChatMediaDraft>> collecting = collectDrafts(choice, privateFiles);
        const QList<ChatMediaDraft> drafts = co_await std::move(collecting);
        // A cancelled pick gives an empty list and queues nothing. If the page closed or the group
        // was left during the pick, handedOver stays empty too and the private copies are all
        // deleted.
        if (self && self->active() && self->thread_->joined() && !drafts.isEmpty()) {
            std::vector<std::shared_ptr<MediaSendOperation>> operations;
            for (const ChatMediaDraft& draft : drafts) {
                operations.push_back(draft.operation(state.onboarding().readOnceEnabled));
                handedOver.insert(draft.file);
            }
            QCoro::Task<void> queuing = self->enqueueMedia(std::move(operations));
            co_await std::move(queuing);
        }
    } catch (const std::exception& failure) {
        // The error is shown only on a page that is still there and active; otherwise it is
        // dropped.
        if (self && self->active()) {
            KavoFeedback::error(context_.state.devices());
            self->showNotice(state.t().error(failure));
        }
    }
    // Example: the camera wrote a.jpg and the preview returned an own copy b.jpg. Both are in
    // privateFiles but only b.jpg was handed over, so a.jpg is deleted and b.jpg stays for the
    // send.
    for (const QString& file : std::as_const(privateFiles))
        if (!handedOver.contains(file)) QFile::remove(file); // a leftover copy is no failure of the pick
    if (self) self->setAttachmentBusy(false);
}

// Turns one tile's choice into drafts, and returns an empty list for a cancelled step or an
// unknown choice. privateFiles refers to the caller's list, which is filled as files appear, so
// the caller can still delete them when a later step here throws. The caller must therefore await
// this task before its list goes away.
QCoro::Task<QList<ChatMediaDraft>> GroupChatPage::collectDrafts(QString choice, QStringList& privateFiles)
{
    const QPointer<GroupChatPage> self(this);
    AppState& state = context_.state;
    const std::shared_ptr<const ChatScreenServices> chat = services_.chat;
    const ChatMediaPorts& ports = chat->mediaSend;
    QList<ChatMediaDraft> drafts;
    // Notes only drafts marked for deletion after use, and each path once. It captures nothing of
    // the page, so it may run after the page is gone.
    const auto own = [&privateFiles](const QList<ChatMediaDraft>& list) {
        for (const ChatMediaDraft& draft : list)
            if (draft.deleteSourceWhenDone && !privateFiles.contains(draft.file)) privateFiles << draft.file;
    };
    if (choice == QLatin1String("photos")) {
        const std::shared_ptr<ChatGalleryPicker> gallery = chatGalleryPicker(context_.state);
        QCoro::Task<QList<ChatMediaDraft>> picking = gallery->pick(this, ChatGalleryRequest{});
        drafts = co_await std::move(picking);
        own(drafts);
    } else if (choice == QLatin1String("camera")) {
        if (!ports.camera) co_return {};
        QCoro::Task<std::optional<PickedMediaFile>> taking = ports.camera(this);
        const std::optional<PickedMediaFile> photo = co_await std::move(taking);
        if (!photo) co_return {};
        // The photo is noted before anything else can fail: an error in prepare, a closed page or
        // a refused preview all leave it to the caller's cleanup.
        privateFiles << photo->path;
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(*photo, MessageKind::image, ports.durations, true);
        const ChatMediaDraft draft = co_await std::move(preparing);
        // The preview needs a live page as its parent, so this is tested after the wait for
        // prepare.
        if (!self || !self->active() || !self->thread_->joined() || !ports.preview) co_return {};
        QCoro::Task<std::optional<QList<ChatMediaDraft>>> previewing = ports.preview(this, {draft});
        const std::optional<QList<ChatMediaDraft>> confirmed = co_await std::move(previewing);
        if (!confirmed) co_return {};
        own(*confirmed);
        // The preview's list replaces the single draft, so what is sent is what was confirmed
        // there.
        drafts = *confirmed;
    } else if (choice == QLatin1String("files")) {
        std::function<QCoro::Task<QList<PickedMediaFile>>()> pick = [self, devicePicker = context_.state.devices().imagePicker]() -> QCoro::Task<QList<PickedMediaFile>> {
            // A lambda coroutine's captures live in the lambda object, not in the coroutine frame;
            // this local copy keeps the picker alive in the frame while the dialog is open.
            const std::shared_ptr<ImagePicker> picker = devicePicker;
            QCoro::Task<QList<PickedMediaFile>> picking = picker->pickDocuments(self ? self->QWidget::window() : nullptr);
            co_return co_await std::move(picking);
        };
        QCoro::Task<QList<PickedMediaFile>> guarded = media::withExternalMediaAccess<QList<PickedMediaFile>>(state, pick);
        const QList<PickedMediaFile> files = co_await std::move(guarded);
        // Picked documents are the user's own files and are not added to privateFiles, so the
        // cleanup does not touch them. If the second of three files fails to prepare, the error
        // leaves the loop and none of the three is queued.
        for (const PickedMediaFile& file : files) {
            QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(file, MessageKind::file, ports.durations);
            drafts << co_await std::move(preparing);
        }
    }
    co_return drafts;
}

// Shared by the media pick and the stickers, which both turn its exceptions into a notice. The
// caller checks beforehand that the page may write to the group.
QCoro::Task<void> GroupChatPage::enqueueMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    if (!services_.chat->outbox) throw SendSessionGone();
    const QPointer<GroupChatPage> self(this);
    returnToNewestEnd();
    QCoro::Task<void> queuing = thread_->sendMedia(std::move(operations));
    (void)co_await std::move(queuing);
    // The page may have closed while the operations were being queued; there is then no view left
    // to refresh.
    if (!self) co_return;
    rebuild();
    requestLoad();
}

// Unlike pickMedia() this neither sets the busy flag nor keeps a list of private files. The draft
// is prepared only for its MIME type and name; the operation is built directly from the given
// path.
QCoro::Task<void> GroupChatPage::sendSticker(QString file)
{
    if (!active() || !thread_->joined()) co_return;
    const QPointer<GroupChatPage> self(this);
    AppState& state = context_.state;
    const std::shared_ptr<const ChatScreenServices> chat = services_.chat;
    try {
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(
            PickedMediaFile{file, std::nullopt, QFileInfo(file).fileName()}, MessageKind::image, chat->mediaSend.durations);
        const ChatMediaDraft draft = co_await std::move(preparing);
        // Preparing the draft may take time, so the page and the membership are tested again
        // before anything is queued.
        if (!self || !self->active() || !self->thread_->joined()) co_return;
        // The sticker stays in the collection: the send reads it and never deletes it.
        std::vector<std::shared_ptr<MediaSendOperation>> operations{std::make_shared<MediaSendOperation>(
            state.onboarding().readOnceEnabled, MessageKind::image, draft.mimeType, draft.name, file)};
        QCoro::Task<void> queuing = self->enqueueMedia(std::move(operations));
        co_await std::move(queuing);
    } catch (const std::exception& failure) {
        if (self && self->active()) self->showNotice(state.t().error(failure));
    }
}

void GroupChatPage::setEmojiPanelOpen(bool open)
{
    // Setting the value it already has returns early and spares a rebuild.
    if (open == emojiPanelOpen_) return;
    emojiPanelOpen_ = open;
    rebuild();
}

// Creates the panel the first time it is to be shown, then keeps it and only switches its
// visibility. All three conditions must hold: composing, the open flag and an existing composer.
// As long as the panel was never opened, nothing is created or hidden.
void GroupChatPage::refreshEmojiPanel(bool composing)
{
    const bool shown = composing && emojiPanelOpen_ && composer_;
    if (shown && !emojiPanel_) {
        const QPointer<GroupChatPage> self(this);
        // The cast is unchecked, so body_ must keep a QVBoxLayout. The callbacks look the composer
        // up at each call through the guarded pointer, so they follow a replaced composer and get
        // null once the page is gone.
        emojiPanel_ = placeComposerEmojiPanel(
            context_, static_cast<QVBoxLayout*>(body_->layout()), composer_,
            [self]() -> VeradComposer* { return self ? self->composer_ : nullptr; },
            [self](QString file) { return stickerFromPanel(self, std::move(file)); }, QStringLiteral("group-emoji-panel"));
    }
    if (emojiPanel_) emojiPanel_->setVisible(shown);
}

} // namespace kavo
