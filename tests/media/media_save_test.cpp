// Saving and sharing media over the recording photo library and share sheet: which messages can be saved,
// the export's name and private folder, the question for read-once media, one save at a time, a lock
// during the copy, expired read-once media, the shared names and the shared text.
#include "media/save/chat_message_share.h"
#include "media/save/media_save.h"
#include "model/media_file_name.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "platform/photo_library.h"
#include "platform/preferences.h"
#include "platform/private_temporary_folder.h"
#include "platform/share_sheet.h"
#include "session/app_state.h"
#include "tests/support/run_sync.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Saves and shares chat media with an AppState whose photo library, share sheet and clock are test
// doubles, so a test can read what would have reached the gallery or another app. A save checks
// whether it may go on, asks services_ for the decrypted file, copies it into a private export
// folder and hands that copy to the library. The callbacks in services_ read the fixture's own
// fields, so a test steers the deadline and the decryption by setting them first. Work started
// without waiting moves on as events are processed, which settle takes care of.
class MediaSaveTest : public ::testing::Test {
protected:
    MediaSaveTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The path is captured by value because the callback can run after this constructor has
        // returned.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        // State and fixture share the same recorder objects, so the tests see what the code under
        // test put into them.
        services.devices.photoLibrary = library;
        services.devices.shareSheet = sheet;
        services.folders = StandardFolders(folder.path());
        state = std::make_unique<AppState>(std::move(services), clock);
        // Lock state, token and user are set by hand, which gives the state a signed-in session
        // without any login.
        state->lock().known = true;
        state->session().token = QStringLiteral("tok-1");
        UserAccount me;
        me.id = QStringLiteral("u1");
        state->session().user = me;
        decrypted = folder.filePath(QStringLiteral("decrypted.bin"));
        QFile out(decrypted);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("picture bytes");
        // Closing flushes the bytes, so a save that reads the path finds the whole content.
        out.close();
        services_.ensureMediaAvailable = [this](ChatMessage) -> QCoro::Task<QString> {
            // The call is counted before it waits, so a test sees a decryption that has begun but
            // is still held. A count of zero proves that the file was not asked for.
            ++decryptions;
            if (holdDecryption) co_await decryptionGate.wait();
            co_return QString(decrypted);
        };
        // The deadline is read at the time of the call, so a test may set it after the fixture is
        // built.
        services_.readDeleteDeadlineFor = [this](const QString&) { return deadline; };
        services_.mediaInvalidated = [](const QString&) { return false; };
        window.resize(420, 600);
        new QVBoxLayout(&window);
        window.show();
    }

    // The kind goes into both the message and its manifest, so the two agree. Messages built here
    // share the id m1 and therefore count as the same one where running saves are tracked by id.
    ChatMessage media(MessageKind kind, const QString& originalName, const QString& mime, bool readOnce = false) const
    {
        ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QString(), clock.now(),
                            QStringLiteral("sent"), readOnce);
        message.kind = kind;
        MediaAttachment manifest;
        manifest.kind = kind;
        manifest.originalName = originalName;
        manifest.mimeType = mime;
        message.media = manifest;
        return message;
    }

    // Folders are listed as well as files, so an empty result shows that the export folder itself
    // is gone and not just its content.
    QStringList privateFiles() const
    {
        QStringList found;
        QDirIterator it(privateTemporaryFolder(state->folders()), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    }

    // A resumed step can queue further events, so a single pass may not be enough. Work that needs
    // more than ten passes would still be unfinished afterwards.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }

    // The result is null when no such button exists, which the tests also use to show that no
    // question was asked.
    QAbstractButton* button(const QString& name) const { return window.findChild<QAbstractButton*>(name); }

    QTemporaryDir folder;
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    std::shared_ptr<RecordingPhotoLibrary> library = std::make_shared<RecordingPhotoLibrary>();
    std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();
    std::shared_ptr<PhotoLibrarySaver> previousLibrary;
    std::shared_ptr<ShareSheet> previousSheet;
    QString decrypted;
    MediaSaveServices services_;
    std::optional<Timestamp> deadline;
    bool holdDecryption = false;
    Gate decryptionGate;
    int decryptions = 0;
    // Members are destroyed in reverse order, so the window and its child widgets go before the
    // state.
    QWidget window;
};

TEST_F(MediaSaveTest, OnlySettledPicturesAndVideosCanBeSaved)
{
    struct Case {
        MessageKind kind;
        const char* status;
        bool saved;
    };
    const Case cases[] = {
        {MessageKind::image, "sent", true},      {MessageKind::video, "received", true},
        {MessageKind::image, "sending", false},  {MessageKind::image, "failed", false},
        {MessageKind::video, "recalled", false}, {MessageKind::file, "sent", false},
        {MessageKind::text, "sent", false},
    };
    for (const Case& c : cases) {
        // The name and the type image/jpeg are the same in each case, videos included, so the
        // differing answers come from kind and status alone.
        ChatMessage message = media(c.kind, QStringLiteral("x"), QStringLiteral("image/jpeg"));
        message.status = QString::fromLatin1(c.status);
        EXPECT_EQ(canSaveChatMedia(message), c.saved) << c.status;
    }
    ChatMessage voice = media(MessageKind::file, QStringLiteral("voice.m4a"), QStringLiteral("audio/mp4"));
    EXPECT_FALSE(canSaveChatMedia(voice));
}

TEST_F(MediaSaveTest, TheExportTakesTheReadyCopysExtensionNeverThePeers)
{
    struct Case {
        MessageKind kind;
        const char* name;
        const char* mime;
        const char* extension;
    };
    // The extension follows the MIME type: x.exe sent as image/png is exported as .png. An image
    // without a type becomes .jpg, even when its name ends in .desktop.
    const Case cases[] = {
        {MessageKind::video, "clip", "video/mp4", ".mp4"},   {MessageKind::image, "photo", "", ".jpg"},
        {MessageKind::image, "x.exe", "image/png", ".png"},  {MessageKind::image, "x.desktop", "", ".jpg"},
        {MessageKind::video, "film.mov", "video/quicktime", ".mov"},
    };
    for (const Case& c : cases) {
        const qsizetype before = library->saved().size();
        const ChatMessage message = media(c.kind, QString::fromLatin1(c.name), QString::fromLatin1(c.mime));
        EXPECT_TRUE(QCoro::waitFor(saveChatMediaToGallery(*state, message, {}, services_))) << c.name;
        // Exactly one new entry has to exist before back() is read, or an earlier case's entry
        // would be checked again.
        ASSERT_EQ(library->saved().size(), before + 1);
        const RecordingPhotoLibrary::Saved& saved = library->saved().back();
        // The title is made of the clock's microseconds and the extension, so nothing from the
        // sender's file name gets into it.
        EXPECT_EQ(saved.title, QStringLiteral("Kavos_%1%2").arg(clock.now().micros()).arg(QLatin1String(c.extension))) << c.name;
        EXPECT_EQ(saved.video, c.kind == MessageKind::video);
        EXPECT_EQ(saved.bytes, QByteArray("picture bytes"));
    }
    // Each export folder went with its save.
    EXPECT_TRUE(privateFiles().isEmpty());
}

TEST_F(MediaSaveTest, AReadOncePictureAsksFirstAndACancelSavesAndShowsNothing)
{
    const ChatMessage message = media(MessageKind::image, QStringLiteral("p.jpg"), QStringLiteral("image/jpeg"), true);
    // The save stays suspended until the question is answered, so waiting for it here would never
    // reach the click below.
    fireAndForget(saveChatMedia(&window, *state, message, services_), "the save under test");
    settle();
    QAbstractButton* cancel = button(QStringLiteral("verad-dialog-cancel"));
    ASSERT_NE(cancel, nullptr);
    // Nothing is decrypted while the question is still open.
    EXPECT_EQ(decryptions, 0);
    cancel->click();
    settle();
    EXPECT_EQ(decryptions, 0);
    EXPECT_TRUE(library->saved().isEmpty());
    // A cancel is the user's own choice and is not reported as a failure.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("verad-snack-bar")), nullptr);
    // A message that is not read-once goes at once.
    fireAndForget(saveChatMedia(&window, *state, media(MessageKind::image, QStringLiteral("q.jpg"), QString()), services_),
                  "the direct save");
    settle();
    EXPECT_EQ(library->saved().size(), 1);
}

TEST_F(MediaSaveTest, ASecondSaveWhileTheFirstRunsDoesNothing)
{
    holdDecryption = true;
    const ChatMessage message = media(MessageKind::image, QStringLiteral("p.jpg"), QString());
    bool firstDone = false;
    bool firstSaved = false;
    // The lambda has a name because its coroutine reaches the captures through the lambda object,
    // which must live until the coroutine ends.
    const auto first = [&]() -> QCoro::Task<void> {
        firstSaved = co_await saveChatMediaToGallery(*state, message, {}, services_);
        firstDone = true;
    };
    fireAndForget(first(), "the first save");
    // The first save is held at the gate by now, so the second one returns false at once. The
    // count below shows that it did not ask for the file either.
    EXPECT_FALSE(QCoro::waitFor(saveChatMediaToGallery(*state, message, {}, services_)));
    EXPECT_EQ(decryptions, 1);
    decryptionGate.open();
    settle();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(firstSaved);
    EXPECT_EQ(library->saved().size(), 1);
}

TEST_F(MediaSaveTest, ALockOrSessionSwitchDuringTheCopySavesNothingAndRemovesTheExport)
{
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "lock" : "session switch");
        Gate gate;
        bool copied = false;
        MediaSaveServices services = services_;
        services.ensureMediaAvailable = [&](ChatMessage) -> QCoro::Task<QString> { co_return QString(decrypted); };
        // The caller's test runs after the copy: the change comes exactly then.
        const auto allowed = [&, calls = std::make_shared<int>(0)] {
            // The counter is shared, so copies of the callable go on counting together. The number
            // has to match how often a save asks before and after its copy; copied confirms that
            // the export already existed when the change came.
            if (++*calls == 3) {
                copied = !privateFiles().isEmpty();
                if (lock) state->lock().foreground = false;
                else state->sessionGeneration().advance();
            }
            // The caller keeps agreeing, so the refusal can come only from the lock or the session
            // change.
            return true;
        };
        const ChatMessage message = media(MessageKind::image, QStringLiteral("p.jpg"), QString());
        EXPECT_FALSE(QCoro::waitFor(saveChatMediaToGallery(*state, message, allowed, services)));
        EXPECT_TRUE(copied);
        EXPECT_TRUE(privateFiles().isEmpty());
        EXPECT_TRUE(library->saved().isEmpty());
        // The id has to be released after an abandoned save too, or a later save of this message
        // would be turned away as already running.
        EXPECT_FALSE(chatMediaSaves(*state).contains(message.id));
        // The next round tests the session switch alone, so the lock change must not carry over
        // into it.
        state->lock().foreground = true;
    }
}

TEST_F(MediaSaveTest, AReadOnceMessagePastItsDeadlineIsNeitherSavedNorShared)
{
    // One microsecond in the past is already too late.
    deadline = clock.now().plusMicros(-1);
    const ChatMessage message = media(MessageKind::image, QStringLiteral("p.jpg"), QString(), true);
    EXPECT_FALSE(QCoro::waitFor(saveChatMediaToGallery(*state, message, {}, services_)));
    fireAndForget(shareChatMessage(&window, *state, message, services_), "the late share");
    settle();
    // The share ends before its question, so there is no confirm button to find.
    EXPECT_EQ(button(QStringLiteral("verad-dialog-confirm")), nullptr);
    EXPECT_EQ(decryptions, 0);
    EXPECT_TRUE(sheet->files().isEmpty());
}

TEST_F(MediaSaveTest, ASharedTextHasNoReplyMarkerAndNoFile)
{
    const ChatMessage reply(QStringLiteral("t1"), QStringLiteral("peer"), false,
                            QStringLiteral("RADI_DIVID_A1\n{\"body\":\"see you\",\"reply_to\":\"m0\"}"), clock.now(),
                            QStringLiteral("sent"), false);
    fireAndForget(shareChatMessage(&window, *state, reply, services_), "the text share");
    settle();
    QAbstractButton* confirm = button(QStringLiteral("verad-dialog-confirm"));
    ASSERT_NE(confirm, nullptr);
    // The text goes to the share sheet only once the question is confirmed.
    confirm->click();
    settle();
    ASSERT_EQ(sheet->texts().size(), 1);
    // The stored text is a marker line followed by JSON. Only the value of its body may leave the
    // app, without the marker or the id of the answered message.
    EXPECT_EQ(sheet->texts().front(), QStringLiteral("see you"));
    EXPECT_TRUE(sheet->files().isEmpty());
    EXPECT_EQ(decryptions, 0);
}

TEST_F(MediaSaveTest, SharedFileNamesAreSafe)
{
    struct Case {
        MessageKind kind;
        const char* name;
        const char* mime;
        const char* shared;
    };
    // Only the last part of a path is kept, so ../../etc/passwd becomes passwd, and the MIME type
    // adds .jpg. The right-to-left override U+202E, which can make an .exe name look like a
    // picture, is dropped. CON is a reserved device name on Windows and gets an underscore in
    // front. The tab and the colon each turn into an underscore.
    const Case cases[] = {
        {MessageKind::image, "../../etc/passwd", "image/jpeg", "passwd.jpg"},
        {MessageKind::image, "holiday\u202Egpj.exe", "image/png", "holidaygpj.png"},
        {MessageKind::image, "CON.jpg", "image/jpeg", "_CON.jpg"},
        {MessageKind::video, "a\tb:c.mp4", "video/mp4", "a_b_c.mp4"},
        {MessageKind::file, "..\\report.PDF", "application/pdf", "report.pdf"},
        {MessageKind::image, "", "image/jpeg", "decrypted.jpg"},
    };
    for (const Case& c : cases) {
        ChatMessage message = media(c.kind, QString::fromUtf8(c.name), QString::fromLatin1(c.mime));
        EXPECT_EQ(sharedMediaFileName(message, decrypted), QString::fromUtf8(c.shared)) << c.name;
    }
    // Reserved names are recognised in lower case as well. The extension may be passed with or
    // without its dot, and txt is not added a second time.
    EXPECT_EQ(safeFileName(QStringLiteral("lpt1.txt"), QStringLiteral("txt")), QStringLiteral("_lpt1.txt"));
    // The leading dot goes, since it would hide the file on Unix systems.
    EXPECT_EQ(safeFileName(QStringLiteral(".hidden"), QStringLiteral(".jpg")), QStringLiteral("hidden.jpg"));
}

TEST_F(MediaSaveTest, TheFolderLibraryRefusesAFolderItCannotWriteAndNeverOverwrites)
{
    const QString pictures = folder.filePath(QStringLiteral("Pictures"));
    FolderPhotoLibrary library(pictures, folder.filePath(QStringLiteral("Videos")));
    QCoro::waitFor(library.saveImage(decrypted, QStringLiteral("Kavos_1.jpg")));
    // Saving under a taken title puts a number before the extension, so the first file stays and
    // the second becomes Kavos_1 (2).jpg.
    QCoro::waitFor(library.saveImage(decrypted, QStringLiteral("Kavos_1.jpg")));
    EXPECT_TRUE(QFile::exists(QDir(pictures).filePath(QStringLiteral("Kavos_1.jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(pictures).filePath(QStringLiteral("Kavos_1 (2).jpg"))));
    // A folder that cannot be made (below a file) counts as refused access.
    FolderPhotoLibrary blocked(decrypted + QStringLiteral("/Pictures"), decrypted + QStringLiteral("/Videos"));
    // A path below a regular file fails whatever rights the test runs with, whereas a
    // write-protected folder would not stop root.
    EXPECT_THROW(runSync(blocked.saveImage(decrypted, QStringLiteral("Kavos_2.jpg"))), PhotoLibraryAccessDenied);
}

} // namespace
} // namespace kavo::test
