// The conversation page's media road over fakes: the attachment panel's tiles, one round at a time, the
// drafts' files after every ending, the pause while locked, the second validation, shared batches, stickers
// and the neighbours' voice and games entries.
#include "conversation/direct_attachments.h"
#include "tests/conversation/chat_screen_fixture.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/conversation_neighbours.h"
#include "home/profile_media_panel.h"
#include "media/chat_gallery_picker.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/linked_device_claims.h"
#include "platform/image_picker.h"
#include "verad/verad_buttons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A linked computer's session token (its claims are read, never checked, here).
QString linkedDeviceTestToken()
{
    const QByteArray claims = QByteArray(R"({"scope":"device-auth-v2","sub":"me","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})")
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(claims) + QStringLiteral(".sig");
}

// Every file below the folder, by path.
QStringList filesBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    found.sort();
    return found;
}

class ChatScreenMediaTest : public ChatScreenTest {
protected:
    ChatScreenMediaTest()
    {
        // Media entries are bound to the send session through the gate.
        OutboxServices outboxServices;
        const QString root = folder.path();
        outboxServices.supportFolder = [root] { return root; };
        outboxServices.gate = std::make_shared<SendGate>(*state);
        outbox = std::make_unique<ChatOutbox>(*state, std::move(outboxServices));
        services_->outbox = outbox.get();
        state->devices().imagePicker = images;
        (void)setChatGalleryPicker(*state, gallery);
        privateFolder = folder.filePath(QStringLiteral("private"));
        QDir().mkpath(privateFolder);
        ChatMediaPorts& ports = services_->mediaSend;
        ports.attachmentPanel = [this](QWidget*, ChatAttachmentOffer offer) -> QCoro::Task<std::optional<QString>> {
            offers.push_back(offer);
            co_return std::exchange(chosenTile, std::nullopt);
        };
        ports.preview = [this](QWidget*, QList<ChatMediaDraft> drafts) -> QCoro::Task<std::optional<QList<ChatMediaDraft>>> {
            previewed.push_back(drafts);
            co_await previewGate.wait();
            if (!previewAnswer) co_return std::nullopt;
            if (keepOnly) {
                QList<ChatMediaDraft> kept;
                for (int index : *keepOnly) kept << drafts.at(index);
                co_return kept;
            }
            co_return drafts;
        };
        ports.camera = [this](QWidget*) -> QCoro::Task<std::optional<PickedMediaFile>> {
            if (duringCamera) duringCamera();
            co_return std::exchange(cameraPhoto, std::nullopt);
        };
        ports.clearPendingExternalShareFiles = [this](bool deleteFiles) {
            cleared.push_back(deleteFiles);
            state->externalShare().pendingFiles.clear();
            state->externalShare().pendingShareId.reset();
        };
        ports.privateFolder = [this] { return privateFolder; };
    }

    ~ChatScreenMediaTest() override
    {
        window.reset();
    }

    // A small JPEG of the user's own, outside every folder of the program.
    QString userPicture(const QString& name)
    {
        const QString path = userFiles.filePath(name);
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        return path;
    }

    // A small text document of the user's own.
    QString userDocument(const QString& name)
    {
        const QString path = userFiles.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Meet at the gate at nine.\n");
        return path;
    }

    // A private copy the program made for this send (a camera photo, a shared copy).
    QString privateCopy(const QString& name)
    {
        const QString path = QDir(privateFolder).filePath(name);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        return path;
    }

    std::vector<std::shared_ptr<OutboxEntry>> mediaEntries() const
    {
        std::vector<std::shared_ptr<OutboxEntry>> media;
        for (const auto& entry : outbox->entriesFor(QStringLiteral("peer")))
            if (entry->media) media.push_back(entry);
        return media;
    }

    void run(QCoro::Task<void> task)
    {
        fireAndForget(std::move(task), "the media round under test");
        settle();
    }

    void lock()
    {
        state->lock().foreground = false;
        notifyState(StateSlice::lock);
    }

    void unlock()
    {
        state->lock().foreground = true;
        notifyState(StateSlice::lock);
        settle();
    }

    QTemporaryDir userFiles;
    QString privateFolder;
    std::shared_ptr<FixtureImagePicker> images = std::make_shared<FixtureImagePicker>();
    std::shared_ptr<FixtureGalleryPicker> gallery = std::make_shared<FixtureGalleryPicker>();
    std::vector<ChatAttachmentOffer> offers;
    std::optional<QString> chosenTile;
    std::vector<QList<ChatMediaDraft>> previewed;
    LoadGate previewGate;
    bool previewAnswer = true;
    std::optional<std::vector<int>> keepOnly;
    std::optional<PickedMediaFile> cameraPhoto;
    std::function<void()> duringCamera;
    std::vector<bool> cleared;
};

TEST_F(ChatScreenMediaTest, PanelOffersTilesByTheSessionAndTheNeighbours)
{
    struct Case {
        const char* name;
        bool linked;
        bool games;
        bool calls;
        bool camera, tasks, gamesOffered, callsOffered;
    };
    const Case cases[] = {
        {"linked computer", true, true, true, false, false, false, false},
        {"primary, nothing registered", false, false, false, true, false, false, false},
        {"primary with games and calls", false, true, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offers.clear();
        ConversationNeighbours neighbours;
        if (c.games) {
            neighbours.offersGames = [](const AppState&, const Contact&) { return true; };
            neighbours.openGames = [](AppState&, QWidget*, const Contact&) {};
        }
        registerConversationNeighbours(*state, neighbours);
        services_->startCall = c.calls ? std::function<void(QWidget*, const Contact&, bool)>([](QWidget*, const Contact&, bool) {})
                                       : nullptr;
        state->session().token = c.linked ? linkedDeviceTestToken() : QStringLiteral("token");
        ConversationPage& page = open();
        page.face<DirectConversation>().attachments().showMediaPicker();
        settle();
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].camera, c.camera);
        EXPECT_EQ(offers[0].tasks, c.tasks);
        EXPECT_EQ(offers[0].games, c.gamesOffered);
        EXPECT_EQ(offers[0].calls, c.callsOffered);
        EXPECT_FALSE(offers[0].emojiOpen);
    }
}

TEST_F(ChatScreenMediaTest, AttachIsDisabledWhileARoundPreparesAndASecondRoundIsRefused)
{
    ConversationPage& page = open();
    const QString notes = userDocument(QStringLiteral("notes.txt"));
    images->queueMedia({{notes, QStringLiteral("text/plain"), QStringLiteral("notes.txt")}});
    previewGate.held = true;
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseFile));
    // The round waits at the preview.
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_TRUE(page.face<DirectConversation>().attachments().busy());
    EXPECT_FALSE(page.composer()->attachButton()->isEnabled());
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseImage));
    page.face<DirectConversation>().attachments().showMediaPicker();
    settle();
    EXPECT_TRUE(gallery->requests().isEmpty());
    EXPECT_TRUE(offers.empty());
    previewGate.open();
    settle();
    EXPECT_FALSE(page.face<DirectConversation>().attachments().busy());
    EXPECT_TRUE(page.composer()->attachButton()->isEnabled());
}

TEST_F(ChatScreenMediaTest, LibraryPicturesSkipThePreviewAndReachTheOutbox)
{
    ConversationPage& page = open();
    ChatMediaDraft draft;
    draft.file = userPicture(QStringLiteral("beach.jpg"));
    draft.kind = MessageKind::image;
    draft.mimeType = QStringLiteral("image/jpeg");
    draft.name = QStringLiteral("beach.jpg");
    draft.sizeBytes = QFileInfo(draft.file).size();
    gallery->queue({draft});
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseImage));
    EXPECT_TRUE(previewed.empty());
    const auto entries = mediaEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->media->kind, MessageKind::image);
    EXPECT_FALSE(entries[0]->media->deleteSourceWhenDone);
    // The user's own file stays where it lies.
    EXPECT_TRUE(QFile::exists(draft.file));
    EXPECT_FALSE(page.face<DirectConversation>().attachments().busy());
}

TEST_F(ChatScreenMediaTest, RemovingAPickedFilesDraftNeverTouchesTheUsersFile)
{
    ConversationPage& page = open();
    const QString first = userDocument(QStringLiteral("a.txt"));
    const QString second = userDocument(QStringLiteral("b.csv"));
    images->queueMedia({{first, std::nullopt, QStringLiteral("a.txt")}, {second, std::nullopt, QStringLiteral("b.csv")}});
    keepOnly = std::vector<int>{0};
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseFile));
    EXPECT_EQ(mediaEntries().size(), 1u);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

TEST_F(ChatScreenMediaTest, EveryEndingOfACameraRoundLeavesNoFileBehind)
{
    struct Case {
        const char* name;
        bool answer;       // the preview sheet sends
        bool empty;        // the photo is emptied while the sheet is up
        bool closePage;    // the page goes while the sheet is up
        bool sent;
    };
    const Case cases[] = {
        {"cancelled at the preview", false, false, false, false},
        {"emptied before sending", true, true, false, false},
        {"page closed", true, false, true, false},
        {"sent", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversationPage& page = open();
        const QString photo = privateCopy(QStringLiteral("camera.jpg"));
        cameraPhoto = PickedMediaFile{photo, std::nullopt, QStringLiteral("camera.jpg")};
        previewAnswer = c.answer;
        previewGate.held = c.empty || c.closePage;
        const std::size_t before = mediaEntries().size();
        run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::takePhoto));
        ASSERT_FALSE(previewed.empty());
        EXPECT_TRUE(previewed.back().front().deleteSourceWhenDone);
        if (c.empty) {
            ASSERT_TRUE(QFile::resize(photo, 0)); // refused as unavailable at the second validation
        }
        if (c.closePage) {
            window.reset();
            screen = nullptr;
        }
        previewGate.open();
        settle();
        EXPECT_TRUE(filesBelow(privateFolder).isEmpty()) << filesBelow(privateFolder).join(u' ').toStdString();
        EXPECT_EQ(mediaEntries().size(), before + (c.sent ? 1 : 0));
        if (c.empty) {
            EXPECT_TRUE(screen->face<DirectConversation>().notices().notice().has_value());
        }
    }
}

TEST_F(ChatScreenMediaTest, ADocumentGrownPastTheLimitIsRefusedAtTheSecondValidation)
{
    ConversationPage& page = open();
    const QString report = userFiles.filePath(QStringLiteral("report.pdf"));
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    images->queueMedia({{report, std::nullopt, QStringLiteral("report.pdf")}});
    previewGate.held = true;
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseFile));
    ASSERT_EQ(previewed.size(), 1u);
    ASSERT_TRUE(QFile::resize(report, chatDocumentByteLimit + 1));
    previewGate.open();
    settle();
    EXPECT_TRUE(mediaEntries().empty());
    EXPECT_TRUE(page.face<DirectConversation>().notices().notice().has_value());
    EXPECT_EQ(haptics.back(), HapticKind::error);
    EXPECT_TRUE(QFile::exists(report));
}

TEST_F(ChatScreenMediaTest, ALockWhilePickingPausesTheRoundAndTheUnlockGoesOn)
{
    ConversationPage& page = open();
    const QString notes = userDocument(QStringLiteral("held.txt"));
    images->queueMedia({{notes, std::nullopt, QStringLiteral("held.txt")}});
    images->duringPick = [this] { lock(); };
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::chooseFile));
    EXPECT_TRUE(page.face<DirectConversation>().attachments().busy());
    EXPECT_TRUE(previewed.empty());
    unlock();
    EXPECT_EQ(previewed.size(), 1u);
    EXPECT_EQ(mediaEntries().size(), 1u);
    EXPECT_FALSE(page.face<DirectConversation>().attachments().busy());
}

TEST_F(ChatScreenMediaTest, ClosingThePageWhileLockedEndsTheRoundAndDeletesItsCopies)
{
    ConversationPage& page = open();
    cameraPhoto = PickedMediaFile{privateCopy(QStringLiteral("locked.jpg")), std::nullopt, QStringLiteral("locked.jpg")};
    duringCamera = [this] { lock(); };
    run(page.face<DirectConversation>().attachments().pickAndSendMedia(MediaPickerAction::takePhoto));
    EXPECT_TRUE(page.face<DirectConversation>().attachments().busy());
    EXPECT_FALSE(filesBelow(privateFolder).isEmpty());
    window.reset();
    settle();
    EXPECT_TRUE(filesBelow(privateFolder).isEmpty());
    EXPECT_TRUE(mediaEntries().empty());
}

TEST_F(ChatScreenMediaTest, ASharedBatchIsSentOnceAndItsRemovedCopiesGo)
{
    const QString kept = privateCopy(QStringLiteral("kept.jpg"));
    const QString removed = privateCopy(QStringLiteral("removed.jpg"));
    ExternalShareSlice& share = state->externalShare();
    share.pendingShareId = QStringLiteral("share-1");
    share.pendingFiles = {{kept, QStringLiteral("kept.jpg"), QStringLiteral("image/jpeg")},
                          {removed, QStringLiteral("removed.jpg"), QStringLiteral("image/jpeg")}};
    keepOnly = std::vector<int>{0};
    ConversationPage& page = open();
    settle();
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_TRUE(previewed[0][0].deleteSourceWhenDone);
    EXPECT_EQ(mediaEntries().size(), 1u);
    EXPECT_EQ(cleared, std::vector<bool>{false});
    EXPECT_FALSE(QFile::exists(removed));
    // Further notifications offer nothing again.
    notifyState(StateSlice::externalShare);
    page.face<DirectConversation>().applyPendingExternalShareToInput();
    settle();
    EXPECT_EQ(previewed.size(), 1u);
    EXPECT_EQ(mediaEntries().size(), 1u);
}

TEST_F(ChatScreenMediaTest, AStickerIsCopiedPrivatelyAndHandedOver)
{
    ConversationPage& page = open();
    const QString sticker = userPicture(QStringLiteral("sticker-source.png"));
    run(page.face<DirectConversation>().attachments().sendSticker(sticker));
    const auto entries = mediaEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->media->mime, QStringLiteral("image/png"));
    EXPECT_EQ(entries[0]->media->name, QStringLiteral("sticker.png"));
    EXPECT_TRUE(entries[0]->media->deleteSourceWhenDone);
    EXPECT_TRUE(QFileInfo(entries[0]->media->source).fileName().contains(QStringLiteral("sticker-")));
    EXPECT_TRUE(QFile::exists(sticker));
    EXPECT_TRUE(filesBelow(privateFolder).isEmpty());
}

TEST_F(ChatScreenMediaTest, TheEmojiPanelOpensUnderTheComposerAndFocusClosesIt)
{
    ConversationPage& page = open();
    page.toggleEmojiPanel();
    settle();
    EXPECT_TRUE(page.emojiPanelOpen());
    ASSERT_NE(page.emojiPanel(), nullptr);
    EXPECT_TRUE(page.emojiPanel()->isVisible());
    // The field taking the focus closes it.
    emit page.composer()->field()->focusGained();
    EXPECT_FALSE(page.emojiPanelOpen());
    EXPECT_FALSE(page.emojiPanel()->isVisible());
    page.toggleEmojiPanel();
    EXPECT_TRUE(page.emojiPanelOpen());
    page.toggleEmojiPanel();
    EXPECT_FALSE(page.emojiPanelOpen());
}

TEST_F(ChatScreenMediaTest, TheVoiceActionIsTheRegisteredRecordersOnly)
{
    {
        ConversationPage& page = open();
        EXPECT_FALSE(static_cast<bool>(page.composer()->options().voice));
    }
    int recordings = 0;
    ConversationNeighbours neighbours;
    neighbours.recordVoice = [&recordings](AppState&, QWidget*, const Contact& contact) {
        EXPECT_EQ(contact.id, QStringLiteral("peer"));
        ++recordings;
    };
    registerConversationNeighbours(*state, neighbours);
    ConversationPage& page = open();
    ASSERT_TRUE(static_cast<bool>(page.composer()->options().voice));
    page.composer()->options().voice();
    EXPECT_EQ(recordings, 1);
}

TEST_F(ChatScreenMediaTest, ACallOnALinkedComputerTellsToUseThePhone)
{
    int calls = 0;
    services_->startCall = [&calls](QWidget*, const Contact&, bool) { ++calls; };
    state->session().token = linkedDeviceTestToken();
    ConversationPage& page = open();
    page.face<DirectConversation>().attachments().startCall(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(page.face<DirectConversation>().notices().notice(), QStringLiteral("Use this on your phone."));
}

} // namespace
} // namespace kavo::test
