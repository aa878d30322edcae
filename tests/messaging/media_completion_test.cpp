// The end of a media send (the sent original kept as the ready copy, the gallery's hold, the length
// check) and the picture preparation of restored outbox entries, with its time limits and fallbacks.
#include "tests/messaging/media_fixture.h"

namespace kavo::test {
namespace {

// The tests send first and complete by hand afterwards, so each can change the source, the gallery
// or the ready copy between the two steps. The same operation object goes through both, because
// the send leaves its result in it.
class MediaCompletionTest : public MediaMessagingTest {
protected:
    // A copy the outbox owns, in its account folder.
    QString ownedCopy(const QString& name, qint64 size)
    {
        const QString folder = *outbox->outboxFolder();
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(name);
        // QFile::copy does not replace an existing target, so a name must be new in the outbox
        // folder for the size to take effect.
        QFile::copy(picked(name, size), target);
        return target;
    }
    std::shared_ptr<MediaSendOperation> sentOwned(const QString& name = QStringLiteral("photo.png"))
    {
        // The last argument marks the source as owned by the outbox, which lets completion move or
        // delete it.
        auto media = operation(MessageKind::image, ownedCopy(name, 40'000), name, QStringLiteral("image/png"), true);
        (void)sendNow(media);
        return media;
    }
    [[nodiscard]] QString preparedOf(const MediaSendOperation& media) const
    {
        // sentMessage is dereferenced unchecked, so this may be called only after the send has
        // filled it.
        return availability->preparedMediaPath(*media.sentMessage);
    }
};

TEST_F(MediaCompletionTest, TheOwnedOriginalIsMovedIntoPlaceAsTheReadyCopy)
{
    const auto media = sentOwned();
    // Read before completion, which takes the source away.
    const QByteArray original = contents(media->source);
    runSync(mediaSend->completeMediaSend(media));
    EXPECT_EQ(contents(preparedOf(*media)), original);
    EXPECT_FALSE(QFile::exists(media->source));
    // Location removal gets the ".preparing" name, not the final one, and runs once. The fake
    // changes no bytes, so the comparison above still holds.
    EXPECT_EQ(processing->cleanedInPlace, QStringList{preparedOf(*media) + QStringLiteral(".preparing")});
    EXPECT_TRUE(QFile::exists(media->draft->path)) << "the encrypted file stays the message's own";
    EXPECT_EQ(runSync(availability->ensureMediaAvailable(*media->sentMessage)), preparedOf(*media));
}

TEST_F(MediaCompletionTest, AnOriginalTheGalleryShowsIsCopiedAndItsDeletionHandedOver)
{
    const auto media = sentOwned();
    // The hold must be in place before completion, as the fake gallery accepts a deferred deletion
    // only for a held file.
    gallery->held.insert(media->source);
    runSync(mediaSend->completeMediaSend(media));
    EXPECT_EQ(contents(preparedOf(*media)), contents(media->source));
    EXPECT_TRUE(QFile::exists(media->source));
    EXPECT_EQ(gallery->deferred, QStringList{media->source});
}

TEST_F(MediaCompletionTest, AnExistingReadyCopyIsLeftAloneAndTheOwnedSourceGoes)
{
    const auto media = sentOwned();
    QFile ready(preparedOf(*media));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write("earlier");
    ready.close();
    runSync(mediaSend->completeMediaSend(media));
    // The seven bytes of "earlier" survive although 40,000 were sent: an existing ready copy is
    // not measured against the sent length.
    EXPECT_EQ(contents(preparedOf(*media)), QByteArray("earlier"));
    EXPECT_FALSE(QFile::exists(media->source));
}

TEST_F(MediaCompletionTest, AnOriginalOfAnotherLengthIsNotKeptAndTheCopyIsDecryptedLater)
{
    const auto media = sentOwned();
    const QByteArray sent = contents(media->source);
    QFile grown(media->source);
    ASSERT_TRUE(grown.open(QIODevice::Append));
    // Adds 22 bytes, so the source has 40,022 when completion compares it with the 40,000 that
    // were sent.
    grown.write("changed after the send");
    grown.close();
    runSync(mediaSend->completeMediaSend(media));
    // The listing covers every file in the folder, so a leftover ".preparing" file would fail this
    // too.
    EXPECT_TRUE(entries(preparedFolder()).isEmpty());
    EXPECT_EQ(contents(runSync(availability->ensureMediaAvailable(*media->sentMessage))), sent);
}

TEST_F(MediaCompletionTest, TheUsersOwnFileIsNeverMovedOrDeleted)
{
    const QString mine = picked(QStringLiteral("mine.png"), 30'000);
    const auto media = operation(MessageKind::image, mine, {}, QStringLiteral("image/png"));
    // This file lies in the outbox folder and is flagged as owned; the deletion checked below
    // needs both.
    const QString shown = ownedCopy(QStringLiteral("shown.png"), 100);
    media->shown = shown;
    media->shownOwned = true;
    (void)sendNow(media);
    runSync(mediaSend->completeMediaSend(media));
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(entries(preparedFolder()).isEmpty());
    EXPECT_FALSE(QFile::exists(shown)) << "an owned shown file goes";

    // A stored row that claims to own a file outside the program's folders cannot make it go.
    const auto claimed = operation(MessageKind::image, mine, {}, QStringLiteral("image/png"), true);
    claimed->shown = picked(QStringLiteral("shown-outside.png"), 10);
    claimed->shownOwned = true;
    // This operation was never sent; discarding and completing are both run on it, since either
    // could delete files.
    runSync(mediaSend->discardMediaSend(claimed));
    runSync(mediaSend->completeMediaSend(claimed));
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(*claimed->shown));
}

// Here the outbox drives the work: queueing an entry starts preparation, upload and completion in
// the background. The tests therefore wait for visible results and move the virtual clock by hand
// to reach the time limits.
class OutboxImagePreparationTest : public MediaMessagingTest {
protected:
    // A restored entry whose row asks for preparation, queued for bob.
    std::shared_ptr<OutboxEntry> queuePicture(std::optional<double> aspect = std::nullopt)
    {
        auto media = operation(MessageKind::image, picked(QStringLiteral("photo.jpg"), 5000), {},
                               QStringLiteral("image/jpeg"));
        media->prepareImage = true;
        media->aspectRatio = aspect;
        auto entries = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob"))));
        return entries.front();
    }
    // Lists the outbox folder, where prepared files wait for sending. preparedFolder() is another
    // place, holding the ready copies.
    [[nodiscard]] QStringList preparedFiles() const { return entries(*outbox->outboxFolder()); }
};

TEST_F(OutboxImagePreparationTest, APreparedPngIsSentWhileThePickedPictureStaysShown)
{
    const auto entry = queuePicture();
    const QString picture = QDir(file(QStringLiteral("picked"))).filePath(QStringLiteral("photo.jpg"));
    waitFor([&] { return routes.messages().size() == 1; });
    const MediaAttachment manifest = receivedManifest();
    EXPECT_EQ(manifest.mimeType, QStringLiteral("image/png"));
    // The extension follows the new MIME type: photo.jpg prepared as image/png is sent as
    // photo.png.
    EXPECT_EQ(manifest.originalName, QStringLiteral("photo.png"));
    // The fake reports 30 by 20 by default, and 30 / 20 = 1.5.
    EXPECT_EQ(manifest.aspect, 1.5);
    EXPECT_EQ(metadata->remembered.at(entry->key()), 1.5);
    EXPECT_EQ(entry->media->shown, picture);
    // The picture shown is still the user's own file, so completion must not delete it.
    EXPECT_FALSE(entry->media->shownOwned);
    EXPECT_FALSE(entry->media->prepareImage);
    EXPECT_TRUE(QFile::exists(picture));
    // The server has the message before completion has ended; the folders are settled only once
    // the entry is gone.
    waitFor([&] { return !outbox->entry(entry->key()); });
    EXPECT_TRUE(preparedFiles().isEmpty()) << "the prepared copy became the ready copy";
    EXPECT_EQ(entries(preparedFolder()).size(), 1);
}

TEST_F(OutboxImagePreparationTest, APreparationOverSixtySecondsFallsBackAndItsLateFileGoes)
{
    struct Case {
        const char* name;
        bool fallbackSlow;
        QString sentMime;
    };
    for (const Case& c : {Case{"fallback", false, QStringLiteral("image/webp")},
                          Case{"picked picture", true, QStringLiteral("image/jpeg")}}) {
        SCOPED_TRACE(c.name);
        // One second over the limit, so the step is still running when 60 seconds have passed.
        processing->prepare.delay = std::chrono::seconds(61);
        processing->clean.mime = QStringLiteral("image/webp");
        processing->clean.delay = c.fallbackSlow ? std::optional(std::chrono::seconds(61)) : std::nullopt;
        // Both rounds share the routes and the processing fake, so counts are taken relative to
        // the start of the round.
        const auto before = routes.messages().size();
        const int written = int(processing->written.size());
        const auto entry = queuePicture();
        // The fake's delay and the time limit must both be on the clock before it moves; a timer
        // started later would miss the advance.
        waitFor([&] { return clock.pendingTimers() >= 2; });
        clock.advance(std::chrono::seconds(60));
        if (c.fallbackSlow) {
            waitFor([&] { return clock.pendingTimers() >= 2; });
            // The fallback has its own 60 seconds, so the picked picture is sent only after 120 in
            // all.
            clock.advance(std::chrono::seconds(60));
        }
        waitFor([&] { return !outbox->entry(entry->key()); });
        EXPECT_EQ(routes.messages().size(), before + 1);
        EXPECT_EQ(receivedManifest().mimeType, c.sentMime);
        EXPECT_FALSE(entry->media->prepareImage);
        // Lets the abandoned steps finish: the first has 1 second left, or is already done, and a
        // slow fallback begun at 60 ends at 121.
        clock.advance(std::chrono::seconds(70));
        // Each round writes two files, one by the preparation and one by the fallback, whichever
        // of them came too late.
        waitFor([&] { return int(processing->written.size()) == written + 2; });
        for (int i = written; i < int(processing->written.size()); ++i)
            waitFor([&] { return !QFile::exists(processing->written[i]); });
    }
}

TEST_F(OutboxImagePreparationTest, AnAspectWithinTwoPercentIsKept)
{
    // 152 / 100 = 1.52 is about 1.3 percent from 1.5, so 1.5 stays; 160 / 100 = 1.6 is about 6.7
    // percent away and replaces it.
    for (const auto& [width, kept] : std::vector<std::pair<int, double>>{{152, 1.5}, {160, 1.6}}) {
        SCOPED_TRACE(width);
        processing->prepare.width = width;
        processing->prepare.height = 100;
        const auto before = routes.messages().size();
        const auto entry = queuePicture(1.5);
        waitFor([&] { return !outbox->entry(entry->key()); });
        EXPECT_EQ(routes.messages().size(), before + 1);
        EXPECT_EQ(entry->media->aspectRatio, kept);
    }
}

TEST_F(OutboxImagePreparationTest, AWithdrawnEntryOrASignOutLeavesNoPreparedFile)
{
    for (const bool signOut : {false, true}) {
        SCOPED_TRACE(signOut);
        // Well under the 60 second limit, so the entry is withdrawn during a preparation that will
        // still succeed.
        processing->prepare.delay = std::chrono::seconds(5);
        const auto entry = queuePicture();
        waitFor([&] { return clock.pendingTimers() >= 2; });
        if (signOut)
            state_->sessionGeneration().advance();
        else
            runSync(outbox->remove(entry->key()));
        // The fake now writes its file although nobody waits for the entry, and that late file has
        // to go.
        clock.advance(std::chrono::seconds(5));
        waitFor([&] { return !entry->sending; });
        EXPECT_TRUE(routes.messages().empty());
        EXPECT_TRUE(preparedFiles().isEmpty());
        // The temporary preparation folder is checked as well as the outbox folder, since a file
        // could be left in either.
        EXPECT_TRUE(entries(QDir(folders().temporary()).filePath(QStringLiteral("chat_image_prepare"))).isEmpty());
    }
}

} // namespace
} // namespace kavo::test
