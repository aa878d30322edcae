// Received media made available: download, hash check, decryption and the shared load; refusals of
// withdrawn, unsafe, locked and background loads; the bounded invalidated set; the prefetch under the
// resource policy; and the safe extensions of ready copies.
#include "tests/messaging/media_fixture.h"

#include "messaging/media_names.h"
#include "session/app_resource_policy.h"
#include "session/device_resource_snapshot.h"

namespace kavo::test {
namespace {

// Loads received media through ensureMediaAvailable and checks the files it leaves: an encrypted
// copy, downloaded or found on disk, is compared with the manifest's hash and decrypted into the
// prepared folder, whose path is the answer. Tests use startLoad when several loads must overlap
// or time must pass meanwhile, and runSync or failureOf when only the outcome counts. Download
// counts show whether the network was used, and folder listings show what remained. The prefetch
// tests build on the same fixture: they queue messages, start the prefetch and wait until it no
// longer runs. Foreground, lock and energy state are shared through state_, so a test that changes
// them between loads has to put them back.
class MediaAvailabilityTest : public MediaMessagingTest {
protected:
    // The content depends on the size alone, so a ready file can be compared byte for byte. It is
    // no real image, so a load that succeeds has not depended on decoding one.
    QByteArray picture(int size = 70'000) const
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // Fills every byte, which the uninitialized array needs. The pattern runs 3, 10, 17 and
        // wraps at 256: index 36 gives 255 and index 37 gives 6.
        for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3);
        return bytes;
    }
    // Once the stalled download has delivered its first bytes, lets the silence outlast the idle limit.
    void stallOut(const QString& messageId)
    {
        // The clock may jump only once bytes have arrived. An earlier jump would pass before the
        // silence that is to be measured has begun.
        waitFor([&] {
            const auto now = availability->progress(messageId);
            return now && now->receivedBytes > 0;
        });
        // One second more than the client's own limit, so the test follows if that constant
        // changes.
        clock.advance(ApiClient::mediaIdleTimeout + std::chrono::seconds(1));
    }
    // Work in progress carries its own endings, .preparing for decryption and .part for downloads.
    // After a failed load neither may remain.
    [[nodiscard]] bool noLeftovers() const
    {
        for (const QString& name : entries(preparedFolder()))
            if (name.endsWith(QStringLiteral(".preparing"))) return false;
        for (const QString& name : entries(encryptedFolder()))
            if (name.endsWith(QStringLiteral(".part"))) return false;
        return true;
    }
};

TEST_F(MediaAvailabilityTest, TenAskersShareOneDownloadAndOneDecryption)
{
    const QByteArray bytes = picture();
    const ChatMessage message = incoming(QStringLiteral("msg-1"), bytes);
    std::vector<std::shared_ptr<PathOutcome>> loads;
    // startLoad returns without waiting, so all ten requests are open together and have one load
    // to share.
    for (int i = 0; i < 10; ++i) loads.push_back(startLoad(message));
    waitFor([&] { return std::all_of(loads.begin(), loads.end(), [](const auto& load) { return load->done; }); });

    const QString expected = QDir(preparedFolder()).filePath(QStringLiteral("msg-1.png"));
    for (const auto& load : loads) {
        EXPECT_EQ(load->error, "");
        EXPECT_EQ(load->path, expected);
    }
    EXPECT_EQ(mediaRoutes.downloads(), 1);
    EXPECT_EQ(contents(expected), bytes);
    EXPECT_EQ(entries(encryptedFolder()), QStringList{QStringLiteral("msg-1.kavo")});
    // The loads being done does not promise that the report has gone out, so it is awaited
    // separately.
    waitFor([&] { return consumed->reported.size() == 1; });
    EXPECT_EQ(consumed->reported, QStringList{QStringLiteral("msg-1")});
    EXPECT_FALSE(availability->loading(QStringLiteral("msg-1")));

    // Made once: the next ask finds the ready copy without the network and reports nothing again.
    EXPECT_EQ(runSync(availability->ensureMediaAvailable(message)), expected);
    EXPECT_EQ(mediaRoutes.downloads(), 1);
    EXPECT_EQ(consumed->reported.size(), 1);
}

TEST_F(MediaAvailabilityTest, AGroupCopyWhoseIdEndsInItsReceiverOpensUnderItsPercentEncodedId)
{
    const QByteArray bytes = picture();
    ChatMessage message = incoming(QStringLiteral("gm-1"), bytes);
    // The id is changed after the message was made, so it is saved again to let the store know it
    // under the id that the load will ask for.
    message.id = QStringLiteral("gm-1:bob");
    runSync(localStore->messages().saveMessage(message));
    // A colon cannot stand in a file name on Windows, so it is written as %3A in both folders, and
    // gm-1:bob becomes gm-1%3Abob.
    const QString expected = QDir(preparedFolder()).filePath(QStringLiteral("gm-1%3Abob.png"));
    EXPECT_EQ(runSync(availability->ensureMediaAvailable(message)), expected);
    EXPECT_EQ(contents(expected), bytes);
    EXPECT_EQ(entries(encryptedFolder()), QStringList{QStringLiteral("gm-1%3Abob.kavo")});
}

TEST_F(MediaAvailabilityTest, TheBackgroundClearOfDecryptedMediaWaitsForLoadsInFlight)
{
    const ChatMessage message = incoming(QStringLiteral("msg-1"), picture());
    const auto first = startLoad(message);
    const auto second = startLoad(message);
    // One shared load, known to the state while it runs.
    ASSERT_EQ(state_->mediaLoadsInFlight().size(), 1u);
    bool cleared = false;
    // The pointers are passed as parameters and not captured. A coroutine keeps copies of its
    // parameters, while captures would live in the lambda object, which is gone before the
    // coroutine resumes.
    fireAndForget([](AppState* state, bool* done) -> QCoro::Task<void> {
        co_await state->clearDecryptedMediaCacheAfterLoads();
        *done = true;
    }(state_, &cleared), "test clear");
    // Checked before events are processed again, while the load is still open: the clear has to be
    // waiting.
    EXPECT_FALSE(cleared);
    waitFor([&] { return first->done && second->done && cleared; });
    EXPECT_EQ(first->error, "");
    EXPECT_TRUE(state_->mediaLoadsInFlight().empty());
}

TEST_F(MediaAvailabilityTest, ADownloadReportsItsProgress)
{
    // Large enough to arrive in several pieces, so that more than one step can be seen.
    const ChatMessage message = incoming(QStringLiteral("msg-1"), picture(400'000));
    std::vector<MediaLoadProgress> seen;
    QObject::connect(availability.get(), &MediaAvailability::progressChanged, [&](const QString& id) {
        // The signal carries only the id. Once a load is over there is no progress to look up, and
        // such a signal adds nothing to the list.
        if (const auto now = availability->progress(id)) seen.push_back(*now);
    });
    (void)runSync(availability->ensureMediaAvailable(message));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().stage, MediaLoadProgress::Stage::downloading);
    // The total is the size of the encrypted file, which is what travels, not the size of the
    // picture.
    EXPECT_EQ(seen.front().totalBytes, message.media->encryptedSize);
    EXPECT_EQ(seen.back().stage, MediaLoadProgress::Stage::decrypting);
    // Searches from the back for the last download step, which must have reached the full size
    // before decryption began.
    const auto lastDownload = std::find_if(seen.rbegin(), seen.rend(), [](const MediaLoadProgress& p) {
        return p.stage == MediaLoadProgress::Stage::downloading;
    });
    EXPECT_EQ(lastDownload->receivedBytes, message.media->encryptedSize);
    EXPECT_FALSE(availability->progress(message.id)) << "a finished load shows nothing";
}

TEST_F(MediaAvailabilityTest, CutOffStalledAndWrongDownloadsLeaveNoReadyFile)
{
    struct Case {
        // A case spoils either the next reply of the server or the manifest of the message, and
        // error is only the beginning of the expected text.
        const char* name;
        std::function<void(ChatMessage&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases{
        {"cut off", [&](ChatMessage&) { mediaRoutes.nextDownloadReply = FakeReply::cutOff({}, 1000); },
         "SocketError"},
        {"stalled", [&](ChatMessage&) { mediaRoutes.nextDownloadReply = FakeReply::stalled({}, 1000); },
         "TimeoutError"},
        {"wrong hash", [&](ChatMessage& m) { m.media->encryptedSha256 = QString(64, u'0'); },
         "ApiException: Encrypted media hash does not match"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessage message = incoming(QStringLiteral("msg-%1").arg(++serial), picture());
        c.spoil(message);
        const auto load = startLoad(message);
        // Only the stalled download needs time to pass; the other two fail by themselves.
        if (c.error == "TimeoutError") stallOut(message.id);
        waitFor([&] { return load->done; });
        // rfind with position 0 can match only at the very start, so this asks whether the error
        // begins with the expected text.
        EXPECT_EQ(load->error.rfind(c.error, 0), 0u) << load->error;
        EXPECT_FALSE(QFile::exists(QDir(preparedFolder()).filePath(message.id + QStringLiteral(".png"))));
        EXPECT_FALSE(QFile::exists(QDir(encryptedFolder()).filePath(message.id + QStringLiteral(".kavo"))));
        EXPECT_TRUE(noLeftovers());
    }
    // The refused message is fetched again on the next ask.
    ChatMessage fixed = incoming(QStringLiteral("msg-1"), picture());
    const int before = mediaRoutes.downloads();
    EXPECT_FALSE(runSync(availability->ensureMediaAvailable(fixed)).isEmpty());
    EXPECT_EQ(mediaRoutes.downloads(), before + 1);
}

TEST_F(MediaAvailabilityTest, AFoundEncryptedCopyWithAnotherHashIsDeletedAndFetchedAgain)
{
    const ChatMessage message = incoming(QStringLiteral("msg-1"), picture());
    // Nothing has been loaded yet, so the folder may not exist and opening the file would fail.
    QDir().mkpath(encryptedFolder());
    const QString stale = QDir(encryptedFolder()).filePath(QStringLiteral("msg-1.kavo"));
    QFile out(stale);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not the file");
    out.close();
    // The ask that finds the bad copy deletes it and fails without turning to the network. Only
    // the next ask downloads, which is why the count is 0 here and 1 at the end.
    EXPECT_EQ(failureOf(availability->ensureMediaAvailable(message)),
              "ApiException: Encrypted media hash does not match");
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(mediaRoutes.downloads(), 0);
    EXPECT_FALSE(runSync(availability->ensureMediaAvailable(message)).isEmpty());
    EXPECT_EQ(mediaRoutes.downloads(), 1);
}

TEST_F(MediaAvailabilityTest, ARecallDuringDecryptionLeavesNoReadyCopy)
{
    const ChatMessage message = incoming(QStringLiteral("msg-1"), picture());
    QObject::connect(availability.get(), &MediaAvailability::progressChanged, [&](const QString& id) {
        const auto now = availability->progress(id);
        // Withdraws the message from inside the progress signal, at the moment when download and
        // hash check are over but no ready copy exists yet.
        if (now && now->stage == MediaLoadProgress::Stage::decrypting) availability->invalidateMedia({id});
    });
    EXPECT_EQ(failureOf(availability->ensureMediaAvailable(message)), "ApiException: Media is unavailable");
    EXPECT_TRUE(entries(preparedFolder()).isEmpty());
    EXPECT_EQ(caches->forgotten, QStringList{QStringLiteral("msg-1")});
    // The withdrawal outlasts the load it interrupted: a later ask is refused as well.
    EXPECT_EQ(failureOf(availability->ensureMediaAvailable(message)), "ApiException: Media is unavailable");
}

TEST_F(MediaAvailabilityTest, ReadyCopiesOfTheWrongLengthAreMadeAgain)
{
    const QByteArray bytes = picture();
    const ChatMessage message = incoming(QStringLiteral("msg-1"), bytes);
    const QString ready = runSync(availability->ensureMediaAvailable(message));
    QFile truncated(ready);
    // Cuts the ready copy from 70,000 bytes to 10. The next ask notices that the length no longer
    // fits and decrypts again under the same path.
    ASSERT_TRUE(truncated.resize(10));
    EXPECT_EQ(runSync(availability->ensureMediaAvailable(message)), ready);
    EXPECT_EQ(contents(ready), bytes);
    EXPECT_EQ(mediaRoutes.downloads(), 1) << "the encrypted copy on disk is used again";
}

TEST_F(MediaAvailabilityTest, RefusedWithoutAnyRequest)
{
    // make builds the message and before, if there is one, changes the state just ahead of the
    // load.
    struct Case {
        const char* name;
        std::function<ChatMessage()> make;
        std::function<void()> before;
    };
    const std::vector<Case> cases{
        {"outgoing without its encrypted file",
         [&] {
             // An own message depends on the encrypted file its sender kept. With that path
             // leading nowhere the load is refused, and no download is tried in its place.
             ChatMessage m = incoming(QStringLiteral("out-1"), picture());
             m.fromMe = true;
             m.media->encryptedLocalPath = file(QStringLiteral("gone.kavo"));
             return m;
         },
         {}},
        {"unsafe message id", [&] { ChatMessage m = incoming(QStringLiteral("msg-2"), picture()); m.id = QStringLiteral("../x"); return m; }, {}},
        {"windows-invalid message id", [&] { ChatMessage m = incoming(QStringLiteral("msg-3"), picture()); m.id = QStringLiteral("a*b"); return m; }, {}},
        {"dot-dot media id", [&] { ChatMessage m = incoming(QStringLiteral("msg-4"), picture()); m.media->mediaId = QStringLiteral(".."); return m; }, {}},
        {"text message", [&] { ChatMessage m = incoming(QStringLiteral("msg-5"), picture()); m.kind = MessageKind::text; return m; }, {}},
        {"in the background", [&] { return incoming(QStringLiteral("msg-6"), picture()); },
         [&] { state_->lock().foreground = false; }},
        {"locked", [&] { return incoming(QStringLiteral("msg-7"), picture()); }, [&] { lock(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message must be made first: the locked and background cases are meant to hinder the
        // load, not its preparation.
        const ChatMessage message = c.make();
        if (c.before) c.before();
        const int downloads = mediaRoutes.downloads();
        EXPECT_EQ(failureOf(availability->ensureMediaAvailable(message)), "ApiException: Media is unavailable");
        EXPECT_EQ(mediaRoutes.downloads(), downloads);
        // Restored after every case, including those that changed nothing, so that a refusal is
        // owed to its own case and not to the one before.
        state_->lock().foreground = true;
        unlock();
    }
    EXPECT_TRUE(entries(preparedFolder()).isEmpty());
    // Joined to a folder, the id ../x would name x.png one level above it. No such file may
    // appear.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("x.png"))));
}

TEST_F(MediaAvailabilityTest, TheInvalidatedSetKeepsIdsWithALoadInFlight)
{
    const ChatMessage message = incoming(QStringLiteral("msg-0"), picture());
    // The stalled reply keeps the load of msg-0 open while the set is filled past its limit.
    mediaRoutes.nextDownloadReply = FakeReply::stalled({}, 100);
    const auto load = startLoad(message);
    waitFor([&] { return mediaRoutes.downloads() == 1; });
    // Makes 2,049 ids with msg-0 in front, one more than the set holds. The oldest would have to
    // go, but msg-0 has a load in flight, so gone-1 goes in its place and gone-2 stays.
    QStringList ids{QStringLiteral("msg-0")};
    for (int i = 1; i <= 2048; ++i) ids << QStringLiteral("gone-%1").arg(i);
    availability->invalidateMedia(ids);
    EXPECT_EQ(availability->invalidatedCount(), 2048);
    EXPECT_TRUE(availability->isInvalidated(QStringLiteral("msg-0")));
    EXPECT_FALSE(availability->isInvalidated(QStringLiteral("gone-1")));
    EXPECT_TRUE(availability->isInvalidated(QStringLiteral("gone-2")));
    // Lets the open load run into its time limit so that it ends within the test.
    stallOut(QStringLiteral("msg-0"));
    waitFor([&] { return load->done; });
    EXPECT_EQ(load->error.rfind("TimeoutError", 0), 0u);
}

TEST_F(MediaAvailabilityTest, SafeExtensionsComeFromTheKindsOwnLists)
{
    struct Case {
        MessageKind kind;
        const char* mime;
        const char* name;
        const char* extension; // empty: "Unsupported document type"
    };
    // An ending from the name counts only if the kind's own list has it, and it is lowercased:
    // clip.MOV gives mov even with video/mp4. Otherwise the MIME type decides, so setup.exe sent
    // as image/png gives png. An unknown type falls back to jpg for images and mp4 for videos,
    // while a file with an ending that is not listed is refused.
    const std::vector<Case> cases{
        {MessageKind::image, "image/jpeg", "photo.JPEG", "jpeg"},
        {MessageKind::image, "image/jpeg", "photo.backup", "jpg"},
        {MessageKind::image, "image/png", "setup.exe", "png"},
        {MessageKind::image, "image/x-unknown", "shortcut.lnk", "jpg"},
        {MessageKind::image, "IMAGE/WEBP", "noext", "webp"},
        {MessageKind::image, "image/gif", "a.gif", "gif"},
        {MessageKind::video, "video/quicktime", "clip.lnk", "mov"},
        {MessageKind::video, "video/webm", "clip", "webm"},
        {MessageKind::video, "video/x-other", "clip.jpg", "mp4"},
        {MessageKind::video, "video/mp4", "clip.MOV", "mov"},
        {MessageKind::file, "audio/mp4", "voice.m4a", "m4a"},
        {MessageKind::file, "application/pdf", "report.PDF", "pdf"},
        {MessageKind::file, "text/csv", "table.csv", "csv"},
        {MessageKind::file, "application/x-iwork", "report.pages", ""},
        {MessageKind::file, "audio/mp4", "voice.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaAttachment manifest;
        manifest.kind = c.kind;
        manifest.mimeType = QString::fromLatin1(c.mime);
        manifest.originalName = QString::fromLatin1(c.name);
        // Looks at the first character, so an empty string selects the branch that expects the
        // exception.
        if (*c.extension)
            EXPECT_EQ(safeMediaExtension(manifest), QString::fromLatin1(c.extension));
        else
            EXPECT_THROW((void)safeMediaExtension(manifest), FormatError);
    }
}

TEST_F(MediaAvailabilityTest, SafeIdsNameFilesAndPathsAlike)
{
    for (const char* id : {"srv-1", "pending-m-1-2", "a_b.c~d", "X"}) EXPECT_TRUE(isSafeMediaId(QString::fromLatin1(id))) << id;
    // Besides separators and dot names this refuses what Windows treats specially: device names
    // such as CON, also with an ending as in nul.txt, and a dot at the end. a:b is refused here
    // too, although a group copy's id may carry a colon, which is encoded for its file name.
    for (const char* id : {"", ".", "..", "../a", "a/b", "a\\b", "a*b", "a:b", "a?", "end.", ".hidden", "CON", "nul.txt",
                           "com1", "a b"})
        EXPECT_FALSE(isSafeMediaId(QString::fromLatin1(id))) << id;
    // Length is limited as well: 129 plain letters are too many.
    EXPECT_FALSE(isSafeMediaId(QString(129, u'a')));
}

// Adds nothing to the fixture; it gives the prefetch tests a suite name of their own.
class MediaPrefetchTest : public MediaAvailabilityTest {};

TEST_F(MediaPrefetchTest, PrefetchMakesReadyCopiesOneAtATimeOldestFirst)
{
    const ChatMessage first = incoming(QStringLiteral("msg-1"), picture());
    const ChatMessage second = incoming(QStringLiteral("msg-2"), picture());
    prefetch->queueMediaPrefetch(first);
    prefetch->queueMediaPrefetch(second);
    prefetch->queueMediaPrefetch(first); // a queued message keeps its place
    EXPECT_EQ(prefetch->queued(), 2);
    QStringList order;
    int inFlight = 0;
    int most = 0;
    // Each signal is a sample: the first one for an id fixes its place in the order, and the
    // number of loads open at that moment feeds the maximum, which must stay at 1.
    QObject::connect(availability.get(), &MediaAvailability::progressChanged, [&](const QString& id) {
        if (!order.contains(id)) order << id;
        inFlight = int(availability->loading(QStringLiteral("msg-1"))) + int(availability->loading(QStringLiteral("msg-2")));
        most = std::max(most, inFlight);
    });
    prefetch->startMediaPrefetch();
    waitFor([&] { return !prefetch->running(); });
    EXPECT_EQ(order, (QStringList{QStringLiteral("msg-1"), QStringLiteral("msg-2")}));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(entries(preparedFolder()), (QStringList{QStringLiteral("msg-1.png"), QStringLiteral("msg-2.png")}));
}

TEST_F(MediaPrefetchTest, ThePrefetchHoldsBackUnderEnergySavingLockBackgroundAndCalls)
{
    const ChatMessage message = incoming(QStringLiteral("msg-1"), picture());
    state_->resources().conserveEnergy = true;
    prefetch->queueMediaPrefetch(message);
    EXPECT_EQ(prefetch->queued(), 0) << "nothing is queued while saving energy";
    state_->resources().conserveEnergy = false;
    // Queued once for all the cases below. The message has to stay in the queue through every
    // hold, or the final start would have nothing to download.
    prefetch->queueMediaPrefetch(message);

    for (const auto& [name, hold, release] :
         std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>>{
             {"energy", [&] { state_->resources().conserveEnergy = true; }, [&] { state_->resources().conserveEnergy = false; }},
             {"background", [&] { state_->lock().foreground = false; }, [&] { state_->lock().foreground = true; }},
             {"locked", [&] { lock(); }, [&] { unlock(); }},
             {"call", [&] { callActive = true; }, [&] { callActive = false; }},
         }) {
        SCOPED_TRACE(name);
        hold();
        prefetch->startMediaPrefetch();
        EXPECT_FALSE(prefetch->running());
        // Released before the next case begins, so that each condition has to hold the prefetch
        // back alone.
        release();
    }
    EXPECT_EQ(mediaRoutes.downloads(), 0);
    prefetch->startMediaPrefetch();
    waitFor([&] { return !prefetch->running(); });
    EXPECT_EQ(mediaRoutes.downloads(), 1);
}

TEST_F(MediaPrefetchTest, TheQueueTakesAtMost512Messages)
{
    // One message serves for all entries, with only its id changed, since the prefetch is not
    // started here.
    ChatMessage message = incoming(QStringLiteral("msg-0"), picture(100));
    for (int i = 1; i <= 513; ++i) {
        message.id = QStringLiteral("msg-%1").arg(i);
        prefetch->queueMediaPrefetch(message);
    }
    EXPECT_EQ(prefetch->queued(), 512);
    // With 513 offered and 512 taken, the newest is turned away and those already waiting keep
    // their places.
    EXPECT_FALSE(state_->resources().mediaPrefetchQueue.contains(QStringLiteral("msg-513")));
    // The resource policy's release empties it.
    state_->resourcePolicy().releaseMemoryPressureResources();
    EXPECT_EQ(prefetch->queued(), 0);
}

TEST_F(MediaPrefetchTest, GoingToTheBackgroundStopsAfterTheCurrentLoad)
{
    const ChatMessage first = incoming(QStringLiteral("msg-1"), picture());
    const ChatMessage second = incoming(QStringLiteral("msg-2"), picture());
    prefetch->queueMediaPrefetch(first);
    prefetch->queueMediaPrefetch(second);
    QObject::connect(availability.get(), &MediaAvailability::progressChanged, [&](const QString& id) {
        const auto now = availability->progress(id);
        // Goes to the background while msg-1 is being decrypted, that is, in the middle of a load
        // and before msg-2 is taken.
        if (id == QStringLiteral("msg-1") && now && now->stage == MediaLoadProgress::Stage::decrypting)
            state_->lock().foreground = false;
    });
    prefetch->startMediaPrefetch();
    waitFor([&] { return !prefetch->running(); });
    EXPECT_EQ(mediaRoutes.downloads(), 1) << "no further message is taken from the queue";
    // msg-2 is still queued, so the prefetch can pick it up when it is started again.
    EXPECT_EQ(prefetch->queued(), 1);
    // The current load ran to its end; its copy waits, unconfirmed, for a load in front.
    EXPECT_EQ(entries(preparedFolder()), QStringList{QStringLiteral("msg-1.png")});
}

TEST_F(MediaPrefetchTest, EnergySavingEmptiesTheQueue)
{
    prefetch->queueMediaPrefetch(incoming(QStringLiteral("msg-1"), picture()));
    DeviceResourceSnapshot saving;
    saving.lowPower = true;
    // Unlike setting conserveEnergy by hand, applying the policy also drops what was queued
    // before, so the start that follows finds nothing to do.
    state_->resourcePolicy().applyEnergyPolicy(saving);
    EXPECT_EQ(prefetch->queued(), 0);
    prefetch->startMediaPrefetch();
    EXPECT_FALSE(prefetch->running());
}

} // namespace
} // namespace kavo::test
