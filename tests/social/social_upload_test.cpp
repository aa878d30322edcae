// The media upload against the fake server: the type table, the location-free copy, the announced size
// and hash, the single and the multipart upload, the previews, a file changed mid-hash (held at a gate on
// the media worker) and a session change in the preview step.
#include "base/resource_work.h"
#include "tests/social/circle_widget_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSemaphore>

#include <atomic>

#include <gtest/gtest.h>

#ifndef KAVO_SOCIAL_FIXTURES
#define KAVO_SOCIAL_FIXTURES ""
#endif

namespace kavo::test {
namespace {

// Uploads picked files through a hub to a fake server and compares what was announced, stored and
// previewed with the bytes on disk. The server routes record each step, and the id an upload
// returns is the key to its stored body and its preview. Pictures with a location travel as a
// temporary copy, so the cases also check that the upload folder is empty again, after failures
// too. Most cases run an upload to its end; the one that replaces a file in mid-upload instead
// blocks the media queue with gates to fix the order of the work.
QByteArray fixture(const char* name)
{
    QFile f(QDir(QStringLiteral(KAVO_SOCIAL_FIXTURES)).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Gives the digest as lower-case hex, the form in which an upload announces it.
QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Holds one slot of the media queue until opened.
struct MediaGate {
    // The state is held through shared pointers because the job and the coroutine each keep a
    // copy; they stay valid even if a failed assertion ends the test and destroys the gate first.
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>(0);
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    // Set on a worker thread and read by the waiting test, hence atomic.
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);
    // Takes a turn of the program's media queue until released.
    void hold(WorkerPools& workers)
    {
        [](WorkerPools& pools, std::shared_ptr<QSemaphore> gate, std::shared_ptr<bool> finished,
           std::shared_ptr<std::atomic<bool>> running) -> QCoro::Task<void> {
            auto job = [gate, running] {
                *running = true;
                // Blocks the worker thread itself, so its queue slot stays taken until release()
                // adds the one permit it waits for.
                gate->acquire();
            };
            auto held = runMediaWorker(pools, std::move(job));
            co_await std::move(held);
            *finished = true;
        }(workers, open, done, started);
    }
    // May be called before the job has started: the permit is kept, and the job then passes
    // straight through.
    void release() { open->release(); }
};

class SocialUpload : public CircleWidgetFixture {
protected:
    void SetUp() override
    {
        CircleWidgetFixture::SetUp();
        makeHub();
    }
    // The file is closed when the helper returns, so its bytes are on disk before an upload opens
    // it. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    QString picked(const QString& name, const QByteArray& bytes)
    {
        const QString path = file(QStringLiteral("picked/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Lists the temporary copies in the upload folder; if the folder was never created, the list
    // is empty as well.
    [[nodiscard]] QStringList copiesLeft() const
    {
        return QDir(QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-upload"))).entryList(QDir::Files);
    }
    std::string uploadFailure(const QString& path)
    {
        return failureOf(hub->upload(QStringLiteral("s1"), path));
    }
};

TEST_F(SocialUpload, TheTypeComesFromTheExtensionInAnyCaseAndTheNameStaysAsPicked)
{
    struct Case {
        const char* name;
        const char* fixtureName;
        const char* mime;
        bool preview;
    };
    // Two rows put JPEG bytes under .xyz and .pdf names. They are announced by the extension and
    // get no preview, so the contents do not decide the type.
    const std::vector<Case> cases{
        {"Photo.JPG", "plain.jpg", "image/jpeg", true},
        {"shot.png", "plain.png", "image/png", true},
        {"notes.xyz", "plain.jpg", "application/octet-stream", false},
        {"report.PDF", "plain.jpg", "application/pdf", false},
        {"clip.mp4", "playback.mp4", "video/mp4", false}, // the desktop takes no first frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixture(c.fixtureName);
        const QString id = runSync(hub->upload(QStringLiteral("s1"), picked(QString::fromLatin1(c.name), bytes)));
        const Json& sent = social.announcements.back();
        EXPECT_EQ(sent["space_id"], "s1");
        EXPECT_EQ(sent["name"], c.name);
        EXPECT_EQ(sent["mime"], c.mime);
        EXPECT_EQ(sent["size"], bytes.size());
        EXPECT_EQ(sent["sha256"], sha(bytes).toStdString());
        // What arrived under the returned id must match the picked bytes, which shows that these
        // files are sent unaltered.
        EXPECT_EQ(social.uploaded.value(id), bytes);
        EXPECT_EQ(social.previews.contains(id), c.preview);
        if (c.preview) {
            // The preview travels as Base64 text; this asks only that it decodes to something, not
            // what the picture looks like.
            EXPECT_FALSE(QByteArray::fromBase64(social.previews.value(id).toLatin1()).isEmpty());
        }
    }
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(SocialUpload, APictureWithALocationIsSentAsItsCopyWhoseSizeAndHashAreAnnounced)
{
    const QByteArray original = fixture("gps_first.jpg");
    const QString path = picked(QStringLiteral("trip.jpg"), original);
    const QString id = runSync(hub->upload(QStringLiteral("s1"), path));
    const QByteArray sent = social.uploaded.value(id);
    // The bytes must differ from the picked ones, because the location was taken out of the copy.
    EXPECT_NE(sent, original);
    EXPECT_FALSE(sent.isEmpty());
    // Size and hash have to describe the copy that is really sent; those of the original would not
    // match the stored body. Only the name still comes from the picked file.
    EXPECT_EQ(social.announcements.back()["size"], sent.size());
    EXPECT_EQ(social.announcements.back()["sha256"], sha(sent).toStdString());
    EXPECT_EQ(social.announcements.back()["name"], "trip.jpg");
    EXPECT_TRUE(copiesLeft().isEmpty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original); // the picked file itself is untouched
}

TEST_F(SocialUpload, TheMultipartModeSendsEveryPart)
{
    social.multipart = true;
    // 6 MiB plus 17 bytes is 6,291,473, so the file does not divide evenly into parts of whole
    // mebibytes and ends in a short one.
    QByteArray big(6 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, a prime, so parts that were swapped, doubled or shifted
    // by a round size would not line up and the comparison would fail.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i * 31 % 251);
    const QString id = runSync(hub->upload(QStringLiteral("s1"), picked(QStringLiteral("long.pdf"), big)));
    EXPECT_EQ(social.uploaded.value(id), big);
}

TEST_F(SocialUpload, AFileReplacedDuringHashingFailsAndItsCopyIsDeleted)
{
    MediaGate first;
    MediaGate second;
    ResourceWorkQueue& queue = workers->mediaWork();
    first.hold(*workers);
    second.hold(*workers);
    // Both slots of the media queue are now held, so whatever the upload submits has to wait its
    // turn.
    ASSERT_TRUE(pumpUntil([&] { return queue.running() == 2; }));
    auto running = startTask(hub->upload(QStringLiteral("s1"), picked(QStringLiteral("trip.jpg"), fixture("gps_first.jpg"))));
    ASSERT_TRUE(pumpUntil([&] { return queue.waiting() == 1; })); // the location removal
    MediaGate third;
    // Frees one slot for the location removal. The third gate is queued in the same turn, before
    // the upload can go on to its hash.
    first.release();
    third.hold(*workers); // queued before the hash, so the hash waits behind it
    // The removal ended and the third gate took its slot: the hash is the one waiting.
    ASSERT_TRUE(pumpUntil([&] { return *third.started && queue.waiting() == 1; }));
    // The removal has written its copy, and this is the file the waiting hash is going to read.
    ASSERT_EQ(copiesLeft().size(), 1);
    const QString copy = QDir(QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-upload"))).filePath(copiesLeft()[0]);
    {
        QFile replaced(copy);
        // Overwrites the copy in place with other contents while the hash is still waiting behind
        // the gates.
        ASSERT_TRUE(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write("another picture altogether");
    }
    second.release();
    third.release();
    // Waits for the gates as well as the upload, so that no worker is still blocked when the test
    // ends.
    ASSERT_TRUE(pumpUntil([&] { return running->done && *first.done && *second.done && *third.done; }));
    EXPECT_EQ(running->failure, "FormatError: Media source changed");
    EXPECT_TRUE(copiesLeft().isEmpty());
    // The hash comes before the announcement, so the server never hears of an upload whose file
    // changed.
    EXPECT_TRUE(social.announcements.empty());
}

TEST_F(SocialUpload, ASessionChangeInThePreviewStepFailsTheUpload)
{
    // Runs when the preview reaches the server and signs in another user at that moment, so the
    // session changes after the upload has already begun.
    social.onPreview = [this] {
        signIn(QStringLiteral("tok-u2"), QStringLiteral("u2"));
        notifyState();
    };
    EXPECT_EQ(uploadFailure(picked(QStringLiteral("Photo.jpg"), fixture("plain.jpg"))), "StateError: Session changed");
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(SocialUpload, AnInactiveHubOrAMissingFileIsRefused)
{
    const QString missing = file(QStringLiteral("picked/none.jpg"));
    EXPECT_EQ(uploadFailure(missing), "StateError: Media source unavailable: " + QDir::toNativeSeparators(missing).toStdString());
    // A folder is refused with the same words as a missing file.
    EXPECT_EQ(uploadFailure(folder()), "StateError: Media source unavailable: " + QDir::toNativeSeparators(folder()).toStdString());
    // Comes last because it makes the hub inactive. The file picked next does exist, so this
    // refusal is due to the hub's state alone.
    setForeground(false);
    EXPECT_EQ(uploadFailure(picked(QStringLiteral("a.jpg"), fixture("plain.jpg"))), "StateError: App locked");
    EXPECT_TRUE(social.announcements.empty());
}

TEST_F(SocialUpload, TheUploadFolderIsTheUsersAlone)
{
    (void)runSync(hub->upload(QStringLiteral("s1"), picked(QStringLiteral("trip.jpg"), fixture("gps_first.jpg"))));
    const QFileInfo folderInfo(QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-upload")));
    // Picks out the rights of the group and of others; with none of them set, only the owner can
    // reach the copies.
    EXPECT_EQ(folderInfo.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                          QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(SocialUpload, EachRunClearsTheCopiesAnEarlierRunLeftBeforeItsFirstUpload)
{
    const QString folder = QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-upload"));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The first pass uses the hub from SetUp and the second a new one. The clearing is tied to
        // a hub's first upload, so each new hub has to do it again.
        if (run > 0) makeHub();
        QDir().mkpath(folder);
        QFile leftover(QDir(folder).filePath(QStringLiteral("left-over.jpg")));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        // An empty file is enough, since only its presence counts; it is closed before the upload
        // clears the folder.
        leftover.close();
        (void)runSync(hub->upload(QStringLiteral("s1"), picked(QStringLiteral("a.jpg"), fixture("plain.jpg"))));
        EXPECT_TRUE(copiesLeft().isEmpty());
    }
}

} // namespace
} // namespace kavo::test
