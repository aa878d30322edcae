// The group page's attachment panel: its tiles with and without group games, the games check that holds
// the attach button, the media picks from the gallery, the camera and the file dialog into one outbox call
// for the group, the private copies deleted on every way out, the sticker sent as it lies, and the games,
// tasks and emoji tiles.
#include "tests/groups/group_page_fixture.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_page_neighbours.h"
#include "home/profile_media_panel.h"
#include "media/attachments/chat_attachment_items.h"
#include "media/attachments/verad_attachment_panel.h"
#include "media/chat_gallery_picker.h"
#include "messaging/outbox_entry.h"
#include "platform/image_picker.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Group page whose outside steps (panel choice, camera, preview, gallery, file dialog, games
// check, tasks) are scripted by the fields below and recorded there. The replacements read those
// fields through this when they are called, so a test may change a field between two presses of
// attach and the next press follows it.
class GroupAttachmentPanel : public GroupPageTest {
protected:
    void SetUp() override
    {
        GroupPageTest::SetUp();
        // The items are built by chatAttachmentItems from the state as it is at this press, so
        // labels that depend on the page, such as the emoji tile's, are right even when the choice
        // is scripted. A queued choice answers without showing anything; with choices empty the
        // real panel opens and the task waits for the user.
        chat->mediaSend.attachmentPanel = [this](QWidget* context, ChatAttachmentOffer offer) -> QCoro::Task<std::optional<QString>> {
            const ChatAttachmentLabels labels{QStringLiteral("Tasks"), QStringLiteral("Games")};
            items = chatAttachmentItems(*state_, labels, offer);
            ++panels;
            if (!choices.empty()) {
                const std::optional<QString> choice = choices.front();
                choices.erase(choices.begin());
                co_return choice;
            }
            QCoro::Task<std::optional<QString>> showing = showVeradAttachmentPanel(context, items, chatAttachmentTitle(*state_));
            co_return co_await std::move(showing);
        };
        // duringPick runs before the photo is handed back, which lets a test change the page's
        // state while the camera still counts as open. An unset photo answers as a camera left
        // without a picture.
        chat->mediaSend.camera = [this](QWidget*) -> QCoro::Task<std::optional<PickedMediaFile>> {
            if (duringPick) duringPick();
            co_return photo;
        };
        // The drafts are recorded before the answer is given, so previewed also tells whether a
        // preview was opened at all. With previewAnswer false the answer is empty, which is how a
        // discard reads to the caller.
        chat->mediaSend.preview = [this](QWidget*, QList<ChatMediaDraft> drafts) -> QCoro::Task<std::optional<QList<ChatMediaDraft>>> {
            previewed.push_back(drafts);
            co_return previewAnswer ? std::optional<QList<ChatMediaDraft>>(drafts) : std::nullopt;
        };
        amendGroupPageNeighbours(*state_, [this](GroupPageNeighbours& neighbours) {
            neighbours.groupGamesOffered = [this](AppState&) -> QCoro::Task<bool> {
                // Counted before the gate is waited for, so a check that is still held already
                // shows as one.
                ++gameChecks;
                if (holdGames) co_await holdGames->wait();
                co_return gamesOffered;
            };
            neighbours.startGroupGame = [this](QWidget*, AppState&, QString groupId,
                                               std::function<QCoro::Task<void>(QString)> sendCard) -> QCoro::Task<void> {
                gameGroups << groupId;
                // Kept after the game has returned, so a test can send a card later, when the page
                // may have changed.
                cardSender = std::move(sendCard);
                co_return;
            };
            neighbours.openGroupTasks = [this](QWidget*, AppState&, const QString& groupId, const QString& title) {
                taskPages << groupId + u'/' + title;
            };
        });
        (void)setChatGalleryPicker(*state_, gallery);
        state_->devices().imagePicker = picker;
        // Entries leave the outbox once they are through, so each change is copied into queued,
        // where the shared pointers keep them readable. emplace ignores a key it already holds, so
        // an entry seen in several changes is counted once.
        QObject::connect(outbox.get(), &ChatOutbox::changed, outbox.get(), [this] {
            for (const std::shared_ptr<OutboxEntry>& entry : outbox->entriesFor(QStringLiteral("group:g1")))
                queued.emplace(entry->key(), entry);
        });
        listGroup(threeMembers());
    }

    // A small picture file in the test's folder.
    QString picture(const QString& name) const
    {
        // The file really lies on the disk, so a later check that it is gone can only pass through
        // a deletion.
        const QString path = file(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // A file with some bytes in it. The content matters only in not being empty, since an empty
    // file is refused for sending.
    QString document(const QString& name) const
    {
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("a document of the trip");
        return path;
    }

    // The page's attach as the user presses it, then everything it started run out.
    void attach(ConversationPage& shown)
    {
        // click() on a disabled button does nothing in Qt, so without this check a test that
        // expects nothing to be sent could pass without ever having attached. The ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_TRUE(shown.composer()->attachButton()->isEnabled());
        shown.composer()->attachButton()->click();
        settle();
    }

    [[nodiscard]] QStringList keys() const
    {
        QStringList shown;
        for (const VeradAttachmentItem& item : items) shown << item.key;
        return shown;
    }

    // queued is a map ordered by key, which says nothing about the order of sending, so the
    // entries are sorted by seq. Text entries, such as a game card, are left out.
    [[nodiscard]] std::vector<std::shared_ptr<OutboxEntry>> queuedMedia() const
    {
        std::vector<std::shared_ptr<OutboxEntry>> entries;
        for (const auto& [key, entry] : queued)
            if (entry->media) entries.push_back(entry);
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
        return entries;
    }

    std::shared_ptr<FixtureGalleryPicker> gallery = std::make_shared<FixtureGalleryPicker>();
    std::shared_ptr<FixtureImagePicker> picker = std::make_shared<FixtureImagePicker>();
    std::vector<VeradAttachmentItem> items;
    // Answers for the coming panels, the front one used first. They are the values a tile answers
    // with, such as "emoji", not its key, "group-emoji-toggle". An entry of nullopt is a panel
    // dismissed without a choice, which differs from an empty vector: that opens the real panel.
    std::vector<std::optional<QString>> choices;
    int panels = 0;
    int gameChecks = 0;
    bool gamesOffered = false;
    // Not owned. It points at a gate on the test's own stack, which has to live until the held
    // check has run on; null lets the check answer at once.
    Gate* holdGames = nullptr;
    QStringList gameGroups;
    std::function<QCoro::Task<void>(QString)> cardSender;
    QStringList taskPages;
    std::optional<PickedMediaFile> photo;
    bool previewAnswer = true;
    std::vector<QList<ChatMediaDraft>> previewed;
    // Used by the camera alone; the gallery picker has a hook of its own with the same name.
    std::function<void()> duringPick;
    // Every entry seen for the group, text and media alike, by its key. Nothing is taken out, so
    // an empty map means that no change of the outbox ever showed one.
    std::map<QString, std::shared_ptr<OutboxEntry>> queued;
};

// The order counts as well as the names: the tests read the library tile at index 0 and the emoji
// tile at index 3, and the games tile is expected after these five.
const QStringList fiveTiles{QStringLiteral("group-attachment-chooseImage"), QStringLiteral("group-attachment-takePhoto"),
                            QStringLiteral("group-attachment-chooseFile"), QStringLiteral("group-emoji-toggle"),
                            QStringLiteral("group-task-collaboration")};

TEST_F(GroupAttachmentPanel, ShowsFiveTilesWithoutGroupGamesAndSixWithThem)
{
    auto& shown = open();
    // Both rounds press attach on the same page, so the sixth tile can only appear if the games
    // answer of the first press is not kept for the second.
    for (const bool games : {false, true}) {
        SCOPED_TRACE(games);
        gamesOffered = games;
        attach(shown);
        // No choice is queued here, so the real panel is still standing after attach has settled,
        // its task waiting for an answer.
        auto* panel = qobject_cast<VeradAttachmentPanel*>(VeradOverlayHost::of(window.get())->top());
        ASSERT_NE(panel, nullptr);
        QStringList tiles;
        for (int index = 0; index < panel->tileCount(); ++index) tiles << panel->tile(index)->objectName();
        QStringList expected = fiveTiles;
        if (games) expected << QStringLiteral("group-chat-games");
        EXPECT_EQ(tiles, expected);
        EXPECT_EQ(items.at(0).label, QStringLiteral("Choose from library"));
        EXPECT_EQ(items.at(3).label, QStringLiteral("Emoji"));
        // Going back ends the panel's task without a choice. The button must come back then too,
        // or the second round could not attach.
        panel->back();
        settle();
        EXPECT_TRUE(shown.composer()->attachButton()->isEnabled());
    }
}

TEST_F(GroupAttachmentPanel, AttachPressedAgainWhileTheGamesCheckRunsOpensOnePanel)
{
    auto& shown = open();
    Gate hold;
    holdGames = &hold;
    // The one panel that opens in the end is dismissed at once, so the run finishes by itself when
    // the gate opens.
    choices = {std::nullopt};
    shown.composer()->attachButton()->click();
    settle();
    EXPECT_TRUE(shown.face<GroupConversation>().attachments().busy());
    EXPECT_FALSE(shown.composer()->attachButton()->isEnabled());
    shown.composer()->attachButton()->click();
    // The click above is stopped by the disabled button alone. Calling the method directly tests
    // its own guard: it has to return while the first call is busy, since runSync would otherwise
    // wait on a gate that is still closed.
    runSync(shown.face<GroupConversation>().attachments().showAttachments());
    EXPECT_EQ(gameChecks, 1);
    // The panel waits for the games answer because its tiles depend on it.
    EXPECT_EQ(panels, 0);
    hold.open();
    settle();
    EXPECT_EQ(panels, 1);
    EXPECT_FALSE(shown.face<GroupConversation>().attachments().busy());
    EXPECT_TRUE(shown.composer()->attachButton()->isEnabled());
}

TEST_F(GroupAttachmentPanel, ACameraPhotoDiscardedInThePreviewIsDeletedAndNothingSent)
{
    auto& shown = open();
    const QString taken = picture(QStringLiteral("camera-photo.png"));
    photo = PickedMediaFile{taken, QStringLiteral("image/jpeg"), QStringLiteral("camera-photo.png")};
    previewAnswer = false;
    choices = {QStringLiteral("camera")};
    attach(shown);
    ASSERT_EQ(previewed.size(), 1u);
    ASSERT_EQ(previewed[0].size(), 1);
    // This mark is what separates a private copy from a file of the user's. The camera's picture
    // carries it, so discarding the preview has to delete the file.
    EXPECT_TRUE(previewed[0][0].deleteSourceWhenDone);
    EXPECT_EQ(previewed[0][0].kind, MessageKind::image);
    EXPECT_FALSE(QFile::exists(taken));
    EXPECT_TRUE(queued.empty());
    EXPECT_FALSE(shown.face<GroupConversation>().attachments().busy());
}

TEST_F(GroupAttachmentPanel, AConfirmedCameraPhotoGoesToTheGroup)
{
    auto& shown = open();
    const QString taken = picture(QStringLiteral("camera-photo.png"));
    photo = PickedMediaFile{taken, QStringLiteral("image/jpeg"), QStringLiteral("camera-photo.png")};
    choices = {QStringLiteral("camera")};
    attach(shown);
    const auto entries = queuedMedia();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->groupId, QStringLiteral("g1"));
    EXPECT_EQ(entries[0]->media->kind, MessageKind::image);
    // The mark travels from the draft into the queued entry, since the file is still needed for
    // sending after the page's own work is done.
    EXPECT_TRUE(entries[0]->media->deleteSourceWhenDone);
}

TEST_F(GroupAttachmentPanel, ThreeChosenFilesBecomeThreeFileEntriesOfOneCall)
{
    auto& shown = open();
    QList<PickedMediaFile> files;
    for (const char* name : {"plan.pdf", "tickets.pdf", "packing.txt"})
        files << PickedMediaFile{document(QString::fromLatin1(name)), std::nullopt, QString::fromLatin1(name)};
    // All three files are the answer to a single pick, which is why the picker counts one pick
    // below.
    picker->queueMedia(files);
    choices = {QStringLiteral("files")};
    attach(shown);
    EXPECT_EQ(picker->picks(), 1);
    const auto entries = queuedMedia();
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(entries[index]->media->kind, MessageKind::file);
        // The entries come sorted by seq, so this also proves that the order of choosing is the
        // order of sending.
        EXPECT_EQ(entries[index]->media->name, files[int(index)].name);
        EXPECT_EQ(entries[index]->groupId, QStringLiteral("g1"));
        // One call stamps its batch once, each entry a microsecond after the one before.
        EXPECT_EQ(entries[index]->createdAt, entries[0]->createdAt.plusMicros(std::int64_t(index)));
    }
    // The user's own files stay where they lie.
    for (const PickedMediaFile& picked : files) EXPECT_TRUE(QFile::exists(picked.path));
    EXPECT_FALSE(shown.face<GroupConversation>().attachments().busy());
}

TEST_F(GroupAttachmentPanel, AFileThatCannotBeSentShowsTheErrorAndQueuesNothing)
{
    auto& shown = open();
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, which leaves a file of zero bytes.
    const QString empty = file(QStringLiteral("empty.pdf"));
    QFile(empty).open(QIODevice::WriteOnly);
    // The good file comes first on purpose of the check below: had the files been queued one by
    // one, plan.pdf would already be in the outbox when empty.pdf is refused. An empty outbox
    // shows that the batch goes as a whole or not at all.
    picker->queueMedia({PickedMediaFile{document(QStringLiteral("plan.pdf")), std::nullopt, QStringLiteral("plan.pdf")},
                        PickedMediaFile{empty, std::nullopt, QStringLiteral("empty.pdf")}});
    choices = {QStringLiteral("files")};
    attach(shown);
    EXPECT_TRUE(queued.empty());
    ASSERT_FALSE(shown.face<GroupConversation>().notices().isEmpty());
    // The expected text is made from the same error through the same texts, so the check holds in
    // any language.
    EXPECT_EQ(shown.face<GroupConversation>().notices().back(), state_->t().error(ApiException("Media is unavailable")));
    EXPECT_FALSE(shown.face<GroupConversation>().attachments().busy());
}

TEST_F(GroupAttachmentPanel, APageThatStoppedBeingUsableWhileAPickerWasOpenQueuesNothingAndDeletesItsCopies)
{
    auto& shown = open();
    const QString copy = picture(QStringLiteral("gallery-copy.png"));
    const QString own = picture(QStringLiteral("own-picture.png"));
    // The two drafts differ in their closing flag: true marks a private copy to be deleted, false
    // a picture that belongs to the user and must survive the same way out.
    gallery->queue({ChatMediaDraft{copy, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("a.png"), std::nullopt, 1, true},
                    ChatMediaDraft{own, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("b.png"), std::nullopt, 1, false}});
    gallery->duringPick = [this] { state_->lock().foreground = false; };
    choices = {QStringLiteral("photos")};
    attach(shown);
    EXPECT_TRUE(queued.empty());
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(own));

    // The camera: the page gone to the background before the preview opens no preview.
    state_->lock().foreground = true;
    // The page has to take in that it is back in the foreground, or attach would find its button
    // disabled.
    settle();
    const QString taken = picture(QStringLiteral("camera-photo.png"));
    photo = PickedMediaFile{taken, QStringLiteral("image/jpeg"), QStringLiteral("camera-photo.png")};
    duringPick = [this] { state_->lock().foreground = false; };
    choices = {QStringLiteral("camera")};
    attach(shown);
    // The page is checked again between the camera and the preview, so the photo is dropped and
    // deleted without the user being asked about it.
    EXPECT_TRUE(previewed.empty());
    EXPECT_FALSE(QFile::exists(taken));
    EXPECT_TRUE(queued.empty());
}

TEST_F(GroupAttachmentPanel, APageClosedWhileThePickerWasOpenDeletesItsCopies)
{
    // The returned reference is not kept, because the page is deleted further down.
    open();
    const QString copy = picture(QStringLiteral("gallery-copy.png"));
    gallery->queue({ChatMediaDraft{copy, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("a.png"), std::nullopt, 1, true}});
    // The page goes while its own attach coroutine is suspended in the picker, so whatever runs
    // afterwards must not touch the page, not even to delete the copies.
    gallery->duringPick = [this] { delete page.data(); };
    choices = {QStringLiteral("photos")};
    // Started directly and not by a click, so that no handler of a button belonging to the page is
    // still running when the page is deleted.
    runSync(page->face<GroupConversation>().attachments().showAttachments());
    settle();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(queued.empty());
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(GroupAttachmentPanel, AStickerKeepsItsFile)
{
    auto& shown = open();
    const QString sticker = picture(QStringLiteral("sticker.png"));
    // A sticker takes neither the panel nor the preview; it goes straight to the outbox.
    runSync(shown.face<GroupConversation>().attachments().sendSticker(sticker));
    const auto entries = queuedMedia();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->media->kind, MessageKind::image);
    EXPECT_EQ(entries[0]->media->mime, QStringLiteral("image/png"));
    EXPECT_FALSE(entries[0]->media->deleteSourceWhenDone);
    EXPECT_EQ(entries[0]->groupId, QStringLiteral("g1"));
    (void)pumpUntil([this] { return outbox->entriesFor(QStringLiteral("group:g1")).empty(); });
    settle();
    // Looked at only after the wait for the outbox to empty, since a file marked for deletion
    // would also still be there while its entry is waiting.
    EXPECT_TRUE(QFile::exists(sticker));
}

TEST_F(GroupAttachmentPanel, EmojiWhileTheEmojiPanelIsOpenClosesItAndTheTileReadsEmojiAgain)
{
    auto& shown = open();
    choices = {QStringLiteral("emoji")};
    attach(shown);
    EXPECT_TRUE(shown.emojiPanelOpen());
    ASSERT_NE(shown.emojiPanel(), nullptr);
    // isVisibleTo asks whether the panel would show if the page did, so the answer does not depend
    // on the window being on the screen.
    EXPECT_TRUE(shown.emojiPanel()->isVisibleTo(&shown));

    choices = {QStringLiteral("emoji")};
    attach(shown);
    // These items were built when attach was pressed, before the choice closed the emoji panel.
    // That is why the tile still reads Keyboard here although the panel is closed by now.
    EXPECT_EQ(items.at(3).key, QStringLiteral("group-emoji-toggle"));
    EXPECT_EQ(items.at(3).label, QStringLiteral("Keyboard"));
    EXPECT_EQ(items.at(3).glyph, VeradGlyph::close);
    EXPECT_FALSE(shown.emojiPanelOpen());
    EXPECT_FALSE(shown.emojiPanel()->isVisibleTo(&shown));

    // A third press that chooses nothing, only to have the items built again with the emoji panel
    // closed.
    choices = {std::nullopt};
    attach(shown);
    EXPECT_EQ(items.at(3).label, QStringLiteral("Emoji"));
    EXPECT_EQ(items.at(3).glyph, VeradGlyph::emoji);
}

TEST_F(GroupAttachmentPanel, TheGamesTilePlaysInTheGroupAndItsCardIsAPlainTextSend)
{
    auto& shown = open();
    gamesOffered = true;
    choices = {QStringLiteral("games")};
    attach(shown);
    EXPECT_EQ(gameGroups, QStringList{QStringLiteral("g1")});
    ASSERT_TRUE(cardSender);
    // Switched on before the card goes out, so that burnAfterRead being false below shows that a
    // card does not follow this setting.
    state_->onboarding().readOnceEnabled = true;
    runSync(cardSender(QStringLiteral("a game card")));
    ASSERT_EQ(queued.size(), 1u);
    // Read from queued and not from queuedMedia, which leaves text entries out.
    const std::shared_ptr<OutboxEntry> card = queued.begin()->second;
    ASSERT_TRUE(card->text);
    EXPECT_EQ(card->text->body, QStringLiteral("a game card"));
    EXPECT_FALSE(card->text->burnAfterRead);
    EXPECT_EQ(card->groupId, QStringLiteral("g1"));

    // The sender checks the page at each call and not just when the game starts, so a card that
    // comes after the page went to the background is refused with an error.
    state_->lock().foreground = false;
    try {
        runSync(cardSender(QStringLiteral("another card")));
        // Without this line a send that does not throw would pass unnoticed.
        ADD_FAILURE() << "the card went out from a page in the background";
    } catch (const StateError& refused) {
        EXPECT_EQ(refused.message(), "Group unavailable");
    }
}

TEST_F(GroupAttachmentPanel, TheTasksTileOpensTheGroupsTasks)
{
    auto& shown = open();
    choices = {QStringLiteral("tasks")};
    attach(shown);
    // The fixture joins the two arguments with a slash, so one string checks both the group's id
    // and its title.
    EXPECT_EQ(taskPages, QStringList{QStringLiteral("g1/Trip")});
}

} // namespace
} // namespace kavo::test
