// The group page's attachment panel, its tiles and the media and sticker sends it starts.
#include "groups/screens/group_attachments.h"

#include "base/errors.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "groups/screens/group_page_neighbours.h"
#include "groups/screens/group_thread.h"
#include "home/profile_media_panel.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_media_draft.h"
#include "media/external_media_access.h"
#include "messaging/send_operations.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace kavo {

// Everything the page does for this object goes through page_: its widget, its composer, the right
// to write, the emoji state, the sends and the notices. The thread is asked only for the group's
// title.
GroupAttachments::GroupAttachments(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> chat,
                                   const GroupThread& thread, QString groupId, GroupAttachmentsPage page)
    : context_(context), chat_(std::move(chat)), thread_(thread), groupId_(std::move(groupId)), page_(std::move(page))
{
}

// The new value must be in place before the sync, which computes the button from it.
void GroupAttachments::setBusy(bool busy)
{
    busy_ = busy;
    syncAttachAction();
}

// The composer is fetched on each call, as the page may have none at the moment; the button then
// stays as it is until the next sync.
void GroupAttachments::syncAttachAction()
{
    // The action stays; only the button follows the busy state (it may be pressed right now).
    if (VeradComposer* composer = page_.composer()) composer->attachButton()->setEnabled(composer->options().attach && !busy_);
}

// Takes the watch and the plain pointer as parameters, so both are copied into the coroutine
// frame. The watch is asked first, and the short circuit keeps a dead pointer from being followed.
// A card that can no longer be sent ends in an exception for the game flow that awaits it.
QCoro::Task<void> GroupAttachments::sendGameCard(LifeGuard::Watch alive, GroupAttachments* attachments, QString text)
{
    if (!alive.alive() || !attachments->page_.mayWrite()) throw StateError("Group unavailable");
    attachments->page_.sendText(std::make_shared<TextSendOperation>(std::move(text), false));
    co_return;
}

// Refuses to start while another check or pick is running. From then on each wait may outlast this
// object, so the watch is asked before page_ or another member is used again.
QCoro::Task<void> GroupAttachments::showAttachments()
{
    if (!page_.mayWrite() || busy_) co_return;
    const std::shared_ptr<const ChatScreenServices> chat = chat_;
    if (!chat->mediaSend.attachmentPanel) co_return;
    // The watch must be taken before the first wait, while this object is known to exist.
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    const GroupPageNeighbours neighbours = groupPageNeighbours(state);

    bool games = false;
    if (neighbours.groupGamesOffered && neighbours.startGroupGame) {
        // Busy covers only the games check here and is released before the panel opens;
        // pickMedia() sets it again for its own work.
        setBusy(true);
        try {
            QCoro::Task<bool> checking = neighbours.groupGamesOffered(state);
            games = co_await std::move(checking);
        } catch (...) {
            // The button is released only if this object still exists, while the error goes on to
            // the caller in either case.
            if (alive.alive()) setBusy(false);
            throw;
        }
        if (!alive.alive()) co_return;
        setBusy(false);
    }
    // The user may have lost the right to write during the check, and the panel should then not
    // open.
    if (!page_.mayWrite()) co_return;

    ChatAttachmentOffer offer;
    offer.group = true;
    offer.camera = static_cast<bool>(chat->mediaSend.camera);
    offer.tasks = static_cast<bool>(neighbours.openGroupTasks);
    offer.games = games;
    offer.emojiOpen = page_.emojiOpen();
    QCoro::Task<std::optional<QString>> panel = chat->mediaSend.attachmentPanel(page_.widget, offer);
    const std::optional<QString> chosen = co_await std::move(panel);
    // No choice means the panel was dismissed. Only an active page is required here;
    // sendGameCard() and pickMedia() ask for the right to write themselves before they send.
    if (!alive.alive() || !chosen || !page_.active()) co_return;

    // Captures this unguarded, which holds because it is called only right after the check above,
    // with no wait in between.
    const auto releaseFocus = [this] {
        if (VeradComposer* composer = page_.composer()) composer->field()->clearFocus();
    };
    const QString& id = *chosen;
    if (id == QLatin1String("games") && neighbours.startGroupGame) {
        releaseFocus();
        // The watch travels with the pointer, because the game may call this after the attachments
        // are gone.
        std::function<QCoro::Task<void>(QString)> sendCard = [alive, this](QString text) {
            return sendGameCard(alive, this, std::move(text));
        };
        QCoro::Task<void> playing = neighbours.startGroupGame(page_.widget, state, groupId_, std::move(sendCard));
        co_await std::move(playing);
    } else if (id == QLatin1String("tasks") && neighbours.openGroupTasks) {
        releaseFocus();
        neighbours.openGroupTasks(page_.widget, state, groupId_, thread_.group().title);
    } else if (id == QLatin1String("emoji")) {
        releaseFocus();
        // Reads the present state from the page and sets the opposite, so one tile both opens and
        // closes the panel.
        page_.setEmojiOpen(!page_.emojiOpen());
    } else if (id == QLatin1String("photos") || id == QLatin1String("camera") || id == QLatin1String("files")) {
        QCoro::Task<void> picking = pickMedia(id);
        co_await std::move(picking);
    }
}

// Errors that derive from std::exception are turned into a notice inside, so the cleanup and the
// release of the button follow on success, on cancelling and on such a failure alike. state and
// the two file lists are usable without this object, which lets the cleanup run after it is gone.
QCoro::Task<void> GroupAttachments::pickMedia(QString choice)
{
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    setBusy(true);
    // The program's own copies made for this pick (a camera photo, the gallery's copies): deleted at the
    // end unless the outbox took them.
    QStringList privateFiles;
    QSet<QString> handedOver;
    try {
        QCoro::Task<QList<ChatMediaDraft>> collecting = collectDrafts(choice, privateFiles);
        const QList<ChatMediaDraft> drafts = co_await std::move(collecting);
        // Three cases queue nothing: the object is gone, the page may no longer write, or the pick
        // was empty. No path is then marked as handed over, so the copies made for the pick are
        // deleted below.
        if (alive.alive() && page_.mayWrite() && !drafts.isEmpty()) {
            std::vector<std::shared_ptr<MediaSendOperation>> operations;
            for (const ChatMediaDraft& draft : drafts) {
                // The read-once setting is taken at the time of sending, not when the pick began.
                operations.push_back(draft.operation(state.onboarding().readOnceEnabled));
                handedOver.insert(draft.file);
            }
            QCoro::Task<void> queuing = page_.sendMedia(std::move(operations));
            co_await std::move(queuing);
        }
    } catch (const std::exception& failure) {
        // After the failure the page needs only to be active, not writable, so a user who just
        // lost the right to write still sees the notice.
        if (alive.alive() && page_.active()) {
            KavoFeedback::error(state.devices());
            page_.notice(state.t().error(failure));
        }
    }
    // Example: the gallery made copies a.jpg and b.jpg and the page was closed before sending;
    // handedOver is empty, so both are removed. Had both been sent, neither would be.
    for (const QString& file : std::as_const(privateFiles))
        if (!handedOver.contains(file)) QFile::remove(file); // a leftover copy is no failure of the pick
    if (alive.alive()) setBusy(false);
}

// Writes into the caller's privateFiles as it goes instead of returning the paths at the end,
// because an exception or an early return would lose them. An early co_return with an empty list
// therefore still leaves the caller able to delete what was made.
QCoro::Task<QList<ChatMediaDraft>> GroupAttachments::collectDrafts(QString choice, QStringList& privateFiles)
{
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    const std::shared_ptr<const ChatScreenServices> chat = chat_;
    const ChatMediaPorts& ports = chat->mediaSend;
    QList<ChatMediaDraft> drafts;
    const auto own = [&privateFiles](const QList<ChatMediaDraft>& list) {
        // The same file can come up twice, for instance a camera photo that the preview returns
        // unchanged; the contains() test keeps it listed once.
        for (const ChatMediaDraft& draft : list)
            if (draft.deleteSourceWhenDone && !privateFiles.contains(draft.file)) privateFiles << draft.file;
    };
    if (choice == QLatin1String("photos")) {
        const std::shared_ptr<ChatGalleryPicker> gallery = chatGalleryPicker(state);
        QCoro::Task<QList<ChatMediaDraft>> picking = gallery->pick(page_.widget, ChatGalleryRequest{});
        drafts = co_await std::move(picking);
        own(drafts);
    } else if (choice == QLatin1String("camera")) {
        if (!ports.camera) co_return {};
        QCoro::Task<std::optional<PickedMediaFile>> taking = ports.camera(page_.widget);
        const std::optional<PickedMediaFile> photo = co_await std::move(taking);
        if (!photo) co_return {};
        // From here on the photo is deleted unless it is sent, also when preparing fails or the
        // preview is cancelled.
        privateFiles << photo->path;
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(*photo, MessageKind::image, ports.durations, true);
        const ChatMediaDraft draft = co_await std::move(preparing);
        // Without a preview port a camera photo is not sent at all: the list stays empty and the
        // photo is removed by the caller.
        if (!alive.alive() || !page_.mayWrite() || !ports.preview) co_return {};
        QCoro::Task<std::optional<QList<ChatMediaDraft>>> previewing = ports.preview(page_.widget, {draft});
        const std::optional<QList<ChatMediaDraft>> confirmed = co_await std::move(previewing);
        if (!confirmed) co_return {};
        own(*confirmed);
        drafts = *confirmed;
    } else if (choice == QLatin1String("files")) {
        // The widget is held by a QPointer because the picker may be started after the page has
        // closed; the dialog then simply gets no parent window.
        std::function<QCoro::Task<QList<PickedMediaFile>>()> pick = [page = QPointer<QWidget>(page_.widget), devicePicker = state.devices().imagePicker]() -> QCoro::Task<QList<PickedMediaFile>> {
            // Copied into the coroutine frame, since the captures belong to the lambda object and
            // not to the running coroutine.
            const std::shared_ptr<ImagePicker> picker = devicePicker;
            QCoro::Task<QList<PickedMediaFile>> picking = picker->pickDocuments(page ? page->window() : nullptr);
            co_return co_await std::move(picking);
        };
        QCoro::Task<QList<PickedMediaFile>> guarded = media::withExternalMediaAccess<QList<PickedMediaFile>>(state, pick);
        const QList<PickedMediaFile> files = co_await std::move(guarded);
        // The files are prepared one after another, so the drafts keep the order of the pick.
        // These documents belong to the user and are left out of privateFiles.
        for (const PickedMediaFile& file : files) {
            QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(file, MessageKind::file, ports.durations);
            drafts << co_await std::move(preparing);
        }
    }
    co_return drafts;
}

// Sends one image from its own path and leaves the busy state alone, so the attach button stays
// usable meanwhile. Errors end in a notice here and do not reach the emoji panel's call.
QCoro::Task<void> GroupAttachments::sendSticker(QString file)
{
    if (!page_.mayWrite()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    const std::shared_ptr<const ChatScreenServices> chat = chat_;
    try {
        QCoro::Task<ChatMediaDraft> preparing = ChatMediaDraft::prepare(
            PickedMediaFile{file, std::nullopt, QFileInfo(file).fileName()}, MessageKind::image, chat->mediaSend.durations);
        const ChatMediaDraft draft = co_await std::move(preparing);
        // The right to write may have gone while the draft was prepared; the sticker is then
        // dropped without a notice.
        if (!alive.alive() || !page_.mayWrite()) co_return;
        // The sticker stays in the collection: the send reads it and never deletes it.
        std::vector<std::shared_ptr<MediaSendOperation>> operations{std::make_shared<MediaSendOperation>(
            state.onboarding().readOnceEnabled, MessageKind::image, draft.mimeType, draft.name, file)};
        QCoro::Task<void> queuing = page_.sendMedia(std::move(operations));
        co_await std::move(queuing);
    } catch (const std::exception& failure) {
        if (alive.alive() && page_.active()) page_.notice(state.t().error(failure));
    }
}

} // namespace kavo
