// The attachment panel, the in-app gallery picker page, the private camera and the media preview sheet,
// offscreen with the fixture picker, scripted players and channel, and the virtual clock.
#include "media/attachments/chat_attachment_items.h"
#include "media/attachments/chat_media_preview_sheet.h"
#include "media/attachments/chat_media_send_link.h"
#include "media/attachments/private_camera.h"
#include "media/attachments/system_chat_gallery_picker.h"
#include "media/attachments/verad_attachment_panel.h"
#include "media/chat_gallery_picker.h"
#include "platform/memory_secret_store.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/media/fake_video_player.h"
#include "tests/media/scripted_channel.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;

namespace {

// Runs the attachment widgets in a real window over an app state that is signed in and unlocked.
// Picked files are queued on `picker`; the gallery page turns them into drafts, asking `channel`
// for the length of a video, and shows them in a preview sheet whose choice leaves through a
// callback. Locks and sign-outs are made by writing the state and then notifying the slice
// concerned. Tasks and page events progress while the event loop runs, so the tests pump it before
// they look at a result.
class AttachmentScreensTest : public ::testing::Test {
protected:
    AttachmentScreensTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // Opened on a file in the temporary folder, so no test reads or leaves preferences outside
        // it.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        // Runs the callback at once, so work put off until after a frame does not wait for one to
        // be drawn.
        services.afterFrame = [](std::function<void()> callback) { callback(); };
        services.folders = StandardFolders(folder.path());
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->lock().unlocked = true;
        state->session().token = QStringLiteral("tok-1");
        UserAccount me;
        me.id = QStringLiteral("u1");
        state->session().user = me;
        // Set before any page is opened, since the gallery page is given the state and not the
        // picker.
        state->devices().imagePicker = picker;
        window.resize(420, 760);
        window.show();
    }

    // Writes a real PNG that can be decoded, for the places where a thumbnail or preview may load
    // it.
    QString picture(const QString& name, QColor colour = Qt::red)
    {
        const QString path = folder.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Filler bytes, not a playable video or document; this is enough where the length comes from
    // the channel and the player is a fake. A size of 0 makes the empty file that the failure test
    // needs. The file is closed on return, so its bytes are written out before anyone opens the
    // path.
    QString bytesFile(const QString& name, qsizetype size = 64)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'v'));
        return path;
    }
    // Takes name and size from the file on disk, so the file has to exist first. A file draft is
    // typed as PDF and any other kind, video included, as PNG.
    ChatMediaDraft draftOf(const QString& path, MessageKind kind, std::optional<std::chrono::microseconds> duration = {})
    {
        return ChatMediaDraft{path, kind, kind == MessageKind::file ? QStringLiteral("application/pdf") : QStringLiteral("image/png"),
                              QFileInfo(path).fileName(), duration, QFileInfo(path).size(), false, false};
    }
    // Both fields are written before the notify, so listeners that read the state while being told
    // find the new values. The app lock stays enabled after an unlock.
    void setLocked(bool locked)
    {
        state->lock().appLockEnabled = true;
        state->lock().unlocked = !locked;
        state->notifyFeatureChange(StateSlice::lock);
    }
    // The source borrows the fixture's clock by pointer and must not outlive it; the channel is
    // shared.
    VideoDurationSource durations()
    {
        VideoDurationSource source;
        source.channel = channel;
        source.clock = &clock;
        return source;
    }
    // Searches the whole tree below `root`, hidden widgets included, and gives null when no widget
    // has that name and type.
    template <typename T = QWidget>
    T* child(const QWidget* root, const QString& name) const
    {
        return root->findChild<T*>(name);
    }

    // The order of these members counts. `clock` comes before the state and the channel that are
    // built on it, and since destruction runs backwards, `window` and the widgets it owns go
    // first, while the state, the clock and the folder still exist.
    QTemporaryDir folder;
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    std::shared_ptr<FixtureImagePicker> picker = std::make_shared<FixtureImagePicker>();
    std::shared_ptr<ScriptedChannel> channel = std::make_shared<ScriptedChannel>(&clock);
    FakePlayers players;
    QWidget window;
};

// Five tiles, so that a second row exists in both layouts: with four columns tile 4 sits under
// tile 0, with three columns tile 3 does.
std::vector<VeradAttachmentItem> fourItems()
{
    return {{QStringLiteral("photos"), VeradGlyph::image, QStringLiteral("Choose from library"), QStringLiteral("chat-attachment-chooseImage")},
            {QStringLiteral("camera"), VeradGlyph::camera, QStringLiteral("Take photo"), QStringLiteral("chat-attachment-takePhoto")},
            {QStringLiteral("files"), VeradGlyph::file, QStringLiteral("Files"), QStringLiteral("chat-attachment-chooseFile")},
            {QStringLiteral("emoji"), VeradGlyph::emoji, QStringLiteral("Emoji"), QStringLiteral("chat-emoji-toggle")},
            {QStringLiteral("games"), VeradGlyph::games, QStringLiteral("Games"), QStringLiteral("chat-games")}};
}

// Starts the panel without waiting for its answer. The caller keeps the task in `chosen`, clicks
// or presses keys on the returned panel, and then runs the task to get the choice; waiting first
// would never end, as nobody would have chosen yet. The result is null if something other than an
// attachment panel is on top.
VeradAttachmentPanel* openPanel(QWidget& window, QCoro::Task<std::optional<QString>>& chosen)
{
    chosen = showVeradAttachmentPanel(&window, fourItems(), QStringLiteral("Attach media"));
    QCoreApplication::processEvents();
    return qobject_cast<VeradAttachmentPanel*>(VeradOverlayHost::of(&window)->top());
}

// An empty offer still has photos, files and emoji; the flags add tiles around these in a fixed
// order.
TEST_F(AttachmentScreensTest, TheConversationsTilesFollowTheOffer)
{
    const ChatAttachmentLabels labels{QStringLiteral("Tasks"), QStringLiteral("Games")};
    const auto ids = [&](const ChatAttachmentOffer& offer) {
        QStringList shown;
        for (const VeradAttachmentItem& item : chatAttachmentItems(*state, labels, offer)) shown << item.id;
        return shown;
    };
    EXPECT_EQ(ids({}), (QStringList{QStringLiteral("photos"), QStringLiteral("files"), QStringLiteral("emoji")}));
    EXPECT_EQ(ids({true, false, true, true, false}),
              (QStringList{QStringLiteral("photos"), QStringLiteral("camera"), QStringLiteral("files"), QStringLiteral("emoji"),
                           QStringLiteral("games"), QStringLiteral("voiceCall"), QStringLiteral("videoCall")}));
    // With the third and fifth flags alone there is no camera tile, so index 2 is the emoji tile's
    // place. It now reads "Keyboard", and Games follows it.
    const std::vector<VeradAttachmentItem> open = chatAttachmentItems(*state, labels, {false, false, true, false, true});
    EXPECT_EQ(open.at(2).label, QStringLiteral("Keyboard"));
    EXPECT_EQ(open.at(3).label, QStringLiteral("Games"));
}

// The program's panel over a state after init, whose language is a preference.
class ProgramAttachmentPanel : public AppStateTest {};

TEST_F(ProgramAttachmentPanel, NamesTheTasksTileInTheInterfaceLanguage)
{
    AppState& state = initialisedState();
    QWidget window;
    window.resize(420, 760);
    window.show();
    ChatMediaPorts ports = chatMediaPorts(state, clock, std::make_shared<ScriptedChannel>(&clock), nullptr);
    ChatAttachmentOffer offer;
    offer.tasks = true;
    // The task texts hold English, Chinese and Japanese; other languages read the English.
    const std::vector<std::pair<AppLanguage, QString>> cases{{AppLanguage::ja, QStringLiteral("タスク")},
                                                             {AppLanguage::zh, QStringLiteral("任务")},
                                                             {AppLanguage::ru, QStringLiteral("Tasks")}};
    for (const auto& [language, tasks] : cases) {
        // The language is saved before the panel is opened, as each round builds a new panel and
        // reads its texts then.
        state.saveConfig(state.config().copyWith(language));
        QCoro::Task<std::optional<QString>> chosen = ports.attachmentPanel(&window, offer);
        QCoreApplication::processEvents();
        auto* panel = qobject_cast<VeradAttachmentPanel*>(VeradOverlayHost::of(&window)->top());
        ASSERT_NE(panel, nullptr);
        QWidget* tile = panel->findChild<QWidget*>(QStringLiteral("chat-task-collaboration"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->accessibleName(), tasks) << int(language);
        // The click also ends this round's task and panel, so the next language starts from a
        // fresh one.
        QTest::mouseClick(tile, Qt::LeftButton);
        // The chosen id stays "tasks" in each language; the label alone is translated.
        EXPECT_EQ(runSync(std::move(chosen)), QStringLiteral("tasks"));
    }
}

TEST_F(AttachmentScreensTest, PanelColumnsFollowTheTileArea)
{
    EXPECT_EQ(veradAttachmentColumns(299), 3);
    EXPECT_EQ(veradAttachmentColumns(300), 4);
    // Four tiles of 69 px take 276 of the 300 px, which leaves 24 px for the three gaps, 8 px
    // each.
    EXPECT_DOUBLE_EQ(veradAttachmentTileWidth(300, 4), 69);
    // The tile area is the panel less its 20 px margins.
    for (const auto& [width, columns] : {std::pair{339, 3}, std::pair{340, 4}}) {
        // A window of 339 px leaves 299 px for tiles and gets three columns; 340 px leaves 300 px,
        // the first width with four.
        window.resize(width, 700);
        QCoreApplication::processEvents();
        QCoro::Task<std::optional<QString>> chosen;
        VeradAttachmentPanel* panel = openPanel(window, chosen);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->columns(), columns) << width;
        // The tile whose index equals the column count opens the second row, 16 px below the
        // first.
        EXPECT_EQ(panel->tile(columns)->y(), panel->tile(0)->y() + panel->tile(0)->height() + 16);
        EXPECT_EQ(panel->tile(0)->accessibleName(), QStringLiteral("Choose from library"));
        // Going back closes the panel without a choice, and the waiting task ends with an empty
        // result.
        VeradOverlayHost::of(&window)->back();
        EXPECT_EQ(runSync(std::move(chosen)), std::nullopt);
    }
}

// Each part opens a new panel, because a choice or a drag finishes the one before.
TEST_F(AttachmentScreensTest, PanelChoosesByTapOrKeysAndDraggingDownChoosesNothing)
{
    QCoro::Task<std::optional<QString>> chosen;
    VeradAttachmentPanel* panel = openPanel(window, chosen);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->tile(2), Qt::LeftButton);
    EXPECT_EQ(runSync(std::move(chosen)), QStringLiteral("files"));

    panel = openPanel(window, chosen);
    panel->tile(0)->setFocus();
    // The 420 px window leaves 380 px for tiles, so there are four columns and Down moves from
    // tile 0 to tile 4. Up returns to tile 0 and Right goes on to tile 1, the camera, which Return
    // then chooses.
    QTest::keyClick(panel->tile(0), Qt::Key_Down);
    EXPECT_EQ(window.focusWidget(), panel->tile(4));
    QTest::keyClick(window.focusWidget(), Qt::Key_Up);
    QTest::keyClick(window.focusWidget(), Qt::Key_Right);
    EXPECT_EQ(window.focusWidget(), panel->tile(1));
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(runSync(std::move(chosen)), QStringLiteral("camera"));

    panel = openPanel(window, chosen);
    // The card has to be reached through its title, whose parent it is. The press lands near its
    // upper edge, clear of the tiles.
    QWidget* card = panel->findChild<QLabel*>(QStringLiteral("verad-attachment-title"))->parentWidget();
    const QPoint top(card->width() / 2, 12);
    QTest::mousePress(card, Qt::LeftButton, {}, top);
    // Released 90 px below the press, with no move event sent in between, so the distance has to
    // be taken from the release as well.
    QTest::mouseRelease(card, Qt::LeftButton, {}, top + QPoint(0, 90));
    EXPECT_EQ(runSync(std::move(chosen)), std::nullopt);
}

// Opens the gallery page and records how it closes. The close callback does not destroy the page,
// so a test can still inspect it afterwards.
class GalleryPickerTest : public AttachmentScreensTest {
protected:
    SystemChatGalleryPicker& open(bool videoOnly = false)
    {
        SystemChatGalleryPicker::Setup setup;
        setup.videoOnly = videoOnly;
        setup.durations = durations();
        setup.previews.players = players.factory();
        // An empty `closedWith` can mean that the page closed without a result or that it has not
        // closed yet; `closes` tells the two apart and would also show a second close.
        setup.close = [this](std::optional<QList<ChatMediaDraft>> result) {
            ++closes;
            closedWith = std::move(result);
        };
        page = std::make_unique<SystemChatGalleryPicker>(*state, std::move(setup), &window);
        page->resize(420, 760);
        page->show();
        return *page;
    }

    // The window is the page's parent, but this pointer owns it. Members of this class are
    // destroyed before those of the base, so the page is gone before the window would delete its
    // children.
    std::unique_ptr<SystemChatGalleryPicker> page;
    int closes = 0;
    std::optional<QList<ChatMediaDraft>> closedWith;
};

// Nothing is queued, so the pick returns no files. The page then closes by itself and never builds
// a preview sheet.
TEST_F(GalleryPickerTest, AnEmptyPickClosesWithoutAResult)
{
    SystemChatGalleryPicker& gallery = open();
    ASSERT_TRUE(pumpUntil([&] { return closes == 1; }));
    EXPECT_EQ(closedWith, std::nullopt);
    EXPECT_EQ(gallery.sheet(), nullptr);
    EXPECT_EQ(picker->picks(), 1);
}

// Follows three files through a lock. The first is ready when the lock comes, the second finishes
// under it and is kept, and the third waits for the unlock. Drafts therefore go from 1 to 2 to 3
// with a single pick.
TEST_F(GalleryPickerTest, PreparesEveryPickStopsOnALockAndGoesOnAfterTheUnlock)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString b = picture(QStringLiteral("b.png"), Qt::green);
    const QString clip = bytesFile(QStringLiteral("clip.mp4"));
    channel->answer(QStringLiteral("readVideoDuration"), 125'000);
    picker->queueMedia({{a, QStringLiteral("image/png"), QStringLiteral("a.png")},
                        {clip, std::nullopt, QStringLiteral("clip.mp4")},
                        {b, QStringLiteral("image/png"), QStringLiteral("b.png")}});
    // The lock comes down while the second file is being prepared.
    test::Gate held;
    // The answer is held back until the gate opens, which freezes the page in the middle of the
    // clip. A coroutine lambda reads its captures from the lambda object, so the script must stay
    // in place while a call is waiting on it.
    channel->scripts[QStringLiteral("readVideoDuration")] = [&held](QVariant) -> QCoro::Task<QVariant> {
        co_await held.wait();
        co_return 125'000;
    };
    SystemChatGalleryPicker& gallery = open();
    // One waiter means that the first picture is done and the clip's length has been asked for.
    ASSERT_TRUE(pumpUntil([&] { return held.waiters() == 1; }));
    EXPECT_EQ(gallery.drafts().size(), 1);
    EXPECT_EQ(gallery.view(), SystemChatGalleryPicker::View::progress);
    // Locking before the gate opens makes the clip's answer arrive under the lock. In the other
    // order the third file could be prepared before the lock came.
    setLocked(true);
    held.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(gallery.view(), SystemChatGalleryPicker::View::empty);
    // The clip's draft is kept although nothing is shown, and the third file has not been started.
    EXPECT_EQ(gallery.drafts().size(), 2);
    EXPECT_FALSE(gallery.preparing());

    setLocked(false);
    ASSERT_TRUE(pumpUntil([&] { return gallery.view() == SystemChatGalleryPicker::View::preview; }));
    // Still one pick: the unlock goes on with the files already chosen and does not ask the user
    // again.
    EXPECT_EQ(picker->picks(), 1);
    ASSERT_EQ(gallery.drafts().size(), 3);
    EXPECT_EQ(gallery.drafts()[1].kind, MessageKind::video);
    // The channel answers in milliseconds: 125'000 becomes 125 s, or 125'000'000 µs.
    EXPECT_EQ(gallery.drafts()[1].knownDuration, 125'000'000us);
    // The picked files belong to the user, so a draft made from one must not have its source
    // deleted.
    EXPECT_FALSE(gallery.drafts()[0].deleteSourceWhenDone);
    ASSERT_NE(gallery.sheet(), nullptr);

    // Cancelling after picking leaves every file where it was.
    QTest::mouseClick(child(&gallery, QStringLiteral("android-media-cancel-area")), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closedWith, std::nullopt);
    for (const QString& path : {a, b, clip}) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// The clip is queued first, so the sign-out falls in the first preparation. Unlike a lock, which
// keeps the file being prepared, a sign-out discards the late answer and the page holds no drafts.
// The page stays open and reports no result.
TEST_F(GalleryPickerTest, ASignOutLeavesThePageEmptyAndAddsNoDraft)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString clip = bytesFile(QStringLiteral("clip.mov"));
    picker->queueMedia({{clip, std::nullopt, QStringLiteral("clip.mov")}, {a, std::nullopt, QStringLiteral("a.png")}});
    test::Gate held;
    channel->scripts[QStringLiteral("readVideoDuration")] = [&held](QVariant) -> QCoro::Task<QVariant> {
        co_await held.wait();
        co_return 2'000;
    };
    SystemChatGalleryPicker& gallery = open();
    ASSERT_TRUE(pumpUntil([&] { return held.waiters() == 1; }));
    // User, token and generation change together before the notify, so listeners do not meet a
    // half-ended session. The advanced generation lets work begun earlier see that its session is
    // over.
    state->session().user.reset();
    state->session().token.reset();
    state->sessionGeneration().advance();
    state->notifyFeatureChange(StateSlice::session);
    held.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(gallery.view(), SystemChatGalleryPicker::View::empty);
    EXPECT_TRUE(gallery.drafts().isEmpty());
    EXPECT_EQ(closes, 0);
}

TEST_F(GalleryPickerTest, APreparationFailureShowsItsTextAndCancel)
{
    // A picture of zero bytes is what makes the preparation fail here.
    picker->queueMedia({{bytesFile(QStringLiteral("empty.png"), 0), std::nullopt, QStringLiteral("empty.png")}});
    SystemChatGalleryPicker& gallery = open();
    ASSERT_TRUE(pumpUntil([&] { return gallery.view() == SystemChatGalleryPicker::View::error; }));
    // The error text may be read because the page has reached its error view.
    EXPECT_FALSE(gallery.error()->isEmpty());
    QTest::mouseClick(child<QPushButton>(&gallery, QStringLiteral("media-picker-cancel")), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closedWith, std::nullopt);
}

// The call check comes first: during a video call neither the permission nor a capture is asked
// for, and a snack bar is shown.
TEST_F(AttachmentScreensTest, TheCameraIsRefusedDuringAVideoCallBeforeAnyPermission)
{
    PrivateCameraPorts ports;
    ports.videoCallActive = [] { return true; };
    ports.cameraBusyText = QStringLiteral("The camera is in use by your video call.");
    ports.channel = channel;
    EXPECT_EQ(runSync(pickPrivateCamera(&window, *state, picker, ports)), std::nullopt);
    EXPECT_TRUE(channel->calls.empty());
    EXPECT_EQ(picker->captures(), 0);
    QCoreApplication::processEvents();
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("verad-snack-bar")), nullptr);

    // Without a native side the permission counts as granted and the capture is asked.
    ports.videoCallActive = [] { return false; };
    picker->queuePhoto(PickedMediaFile{picture(QStringLiteral("shot.png")), QStringLiteral("image/png"), QStringLiteral("shot.png")});
    // This takes the one queued photo, so the next capture finds none and fails.
    const std::optional<PickedMediaFile> photo = runSync(pickPrivateCamera(&window, *state, picker, ports));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->name, QStringLiteral("shot.png"));
    // The earlier, refused attempt left no call behind; this single request comes from the second
    // attempt.
    EXPECT_EQ(channel->methods(), QStringList{QStringLiteral("requestCameraPermission")});
    // The desktop's capture has no camera source: a clear failure.
    EXPECT_EQ(failureOf(pickPrivateCamera(&window, *state, picker, ports)),
              "StateError: This computer has no camera source for private photos");
}

// Shows the preview sheet on its own, without a gallery page, and collects what it hands over.
// `handed` is a list and not a single value, so a repeated send would be seen.
class PreviewSheetTest : public AttachmentScreensTest {
protected:
    ChatMediaPreviewSheet& show(QList<ChatMediaDraft> drafts, int width = 420)
    {
        ChatMediaPreviewSheet::Setup setup;
        setup.drafts = std::move(drafts);
        setup.services.players = players.factory();
        setup.onSelected = [this](QList<ChatMediaDraft> chosen) { handed.push_back(std::move(chosen)); };
        // Replaces the sheet of an earlier call, so a reference returned by that call must no
        // longer be used.
        sheet = std::make_unique<ChatMediaPreviewSheet>(*state, std::move(setup), &window);
        sheet->resize(width, 600);
        sheet->show();
        // Lets the layout settle at the new size before a test reads the columns or clicks a
        // button.
        QCoreApplication::processEvents();
        return *sheet;
    }

    std::unique_ptr<ChatMediaPreviewSheet> sheet;
    std::vector<QList<ChatMediaDraft>> handed;
};

TEST(PreviewSheetGeometry, HeightColumnsAndTexts)
{
    // The height is not a fixed share of the value passed in: 440 of 500 is 88 %, 820 of 1000 is
    // 82 %.
    EXPECT_EQ(chatMediaPreviewSheetHeight(500), 440);
    EXPECT_EQ(chatMediaPreviewSheetHeight(1000), 820);
    for (const auto& [width, columns] : {std::pair{350.0, 3}, std::pair{720.0, 6}, std::pair{1000.0, 6}, std::pair{200.0, 3}})
        EXPECT_EQ(chatMediaPreviewColumns(width), columns) << width;
    EXPECT_EQ(chatMediaPreviewSendText(QStringLiteral("Send"), 3), QStringLiteral("Send (3)"));
    // 125 s is two minutes and five seconds, and the seconds are padded to two digits. An unknown
    // length reads as zero.
    EXPECT_EQ(chatMediaPreviewDuration(125s), QStringLiteral("2:05"));
    EXPECT_EQ(chatMediaPreviewDuration(std::nullopt), QStringLiteral("0:00"));
}

TEST_F(PreviewSheetTest, RemovingEveryDraftLeavesSendZeroDisabled)
{
    ChatMediaPreviewSheet& preview =
        show({draftOf(picture(QStringLiteral("a.png")), MessageKind::image), draftOf(bytesFile(QStringLiteral("r.pdf")), MessageKind::file)});
    EXPECT_EQ(preview.sendButton()->text(), QStringLiteral("Send (2)"));
    // Item names count from 0, so "order-1" belongs to the second draft.
    EXPECT_NE(child(&preview, QStringLiteral("media-preview-order-1")), nullptr);
    preview.open(1);
    EXPECT_EQ(preview.openIndex(), 1);
    QTest::mouseClick(child<QAbstractButton>(&preview, QStringLiteral("media-preview-back")), Qt::LeftButton);
    EXPECT_EQ(preview.openIndex(), std::nullopt);
    // The last draft is removed first, so the index in the other button's name still fits.
    QTest::mouseClick(child<QAbstractButton>(&preview, QStringLiteral("media-preview-remove-1")), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>(&preview, QStringLiteral("media-preview-remove-0")), Qt::LeftButton);
    EXPECT_TRUE(preview.drafts().isEmpty());
    EXPECT_FALSE(preview.bodyShown());
    EXPECT_EQ(preview.sendButton()->text(), QStringLiteral("Send (0)"));
    EXPECT_FALSE(preview.sendButton()->isEnabled());
}

// Widths 350, 720 and 1000 each get a new sheet; 1000 px shows that the grid stops at six columns.
TEST_F(PreviewSheetTest, GridColumnsAndASendHandedOverOnce)
{
    QList<ChatMediaDraft> drafts;
    for (int i = 0; i < 4; ++i) drafts.push_back(draftOf(picture(QStringLiteral("p%1.png").arg(i)), MessageKind::image));
    for (const auto& [width, columns] : {std::pair{350, 3}, std::pair{720, 6}, std::pair{1000, 6}}) {
        ChatMediaPreviewSheet& preview = show(drafts, width);
        EXPECT_EQ(preview.columns(), columns) << width;
    }
    ChatMediaPreviewSheet& preview = show(drafts);
    preview.sendButton()->click();
    preview.sendButton()->click();
    // A disabled button ignores `click`, but this call goes past the button, so the sheet itself
    // has to remember that it has already sent.
    preview.sendDrafts();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], drafts);
    EXPECT_FALSE(preview.sendButton()->isEnabled());
    // After a send the drafts stay visible with the button disabled, unlike under a lock, which
    // empties the body.
    EXPECT_TRUE(preview.bodyShown());
}

TEST_F(PreviewSheetTest, ALockEmptiesTheBodyAndTheUnlockShowsTheDraftsUnchanged)
{
    const QList<ChatMediaDraft> drafts{draftOf(picture(QStringLiteral("a.png")), MessageKind::image),
                                       draftOf(bytesFile(QStringLiteral("v.mp4")), MessageKind::video, 3s)};
    ChatMediaPreviewSheet& preview = show(drafts);
    // No events are pumped after the lock, so the body must be emptied within the notify itself.
    setLocked(true);
    EXPECT_FALSE(preview.bodyShown());
    EXPECT_FALSE(preview.sendButton()->isEnabled());
    // The lookup finds hidden widgets too, so a null here means that the item was removed and not
    // merely hidden.
    EXPECT_EQ(child(&preview, QStringLiteral("media-preview-item-0")), nullptr);
    setLocked(false);
    EXPECT_TRUE(preview.bodyShown());
    EXPECT_TRUE(preview.sendButton()->isEnabled());
    // The drafts are kept apart from the widgets that show them, so the items can be built again
    // after the unlock.
    EXPECT_EQ(preview.drafts(), drafts);
    EXPECT_NE(child(&preview, QStringLiteral("media-preview-item-1")), nullptr);
}

TEST_F(PreviewSheetTest, AFailingVideoOffersRetryWithANewPlayer)
{
    players.failInitialize = true;
    ChatMediaPreviewSheet& preview = show({draftOf(bytesFile(QStringLiteral("v.mp4")), MessageKind::video, 3s)});
    preview.open(0);
    // Lets the failed start reach the sheet before the retry button is looked up.
    QCoreApplication::processEvents();
    auto* retry = child<QAbstractButton>(&preview, QStringLiteral("media-preview-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    // No player is recorded after the failure, so the one found after the retry has to be new.
    EXPECT_TRUE(players.last.isNull());
    // Must be cleared before the click, or the new player would fail as well.
    players.failInitialize = false;
    retry->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(players.last.isNull());
    EXPECT_TRUE(players.last->initialized);
    // The button is hidden but not deleted, as the pointer from before the retry is used here
    // again.
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(child(&preview, QStringLiteral("media-preview-play"))->isVisible());
}

} // namespace
