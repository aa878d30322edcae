// The picture-header and video-frame caches: shared reads, results voided by clears, forgets, newer
// requests and rewritten files, the limits, and the native side's replies scripted on the channel.
#include "base/async.h"
#include "base/errors.h"
#include "base/workers.h"
#include "media/image_metadata_cache.h"
#include "media/media_caches.h"
#include "media/video_preview_cache.h"
#include "platform/notifications_channel.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QFile>
#include <QImage>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace kavo;
using namespace kavo::media;
using namespace std::chrono_literals;

namespace {

// Replaces the file's content. The assertion needs a function returning void, and on failure it
// leaves this helper, not the test that called it. The file is closed on return, so the new size
// is on disk for the next status query.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A header read the test holds until it opens the gate (the read of slowPath until it opens slowGate
// too); counts the reads and may act before it answers.
struct HeldReader {
    test::Gate gate;
    QString slowPath;
    test::Gate slowGate;
    int reads = 0;
    std::optional<double> answer = 0.75;
    // Runs after the gates and just before the answer, which places it between the cache's two
    // looks at the file.
    std::function<void(const QString&)> whileReading;

    ImageMetadataCache::AspectReader reader()
    {
        // The path is taken by value because the coroutine goes on using it after its waits. The
        // reader points back to this object, so tests declare the HeldReader before the cache that
        // uses it.
        return [this](QString path) -> QCoro::Task<std::optional<double>> {
            // Counted before the first wait, so a test can tell a read that has begun from one
            // that is still queued while the gate is closed.
            ++reads;
            co_await gate.wait();
            if (path == slowPath) co_await slowGate.wait();
            if (whileReading) whileReading(path);
            co_return answer;
        };
    }
};

class ImageMetadataCacheTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        picture = file(QStringLiteral("a.jpg"));
        // These bytes are no picture. The held reader never looks at them and answers its scripted
        // ratio, while the real reader gives none for them.
        writeFile(picture, "jpeg bytes");
    }
    QString picture;
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
};

TEST_F(ImageMetadataCacheTest, TwoBubblesOfOneMessageShareOneHeaderRead)
{
    HeldReader held;
    ImageMetadataCache cache(workers, held.reader());
    const SharedTask<std::optional<double>> first(cache.load(QStringLiteral("m1"), picture));
    const SharedTask<std::optional<double>> second(cache.load(QStringLiteral("m1"), picture));
    // The second load has the same message and path as the one running, so it joins that read
    // instead of queueing its own.
    EXPECT_EQ(cache.readsInFlight(), 1u);
    held.gate.open();
    EXPECT_EQ(runSync(first.join()), 0.75);
    EXPECT_EQ(runSync(second.join()), 0.75);
    EXPECT_EQ(held.reads, 1);
    EXPECT_EQ(cache.readsInFlight(), 0u);
    // Known now: a third asker reads nothing.
    EXPECT_EQ(runSync(cache.load(QStringLiteral("m1"), picture)), 0.75);
    EXPECT_EQ(held.reads, 1);
    // Without a path the ratio is given for the message alone. With one, it is given only if it
    // was read from that very path, so a message that now shows another file does not get the old
    // shape.
    EXPECT_EQ(cache.peek(QStringLiteral("m1")), 0.75);
    EXPECT_EQ(cache.peek(QStringLiteral("m1"), picture), 0.75);
    EXPECT_FALSE(cache.peek(QStringLiteral("m1"), file(QStringLiteral("other.jpg"))));
}

TEST_F(ImageMetadataCacheTest, AFileRewrittenBetweenTheTwoStatusQueriesCachesNothing)
{
    HeldReader held;
    // The file grows from 10 to 34 bytes, so the change shows in its size even where the file
    // system's time stamps are too coarse to differ. The reader still answers 0.75, and the cache
    // has to throw that away.
    held.whileReading = [](const QString& path) { writeFile(path, "a longer picture written meanwhile"); };
    ImageMetadataCache cache(workers, held.reader());
    const SharedTask<std::optional<double>> load(cache.load(QStringLiteral("m1"), picture));
    held.gate.open();
    EXPECT_FALSE(runSync(load.join()));
    EXPECT_FALSE(cache.peek(QStringLiteral("m1")));
    EXPECT_EQ(cache.ratioCount(), 0u);
}

TEST_F(ImageMetadataCacheTest, AReadRunningWhenTheCacheIsClearedGivesNone)
{
    HeldReader held;
    ImageMetadataCache cache(workers, held.reader());
    const SharedTask<std::optional<double>> load(cache.load(QStringLiteral("m1"), picture));
    // The read has begun and runs to its end; its answer belongs to the time before the clear and
    // must neither reach the caller nor be stored.
    cache.clear();
    held.gate.open();
    EXPECT_FALSE(runSync(load.join()));
    EXPECT_FALSE(cache.peek(QStringLiteral("m1")));
}

TEST_F(ImageMetadataCacheTest, ACacheThatGoesWhileAHeaderIsReadGivesNoneWhenTheReadEnds)
{
    HeldReader held;
    auto cache = std::make_unique<ImageMetadataCache>(workers, held.reader());
    const SharedTask<std::optional<double>> load(cache->load(QStringLiteral("m1"), picture));
    // Makes sure the read is under way, so that the reset below meets a running read and not a
    // queued one.
    ASSERT_EQ(held.reads, 1);
    // The load outlives its cache here. When it resumes it has to notice that the cache is gone
    // and end with none.
    cache.reset();
    held.gate.open();
    EXPECT_FALSE(runSync(load.join()));
}

TEST_F(ImageMetadataCacheTest, ForgottenMessagesAndUnwantedResultsAreNeitherKeptNorReturned)
{
    HeldReader held;
    ImageMetadataCache cache(workers, held.reader());
    bool wanted = true;
    const SharedTask<std::optional<double>> forgotten(cache.load(QStringLiteral("m1"), picture));
    // The question is captured by reference, so turning wanted to false later changes the answer
    // this load gets once its header has been read.
    const SharedTask<std::optional<double>> unwanted(cache.load(QStringLiteral("m2"), picture, [&] { return wanted; }));
    cache.forget({QStringLiteral("m1")});
    wanted = false;
    held.gate.open();
    EXPECT_FALSE(runSync(forgotten.join()));
    EXPECT_FALSE(runSync(unwanted.join()));
    EXPECT_EQ(cache.ratioCount(), 0u);
    // Not a regular file: nothing is read.
    EXPECT_FALSE(runSync(cache.load(QStringLiteral("m3"), folder())));
    EXPECT_FALSE(runSync(cache.load(QStringLiteral("m3"), file(QStringLiteral("missing.jpg")))));
    // Two reads: the forgotten message and the unwanted one. The unwanted header is read although
    // the flag was already false when the gate opened, so the flag decides about the result, not
    // the read. The folder and the missing file add none.
    EXPECT_EQ(held.reads, 2);
}

TEST_F(ImageMetadataCacheTest, ReadsThatLandedAreHandedBackWhileTheLastQueuedOneIsStillRead)
{
    HeldReader held;
    held.slowPath = file(QStringLiteral("slow.jpg"));
    writeFile(held.slowPath, "jpeg bytes");
    ImageMetadataCache cache(workers, held.reader());
    // All are queued before any header is read; the slow one last.
    std::vector<SharedTask<std::optional<double>>> quick;
    for (int index = 0; index < 3; ++index)
        quick.emplace_back(cache.load(QStringLiteral("m%1").arg(index), picture));
    const SharedTask<std::optional<double>> slow(cache.load(QStringLiteral("slow"), held.slowPath));
    held.gate.open();
    // The slow read is still held at this point, so the quick loads can finish only if results are
    // handed out one by one and not when the whole queue is done.
    ASSERT_TRUE(test::pumpUntil([&] {
        return std::all_of(quick.begin(), quick.end(), [](const auto& load) { return load.isDone(); });
    }));
    for (const auto& load : quick) EXPECT_EQ(runSync(load.join()), 0.75);
    EXPECT_FALSE(slow.isDone());
    EXPECT_EQ(cache.readsInFlight(), 1u);
    held.slowGate.open();
    EXPECT_EQ(runSync(slow.join()), 0.75);
    // Three messages show the same picture and still take a read each, plus the slow one: reads
    // are shared per message, not per file.
    EXPECT_EQ(held.reads, 4);
}

TEST_F(ImageMetadataCacheTest, AClearOrAForgetWithdrawsTheQueuedReadsNoJobTookYet)
{
    struct Case {
        const char* name;
        std::function<void(ImageMetadataCache&)> act;
        std::optional<double> running;   // what the load whose header is being read gives
    };
    const std::vector<Case> cases = {
        {"clear", [](ImageMetadataCache& cache) { cache.clear(); }, std::nullopt},
        {"forget", [](ImageMetadataCache& cache) { cache.forget({QStringLiteral("m2")}); }, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, because a gate opened by the case before would let the reads
        // through at once.
        HeldReader held;
        ImageMetadataCache cache(workers, held.reader());
        const SharedTask<std::optional<double>> running(cache.load(QStringLiteral("m1"), picture));
        const SharedTask<std::optional<double>> queued(cache.load(QStringLiteral("m2"), picture));
        // One header is read at a time here: the first load has reached the reader and the second
        // is still waiting in the queue, which is the state this test needs.
        ASSERT_EQ(held.reads, 1);
        c.act(cache);
        // Withdrawn, the queued load ends without its header being read.
        EXPECT_FALSE(runSync(queued.join()));
        // Opened after the withdrawn load has already ended, which shows that it did not have to
        // wait for the read in front of it.
        held.gate.open();
        // A clear voids the running read as well, while forgetting m2 leaves m1 its 0.75.
        EXPECT_EQ(runSync(running.join()), c.running);
        EXPECT_EQ(held.reads, 1);
        EXPECT_EQ(cache.readsInFlight(), 0u);
    }
}

TEST_F(ImageMetadataCacheTest, RememberKeepsOnlyPositiveFiniteRatios)
{
    ImageMetadataCache cache(workers);
    const QString id = QStringLiteral("m1");
    // NaN and infinity need care of their own: NaN is not less than or equal to zero, and infinity
    // is greater than zero, so a single comparison with zero lets one of them through.
    for (const std::optional<double> ignored :
         {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-1.5),
          std::optional<double>(std::nan("")), std::optional<double>(std::numeric_limits<double>::infinity())}) {
        cache.remember(id, ignored);
        EXPECT_FALSE(cache.peek(id));
    }
    cache.remember(id, 1.25);
    EXPECT_EQ(cache.peek(id), 1.25);
    // A later ratio replaces the earlier one for the same message.
    cache.remember(id, 0.5);
    EXPECT_EQ(cache.peek(id), 0.5);
    cache.forget({id});
    EXPECT_FALSE(cache.peek(id));
}

TEST_F(ImageMetadataCacheTest, TheRealReaderTakesTheRatioFromTheHeader)
{
    const QString png = file(QStringLiteral("wide.png"));
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(png, "PNG"));
    ImageMetadataCache cache(workers);
    // The ratio is width over height. Zero stands in for a missing answer, so the comparison fails
    // plainly instead of reading an empty optional.
    EXPECT_DOUBLE_EQ(runSync(cache.load(QStringLiteral("m1"), png)).value_or(0), 40.0 / 30.0);
    // Bytes that are no picture give none.
    EXPECT_FALSE(runSync(cache.load(QStringLiteral("m2"), picture)));
    EXPECT_DOUBLE_EQ(readPictureAspect(png).value_or(0), 40.0 / 30.0);
}

TEST_F(ImageMetadataCacheTest, TheNewestRatiosAreKeptWithinTheLimit)
{
    HeldReader held;
    // Opened before any load, so the many reads below finish without being held.
    held.gate.open();
    ImageMetadataCache cache(workers, held.reader());
    // Runs up to and including the limit, which is one message more than fits, so exactly the
    // first one, m0, has to go.
    for (std::size_t index = 0; index <= ImageMetadataCache::ratioLimit; ++index)
        EXPECT_TRUE(runSync(cache.load(QStringLiteral("m%1").arg(index), picture)));
    EXPECT_EQ(cache.ratioCount(), ImageMetadataCache::ratioLimit);
    EXPECT_FALSE(cache.peek(QStringLiteral("m0")));
    EXPECT_TRUE(cache.peek(QStringLiteral("m256")));
}

TEST_F(ImageMetadataCacheTest, ARatioServedAgainIsTheNewestWhenTheLimitDropsTheOldest)
{
    HeldReader held;
    held.gate.open();
    ImageMetadataCache cache(workers, held.reader());
    // Fills the cache to the limit without going over it, so nothing has been dropped yet and m0
    // is the oldest.
    for (std::size_t index = 0; index < ImageMetadataCache::ratioLimit; ++index)
        EXPECT_TRUE(runSync(cache.load(QStringLiteral("m%1").arg(index), picture)));
    // Served from memory, m0 becomes the newest: the next message drops m1 instead.
    EXPECT_TRUE(runSync(cache.load(QStringLiteral("m0"), picture)));
    // The count has not moved, so m0 came from memory. Being served has to renew its place, or the
    // next message would push it out.
    EXPECT_EQ(held.reads, int(ImageMetadataCache::ratioLimit));
    EXPECT_TRUE(runSync(cache.load(QStringLiteral("new"), picture)));
    EXPECT_EQ(cache.ratioCount(), ImageMetadataCache::ratioLimit);
    EXPECT_TRUE(cache.peek(QStringLiteral("m0")));
    EXPECT_FALSE(cache.peek(QStringLiteral("m1")));
    EXPECT_TRUE(cache.peek(QStringLiteral("m2")));
}

// Answers "readVideoPreview" by the script; a held reply waits for the gate.
class ScriptedPreviews final : public NotificationsChannel {
public:
    std::function<QVariant(const QString& path)> reply;
    // Makes the call fail as it does where no native side is registered.
    bool missing = false;
    bool hold = false;
    test::Gate gate;
    // Runs after the gate and before the reply, so a test can change the file while its frame is
    // being made.
    std::function<void(const QString&)> beforeReply;
    QStringList asked;

    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        EXPECT_EQ(method, QStringLiteral("readVideoPreview"));
        const QString path = arguments.toMap().value(QStringLiteral("path")).toString();
        // Noted before the call can fail or wait, so asked counts calls made and not replies
        // given.
        asked.append(path);
        if (missing) throw MissingPluginError("no native side");
        if (hold) co_await gate.wait();
        if (beforeReply) beforeReply(path);
        // With no script set, the reply is an empty QVariant.
        co_return reply ? reply(path) : QVariant();
    }
};

// A reply in the shape the native side sends. The bytes are filler and no real picture, which
// works because the checks concern their number and the stated measures. The duration key is left
// out unless one is given.
QVariantMap frame(qsizetype bytes, double width = 320, double height = 180, QVariant duration = {})
{
    QVariantMap map{{QStringLiteral("bytes"), QByteArray(bytes, 'f')},
                    {QStringLiteral("width"), width},
                    {QStringLiteral("height"), height}};
    if (duration.isValid()) map.insert(QStringLiteral("duration_ms"), duration);
    return map;
}

class VideoPreviewCacheTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The test and the cache share the channel, so a test can change the script after the
        // cache has been built.
        channel = std::make_shared<ScriptedPreviews>();
        cache = std::make_unique<VideoPreviewCache>(channel, clock);
        video = videoFile(QStringLiteral("clip.mp4"));
    }
    QString videoFile(const QString& name)
    {
        const QString path = file(name);
        writeFile(path, "video bytes");
        return path;
    }
    // The text of the error that a load of this path for m1 ends with, its type before its
    // message.
    std::string failure(const QString& path)
    {
        return test::failureOf(cache->load(path, {}, QStringLiteral("m1")));
    }

    // Declared before the cache, so it is destroyed after it: members go in reverse order, and the
    // cache works with this clock.
    test::VirtualClock clock;
    std::shared_ptr<ScriptedPreviews> channel;
    std::unique_ptr<VideoPreviewCache> cache;
    QString video;
};

TEST_F(VideoPreviewCacheTest, AFrameIsCachedWithItsAspectAndDuration)
{
    channel->reply = [](const QString&) { return frame(1000, 320, 180, 4200); };
    const std::optional<VideoPreview> preview = runSync(cache->load(video, {}, QStringLiteral("m1")));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bytes.size(), 1000);
    EXPECT_DOUBLE_EQ(preview->aspectRatio, 320.0 / 180.0);
    EXPECT_EQ(preview->durationMs, 4200);
    EXPECT_DOUBLE_EQ(cache->peekAspect(QStringLiteral("m1")).value_or(0), 320.0 / 180.0);
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m1"), file(QStringLiteral("other.mp4"))));
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m2")));
    // Cached: the native side is not asked again.
    EXPECT_TRUE(runSync(cache->load(video, {}, QStringLiteral("m1"))));
    // One call for two loads: the second was answered from the cache.
    EXPECT_EQ(channel->asked.size(), 1);
    cache->forgetMessages({QStringLiteral("m1")});
    EXPECT_EQ(cache->previewCount(), 0u);
    // Forgetting a message has to take its bytes off the total too, or the budget would shrink
    // with each forgotten preview.
    EXPECT_EQ(cache->byteTotal(), 0);
}

TEST_F(VideoPreviewCacheTest, RepliesThatDescribeNoFrameFailAsInvalid)
{
    // In turn: one byte over the limit of 262,144, no bytes, no width, a negative height, a width
    // that is not a number, a map without bytes, and no map at all.
    const std::vector<QVariant> replies = {frame(262'145), frame(0), frame(100, 0, 180), frame(100, 320, -1),
                                           frame(100, std::nan(""), 180), QVariantMap{{QStringLiteral("width"), 3}},
                                           QVariant(QStringLiteral("not a map"))};
    for (const QVariant& reply : replies) {
        channel->reply = [reply](const QString&) { return reply; };
        // All are loaded for the same message and path, so this also shows that a failure is not
        // remembered: the next round asks the channel again.
        EXPECT_EQ(failure(video), "FormatError: Invalid video preview");
    }
    EXPECT_EQ(cache->previewCount(), 0u);
    // Exactly at the limit the frame is still accepted.
    channel->reply = [](const QString&) { return frame(262'144); };
    EXPECT_TRUE(runSync(cache->load(video, {}, QStringLiteral("m1"))));
}

TEST_F(VideoPreviewCacheTest, ANativeSideThatAnswersNothingWithinFiveSecondsGivesNone)
{
    channel->hold = true;
    channel->reply = [](const QString&) { return frame(100); };
    const SharedTask<std::optional<VideoPreview>> load(cache->load(video, {}, QStringLiteral("m1")));
    // Time moves only by these calls. One millisecond short of five seconds the load still waits,
    // and the next one ends it.
    clock.advance(4999ms);
    EXPECT_FALSE(load.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(test::pumpUntil([&] { return load.isDone(); }));
    // Running out of time gives none, unlike an invalid reply or a missing native side, which fail
    // with an error.
    EXPECT_FALSE(runSync(load.join()));
    EXPECT_EQ(cache->previewCount(), 0u);
    // Lets the scripted call go, which is still held although nobody waits for its frame any more.
    channel->gate.open();
}

TEST_F(VideoPreviewCacheTest, AFileChangedBetweenTheTwoStatusQueriesCachesNothing)
{
    channel->reply = [](const QString&) { return frame(100); };
    // The frame itself is valid; what voids it is that it may show the content the file had
    // before.
    channel->beforeReply = [](const QString& path) { writeFile(path, "another, longer video"); };
    EXPECT_FALSE(runSync(cache->load(video, {}, QStringLiteral("m1"))));
    EXPECT_EQ(cache->previewCount(), 0u);
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m1")));
}

TEST_F(VideoPreviewCacheTest, WithoutANativeSideLoadFailsAndNothingIsKnown)
{
    channel->missing = true;
    EXPECT_EQ(failure(video), "MissingPluginError: no native side");
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m1")));
    EXPECT_EQ(cache->previewCount(), 0u);
    // The desktop's channel: the same.
    VideoPreviewCache desktop(missingNotificationsChannel(), clock);
    // Looks for the type of the error alone, as the wording of the desktop channel's message does
    // not matter here.
    EXPECT_NE(test::failureOf(desktop.load(video, {}, QStringLiteral("m1"))).find("MissingPluginError"), std::string::npos);
    EXPECT_FALSE(desktop.peekAspect(QStringLiteral("m1")));
}

TEST_F(VideoPreviewCacheTest, ANewPathForTheOwnerVoidsTheRunningLoadOfTheOld)
{
    channel->hold = true;
    channel->reply = [](const QString&) { return frame(100); };
    const QString newer = videoFile(QStringLiteral("newer.mp4"));
    const SharedTask<std::optional<VideoPreview>> old(cache->load(video, {}, QStringLiteral("m1")));
    // Same owner, other file: from here on the first load's frame would show a video that the
    // message no longer has.
    const SharedTask<std::optional<VideoPreview>> current(cache->load(newer, {}, QStringLiteral("m1")));
    // Both replies are released together, so the old load does get its frame and has to discard
    // it.
    channel->gate.open();
    EXPECT_FALSE(runSync(old.join()));
    EXPECT_TRUE(runSync(current.join()));
    EXPECT_EQ(cache->previewCount(), 1u);
    EXPECT_TRUE(cache->peekAspect(QStringLiteral("m1"), newer));
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m1"), video));
}

TEST_F(VideoPreviewCacheTest, ClearVoidsARunningGeneration)
{
    channel->hold = true;
    channel->reply = [](const QString&) { return frame(100); };
    const SharedTask<std::optional<VideoPreview>> load(cache->load(video, {}, QStringLiteral("m1")));
    // The call to the native side is not taken back; its frame arrives after the clear and must
    // not fill the emptied cache.
    cache->clear();
    channel->gate.open();
    EXPECT_FALSE(runSync(load.join()));
    EXPECT_EQ(cache->previewCount(), 0u);
}

TEST_F(VideoPreviewCacheTest, The97thPreviewDropsTheOldestAndTheByteBudgetDropsUntilItFits)
{
    channel->reply = [](const QString&) { return frame(1000); };
    QStringList paths;
    // The files are made up front because the second half of the test loads the first seventeen
    // again.
    for (int index = 0; index < 97; ++index) paths.append(videoFile(QStringLiteral("v%1.mp4").arg(index)));
    for (int index = 0; index < 97; ++index)
        ASSERT_TRUE(runSync(cache->load(paths[index], {}, QStringLiteral("m%1").arg(index))));
    EXPECT_EQ(cache->previewCount(), 96u);
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m0")));
    EXPECT_TRUE(cache->peekAspect(QStringLiteral("m1")));
    // The total follows the dropped preview: 96 frames of 1000 bytes are left of the 97.
    EXPECT_EQ(cache->byteTotal(), 96 * 1000);

    // Full frames: sixteen fill the 4 MiB, the seventeenth drops the oldest ones until it fits.
    cache->clear();
    channel->reply = [](const QString&) { return frame(262'144); };
    for (int index = 0; index < 16; ++index)
        ASSERT_TRUE(runSync(cache->load(paths[index], {}, QStringLiteral("m%1").arg(index))));
    // 16 times 262,144 is 4,194,304, exactly the budget, and a full budget drops nothing.
    EXPECT_EQ(cache->byteTotal(), VideoPreviewCache::byteBudget);
    // Ten bytes less than a full frame. Dropping m0 frees 262,144 and adding this one takes
    // 262,134, so the total ends 10 under the budget, which shows that real sizes are counted.
    channel->reply = [](const QString&) { return frame(262'144 - 10); };
    ASSERT_TRUE(runSync(cache->load(paths[16], {}, QStringLiteral("m16"))));
    EXPECT_EQ(cache->previewCount(), 16u);
    EXPECT_FALSE(cache->peekAspect(QStringLiteral("m0")));
    EXPECT_EQ(cache->byteTotal(), VideoPreviewCache::byteBudget - 10);
}

} // namespace

namespace {

using MediaCachesTest = kavo::test::AppStateTest;

TEST_F(MediaCachesTest, TheStateOwnsOnePairEmptiedByTheResourceClearAndTheLock)
{
    AppState& state = makeState();
    MediaCaches& caches = MediaCaches::of(state);
    // Asking again must give the same object, or one part of the app would not see what another
    // has learnt.
    EXPECT_EQ(&MediaCaches::of(state), &caches);
    // The caches are listed with the state by name, which is how clearAll below reaches them.
    EXPECT_TRUE(state.clearableCaches().names().contains(QStringLiteral("image metadata")));
    EXPECT_TRUE(state.clearableCaches().names().contains(QStringLiteral("video previews")));

    caches.images().remember(QStringLiteral("m1"), 1.5);
    state.clearableCaches().clearAll();
    EXPECT_FALSE(caches.images().peek(QStringLiteral("m1")));

    caches.images().remember(QStringLiteral("m1"), 1.5);
    // A clear has to raise the generation as well as empty the cache, so that loads begun before
    // it can tell that their results are out of date.
    const std::uint64_t before = caches.images().generation();
    state.clearUnlockedCaches();
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_GT(caches.images().generation(), before);
    EXPECT_FALSE(caches.images().peek(QStringLiteral("m1")));
    // A later look at an unchanged lock keeps what was learnt since.
    caches.images().remember(QStringLiteral("m2"), 2.0);
    EXPECT_EQ(caches.images().peek(QStringLiteral("m2")), 2.0);
    // Forgetting through the pair reaches the picture cache, so callers need not go to each cache
    // themselves.
    caches.forgetMessages({QStringLiteral("m2")});
    EXPECT_FALSE(caches.images().peek(QStringLiteral("m2")));
}

} // namespace
