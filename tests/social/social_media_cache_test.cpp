// The verified media cache against the fake server: one download per key, reuse by proof, hash or
// length, refusals, body faults, time-outs on the virtual clock, leases, prunes and the private folder.
#include "social/social_media_cache.h"
#include "social/social_media_hash.h"
#include "tests/social/social_fixture.h"
#include "server/social_routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Runs a media cache against a fake server on a clock that moves only when a case advances it. A
// typical case shapes what the server answers for one path, plants or ages files in the cache
// folder, loads through the cache, then checks request counts, the hash counter and the files left
// on disk. A load hands back a lease, and releasing a lease can prune the folder, so the order of
// loading, advancing the clock and releasing decides which files survive. Cases that need to
// interfere with a running load start it without waiting and pump events until a visible sign,
// such as a partial file, shows how far it is.
const QString kPhoto = QStringLiteral("/social/media/p1");
const QString kToken = QStringLiteral("tok-u1");

class SocialMediaCache : public SocialFixture {
protected:
    void SetUp() override
    {
        // The fixture is set up first because the cache built next works with its clock, its
        // workers and its folder.
        SocialFixture::SetUp();
        // The folder goes in as a callback, so the cache asks for it whenever it needs it; a later
        // case counts these calls.
        cache = std::make_unique<kavo::SocialMediaCache>([this] { return cacheFolder(); }, clock, *workers);
        // The real hashing still runs; the wrapper only counts each time the cache asks for a
        // hash, which lets a case tell reuse by proof from reuse by hashing.
        cache->setHashFile([this](QString file, std::optional<std::int64_t> length, std::function<void()> check) {
            ++hashes;
            return socialMediaSha256File(*workers, std::move(file), length, std::move(check));
        });
    }
    void TearDown() override
    {
        // The cache works with the fixture's clock and workers, so it has to go before the fixture
        // takes them down.
        cache.reset();
        SocialFixture::TearDown();
    }

    [[nodiscard]] QString cacheFolder() const { return file(QStringLiteral("cache")); }
    [[nodiscard]] QString url(const QString& path) const { return server.origin().toString() + path; }
    // Builds the name from the same key function the cache offers, over the token and the full
    // URL, so a case can plant a file exactly where a later load will look. The extension must
    // match the one given to load, which is .jpg in the helper below.
    [[nodiscard]] QString cachedPath(const QString& path, const QString& extension = {}) const
    {
        return QDir(cacheFolder()).filePath(kavo::SocialMediaCache::cacheKey(kToken, url(path)) + extension);
    }
    std::shared_ptr<SocialMediaLease> load(const QString& path, std::optional<std::int64_t> limit = std::nullopt)
    {
        return runSync(cache->load(kToken, url(path), QStringLiteral(".jpg"), limit));
    }
    // Turns the outcome into one comparable string. An unexpected success gives "no failure", so
    // the mismatch shows up in the assertion; exceptions of other types pass through to the test.
    std::string loadFailure(const QString& path, std::optional<std::int64_t> limit = std::nullopt)
    {
        try {
            (void)load(path, limit);
        } catch (const SocialMediaAccessException& refusal) {
            return "SocialMediaAccessException " + std::to_string(refusal.status());
        } catch (const KavoError& error) {
            return error.describe();
        }
        return "no failure";
    }
    // Creates the parent folder if needed and replaces earlier contents. The assertion inside ends
    // only this helper, not the test that called it.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Sets the modification time relative to the virtual clock, not the system's. For 25h the age
    // is 1500 minutes, so the file is dated 90,000,000 ms before the clock's now.
    void ageFile(const QString& path, std::chrono::minutes age)
    {
        QFile f(path);
        // ReadWrite keeps the contents; opening with WriteOnly would empty the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(clock.now().millis() - age.count() * 60'000);
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Counts downloads that have not been committed or cleaned up. A folder that does not exist
    // yet counts as 0.
    [[nodiscard]] int leftoverParts() const
    {
        return int(QDir(cacheFolder()).entryList({QStringLiteral("*.part")}, QDir::Files).size());
    }

    server::SocialRoutes social{server};
    std::unique_ptr<kavo::SocialMediaCache> cache;
    // Counts only hashing asked for by the fixture's cache; direct calls of socialMediaSha256File
    // and caches built inside a test do not add to it.
    int hashes = 0;
};

TEST_F(SocialMediaCache, TwoThumbnailsOfOneUncachedPhotoShareOneDownloadAndKeepTheFileUntilBothRelease)
{
    social.serve(kPhoto, QByteArray(5000, 'x'));
    // The result slot is shared with the coroutine, so it stays valid for whichever of the two
    // ends later.
    auto first = std::make_shared<std::shared_ptr<SocialMediaLease>>();
    auto second = std::make_shared<std::shared_ptr<SocialMediaLease>>();
    for (const auto& out : {first, second}) {
        // The lambda captures nothing and takes all it needs as parameters: those are copied into
        // the coroutine frame, while captures would die with the temporary lambda at the end of
        // the statement.
        [](kavo::SocialMediaCache& c, QString u, std::shared_ptr<std::shared_ptr<SocialMediaLease>> into) -> QCoro::Task<void> {
            auto loading = c.load(kToken, u, QStringLiteral(".jpg"));
            *into = co_await std::move(loading);
        }(*cache, url(kPhoto), out);
    }
    ASSERT_TRUE(pumpUntil([&] { return *first && *second; }));
    // Both loads began before events were pumped for a result, so the second one joined the first,
    // for the HEAD as well as the GET.
    EXPECT_EQ(server.count("HEAD", kPhoto), 1);
    EXPECT_EQ(server.count("GET", kPhoto), 1);
    auto a = *first;
    auto b = *second;
    // Each caller has its own lease although both point at the same file; that is what lets the
    // count go from 2 to 1 to 0.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->file(), cachedPath(kPhoto, QStringLiteral(".jpg")));
    EXPECT_EQ(cache->leaseCount(a->file()), 2);

    clock.advance(25h); // past a day: only the leases keep it
    runSync(a->release());
    runSync(a->release()); // a second release counts for nothing
    EXPECT_EQ(cache->leaseCount(b->file()), 1);
    EXPECT_TRUE(QFileInfo::exists(b->file()));
    // The last release leaves no lease on a file last used 25 hours ago, so the prune that comes
    // with it deletes the file.
    runSync(b->release());
    EXPECT_FALSE(QFileInfo::exists(b->file()));
}

TEST_F(SocialMediaCache, ACachedFileIsReusedOnItsLengthWithoutAValidEtag)
{
    const QByteArray served(300, 's');
    // An absent etag, one that is no hash, and 64 upper-case letters: none of them counts as a
    // SHA-256 to compare with, so the cache falls back to the length.
    for (const std::optional<QByteArray>& etag : {std::optional<QByteArray>(), std::optional<QByteArray>("W/abc"),
                                                  std::optional<QByteArray>(QByteArray(64, 'A'))}) {
        SCOPED_TRACE(etag ? etag->toStdString() : "no etag");
        social.serve(kPhoto, served).etag = etag;
        const QByteArray kept(300, 'k'); // same length, other bytes: nothing proves it but its length
        writeFile(cachedPath(kPhoto, QStringLiteral(".jpg")), kept);
        // Clears the log so that the GET count below speaks for this pass alone.
        server.clearRequests();
        auto lease = load(kPhoto);
        EXPECT_EQ(server.count("GET", kPhoto), 0);
        QFile read(lease->file());
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        // Reading back the 'k' bytes shows the planted file was handed out and not replaced by the
        // served 's' bytes.
        EXPECT_EQ(read.readAll(), kept);
        runSync(lease->release());
    }
    // Holds over all three passes: without a usable etag there is nothing to compare a hash with,
    // so none is computed.
    EXPECT_EQ(hashes, 0);
}

// Follows the hash counter through four loads: 1 after the download, 2 after the first reuse,
// still 2 after the next, then 4 once the file was rewritten. GETs go 1, 1, 1, 2.
TEST_F(SocialMediaCache, AValidEtagReusesAProvedVersionAndHashesAnotherVersionAgain)
{
    const QByteArray bytes(4096, 'v');
    social.serve(kPhoto, bytes);
    runSync(load(kPhoto)->release());
    EXPECT_EQ(server.count("GET", kPhoto), 1);
    EXPECT_EQ(hashes, 1); // the downloaded body

    runSync(load(kPhoto)->release()); // no proof after the commit: hashed, then kept
    EXPECT_EQ(hashes, 2);
    runSync(load(kPhoto)->release()); // the kept proof of this very version
    EXPECT_EQ(hashes, 2);
    EXPECT_EQ(server.count("GET", kPhoto), 1);

    // The length stays 4096, so only a changed file version followed by a new hash can expose the
    // other contents.
    writeFile(cachedPath(kPhoto, QStringLiteral(".jpg")), QByteArray(4096, 'w')); // another version, same length
    auto lease = load(kPhoto);
    EXPECT_EQ(hashes, 4); // the stale file, then the new download
    EXPECT_EQ(server.count("GET", kPhoto), 2);
    QFile read(lease->file());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), bytes);
}

// Only a 401, 403, 404 or 410 costs the cached copy. A 302 or 500 says nothing final about the
// media, so the load fails but the file stays.
TEST_F(SocialMediaCache, ARefusedHeadThrowsItsStatusAndDeletesTheFileOnlyForAMissingMedia)
{
    struct Case {
        int status;
        bool kept;
    };
    for (const Case c : {Case{302, true}, Case{500, true}, Case{401, false}, Case{403, false}, Case{404, false},
                         Case{410, false}}) {
        SCOPED_TRACE(c.status);
        // The Location header is there to show that a 302 is reported as a refusal with its own
        // status and not followed.
        social.serve(kPhoto, QByteArray(10, 'r')).headReply = FakeReply::head(0, {{"Location", "http://elsewhere/"}}, c.status);
        // Planted anew for each status, since four of the six delete it.
        writeFile(cachedPath(kPhoto, QStringLiteral(".jpg")), QByteArray(10, 'r'));
        EXPECT_EQ(loadFailure(kPhoto), "SocialMediaAccessException " + std::to_string(c.status));
        EXPECT_EQ(QFileInfo::exists(cachedPath(kPhoto, QStringLiteral(".jpg"))), c.kept);
    }
    // Over all six statuses, a refused HEAD ends the load before any body is asked for.
    EXPECT_EQ(server.count("GET", kPhoto), 0);
}

TEST_F(SocialMediaCache, ABadLengthOrBodyFailsAndLeavesNoPartialFile)
{
    const QByteArray bytes(1000, 'b');
    struct Case {
        const char* name;
        std::function<void(server::SocialRoutes::Media&)> shape;
        // An empty limit sets no bound; 999 is one byte less than the 1000 served, so that case
        // fails on the announced length before a body matters.
        std::optional<std::int64_t> limit;
        std::string expected;
    };
    // The served media has 1000 bytes. A body of 1004 is a mismatch, while 900 or a connection cut
    // after 400 is incomplete. The 64 letters 'c' form a valid hash, so that body is hashed and
    // then refused.
    const std::vector<Case> cases{
        {"no length", [](auto& m) { m.headReply = FakeReply::head(0); }, {}, "FormatError: Invalid media length"},
        {"over the limit", [](auto&) {}, 999, "FormatError: Invalid media length"},
        {"a longer body", [&](auto& m) { m.getReply = FakeReply::withType(bytes + "more", "application/octet-stream"); },
         {}, "FormatError: Media length mismatch"},
        {"a shorter body", [&](auto& m) { m.getReply = FakeReply::withType(bytes.left(900), "application/octet-stream"); },
         {}, "FormatError: Incomplete media"},
        {"a cut-off body", [&](auto& m) { m.getReply = FakeReply::cutOff(bytes, 400); }, {}, "FormatError: Incomplete media"},
        {"another hash", [](auto& m) { m.etag = QByteArray(64, 'c'); }, {}, "FormatError: Media hash mismatch"},
        {"a refused get", [](auto& m) { m.getReply = FakeReply::json("{}", 403); }, {}, "SocialMediaAccessException 403"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serving again gives each case a fresh entry; a shape left over from the case before,
        // such as the missing length, would hide the failure expected here.
        c.shape(social.serve(kPhoto, bytes));
        EXPECT_EQ(loadFailure(kPhoto, c.limit), c.expected);
        EXPECT_EQ(leftoverParts(), 0);
        EXPECT_FALSE(QFileInfo::exists(cachedPath(kPhoto, QStringLiteral(".jpg"))));
        // A failed download must also leave the list of running ones, or the next load of the same
        // key would join a download that is already over.
        EXPECT_EQ(cache->downloadsInFlight(), 0);
    }
}

TEST_F(SocialMediaCache, ASilentServerTimesOutAfterThirtySecondsOnTheClock)
{
    const QByteArray bytes(1000, 't');
    social.serve(kPhoto, bytes).getReply = FakeReply::stalled(bytes, 100);
    auto running = startTask(cache->load(kToken, url(kPhoto)));
    // The clock may move only after the server holds the request and the partial file exists;
    // advanced earlier, the time would pass before the wait for the body had begun.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return leftoverParts() == 1; }));
    // 29 seconds stay under the limit of 30, and the 2 added below make 31.
    clock.advance(29s);
    EXPECT_FALSE(running->done);
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    // rfind with position 0 asks whether the text starts with TimeoutError; the rest of the
    // message is left open.
    EXPECT_EQ(running->failure.rfind("TimeoutError", 0), 0u) << running->failure;
    EXPECT_EQ(leftoverParts(), 0);
}

TEST_F(SocialMediaCache, InvalidatingDuringADownloadAbortsItWithSessionChanged)
{
    const QByteArray bytes(1000, 'i');
    social.serve(kPhoto, bytes).getReply = FakeReply::stalled(bytes, 100);
    auto running = startTask(cache->load(kToken, url(kPhoto)));
    // The partial file proves that the download is under way, so the invalidation hits it in the
    // middle and not before its start.
    ASSERT_TRUE(pumpUntil([&] { return leftoverParts() == 1; }));
    cache->invalidate();
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    EXPECT_EQ(running->failure, "StateError: Session changed");
    EXPECT_EQ(leftoverParts(), 0);

    social.serve(kPhoto, bytes);
    // The temporary lease lives until the end of the whole expression, so the file is still leased
    // while its size is read.
    EXPECT_EQ(QFileInfo(load(kPhoto)->file()).size(), 1000); // the next generation downloads afresh
}

// 96 last-use records are kept. One touch of the oldest file plus 96 others makes 97, which pushes
// out the first record and leaves only the file's own time to judge it by.
TEST_F(SocialMediaCache, TheNinetySeventhTouchDropsTheOldestRecordWhoseLastUseFallsBackToItsModificationTime)
{
    const QString oldest = QDir(cacheFolder()).filePath(QStringLiteral("oldest"));
    writeFile(oldest, "o");
    ageFile(oldest, 25h);
    // The record of this touch outranks the modification time of 25 hours ago, which is why the
    // first prune spares the file.
    cache->touchForTest(oldest);
    runSync(cache->prune());
    EXPECT_TRUE(QFileInfo::exists(oldest)); // used just now

    // These paths are never created; only their records matter for filling the table.
    for (int i = 0; i < 96; ++i) cache->touchForTest(QDir(cacheFolder()).filePath(QStringLiteral("other%1").arg(i)));
    EXPECT_FALSE(cache->lastUsedMicros(oldest));
    runSync(cache->prune());
    EXPECT_FALSE(QFileInfo::exists(oldest)); // its modification time is a day old
}

TEST_F(SocialMediaCache, APruneKeepsTheBudgetsAndTheDayAndSparesLeasedFiles)
{
    struct Case {
        const char* name;
        int files;
        std::vector<int> stale; // files last used 25 hours ago
        std::vector<int> deleted;
    };
    // With 100 files the four oldest go and 96 stay. With 10 files the count is no issue, so only
    // the one unused for more than a day goes.
    const std::vector<Case> cases{
        {"100 files used within a day", 100, {}, {0, 1, 2, 3}},
        {"10 files, one unused for 25 hours", 10, {6}, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, otherwise the 96 survivors of the first case would count in
        // the second.
        QDir(cacheFolder()).removeRecursively();
        std::vector<QString> paths;
        for (int i = 0; i < c.files; ++i) {
            paths.push_back(QDir(cacheFolder()).filePath(QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
            writeFile(paths.back(), "x");
            const bool stale = std::find(c.stale.begin(), c.stale.end(), i) != c.stale.end();
            // A lower index means an older file: f000 is 200 minutes old and f099 is 101, all well
            // within a day. That makes indexes 0 to 3 the first to go.
            ageFile(paths.back(), stale ? std::chrono::minutes(25h) : std::chrono::minutes(200 - i));
        }
        runSync(cache->prune());
        for (int i = 0; i < c.files; ++i) {
            const bool gone = std::find(c.deleted.begin(), c.deleted.end(), i) != c.deleted.end();
            EXPECT_EQ(QFileInfo::exists(paths[i]), !gone) << i;
        }
    }
}

// The two ages, 23 and 25 hours, lie on either side of the limit, and neither file has a lease or
// a record of use.
TEST_F(SocialMediaCache, APartialFileIsDeletedOnlyOnceItIsOverADayOld)
{
    const QString young = QDir(cacheFolder()).filePath(QStringLiteral("k.1.0.1.part"));
    const QString old = QDir(cacheFolder()).filePath(QStringLiteral("k.1.0.2.part"));
    writeFile(young, "y");
    writeFile(old, "o");
    ageFile(young, 23h);
    ageFile(old, 25h);
    runSync(cache->prune());
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_FALSE(QFileInfo::exists(old));
}

TEST_F(SocialMediaCache, AnExternalReadersReleaseSparesItsFileFromThatPrune)
{
    social.serve(kPhoto, QByteArray(20, 'e'));
    auto lease = load(kPhoto);
    clock.advance(25h);
    // The argument true marks a reader outside the program. The file is 25 hours past its last use
    // and no longer leased, yet this release leaves it in place; the next prune treats it like any
    // other.
    runSync(lease->release(true));
    EXPECT_TRUE(QFileInfo::exists(lease->file()));
    runSync(cache->prune());
    EXPECT_FALSE(QFileInfo::exists(lease->file()));
}

TEST_F(SocialMediaCache, ALeaseReleasedJustBeforeItsCacheGoesPrunesNothingAfterwards)
{
    // The release's prune waits for the next turn; by then the owner and its folder callback are gone.
    social.serve(kPhoto, QByteArray(20, 'e'));
    int asked = 0;
    // A cache of its own, so that it can be destroyed in mid-release without touching the
    // fixture's.
    auto own = std::make_unique<kavo::SocialMediaCache>(
        [this, &asked] {
            ++asked;
            return cacheFolder();
        },
        clock, *workers);
    auto lease = runSync(own->load(kToken, url(kPhoto), QStringLiteral(".jpg"), std::nullopt));
    clock.advance(25h);
    // The task starts running at the call and stops at its first wait, so the lease is already
    // being given up while the prune is still to come.
    auto releasing = lease->release(false);
    // Taken after the release began and before the owner goes, so any later call of the folder
    // callback would show as a difference.
    const int before = asked;
    own.reset();
    runSync(std::move(releasing));
    EXPECT_EQ(asked, before);
    // The file is old enough to be pruned, so its survival shows that no prune ran.
    EXPECT_TRUE(QFileInfo::exists(lease->file()));
}

TEST_F(SocialMediaCache, TheFolderAndItsFilesAreTheUsersAloneAndALinkInItsPlaceIsRefused)
{
    social.serve(kPhoto, QByteArray(20, 'p'));
    auto lease = load(kPhoto);
    struct stat folderStatus {};
    struct stat fileStatus {};
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder()).constData(), &folderStatus), 0);
    ASSERT_EQ(::stat(QFile::encodeName(lease->file()).constData(), &fileStatus), 0);
    // The mask keeps just the permission bits: 0700 lets only the owner enter the folder, 0600
    // lets only the owner read and write the file.
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);
    EXPECT_EQ(fileStatus.st_mode & 0777, 0600u);

    runSync(lease->release(true));
    QDir(cacheFolder()).removeRecursively();
    const QString elsewhere = file(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // Puts a symbolic link at the cache folder's path, pointing to a real and empty directory.
    // Following it would let the cache write outside its own folder.
    ASSERT_TRUE(QFile::link(elsewhere, cacheFolder()));
    EXPECT_EQ(loadFailure(kPhoto), "StateError: Media source unavailable: " + QDir::toNativeSeparators(cacheFolder()).toStdString());
    // The refusal comes before anything is written through the link.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// The replacement has the same 100 bytes of length, so a length check alone would not notice it;
// the hashing has to compare the file's state from before and after.
TEST_F(SocialMediaCache, AFileChangedWhileItIsHashedIsRefused)
{
    const QString path = file(QStringLiteral("hashed.bin"));
    writeFile(path, QByteArray(100, 'h'));
    int checks = 0;
    const std::string failure = failureOf(socialMediaSha256File(*workers, path, 100, [&] {
        // The check just before the worker starts: the file is replaced after its first reading.
        if (++checks == 3) writeFile(path, QByteArray(100, 'H'));
    }));
    EXPECT_EQ(failure, "FormatError: Media source changed");
    EXPECT_EQ(failureOf(socialMediaSha256File(*workers, path, 99)), "FormatError: Media length mismatch");
    // A folder is refused as a source in the same way as a file that cannot be had.
    EXPECT_EQ(failureOf(socialMediaSha256File(*workers, folder())),
              "StateError: Media source unavailable: " + QDir::toNativeSeparators(folder()).toStdString());
    // With the file left alone the same call succeeds, and the 'H' digest confirms that the third
    // check really did replace the contents.
    EXPECT_EQ(runSync(socialMediaSha256File(*workers, path, 100)),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray(100, 'H'), QCryptographicHash::Sha256).toHex()));
}

TEST_F(SocialMediaCache, TheHubsCacheIsInvalidatedWhenTheAppLocksDuringADownload)
{
    // The hub brings its own cache with its own folder, so the fixture's cache and leftoverParts()
    // play no part here.
    kavo::SocialController& h = makeHub();
    const QByteArray bytes(1000, 'l');
    social.serve(kPhoto, bytes).getReply = FakeReply::stalled(bytes, 100);
    auto running = startTask(h.mediaCache().load(kToken, h.mediaUrl(QStringLiteral("p1"))));
    const QString folderOfHub = QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-cache"));
    // Waits until the download has written its partial file, so that the lock falls into a running
    // download.
    ASSERT_TRUE(pumpUntil([&] { return QDir(folderOfHub).entryList({QStringLiteral("*.part")}, QDir::Files).size() == 1; }));
    setLocked(true);
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    EXPECT_EQ(running->failure, "StateError: Session changed");
    EXPECT_TRUE(QDir(folderOfHub).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    // An empty media id is an argument error, raised at the call and not turned into a URL.
    EXPECT_THROW((void)h.mediaUrl(QString()), ArgumentError);
}

} // namespace
} // namespace kavo::test
