// End to end: a picture with a position goes through the outbox to the fake server, with the root's
// planner in the cipher and its picture processing, and what the server holds opens without location.
#include "crypto/media_attachment_facts.h"
#include "media/media_processing_link.h"
#include "media/media_location.h"
#include "platform/notifications_channel.h"
#include "tests/media/location_fixtures.h"
#include "tests/messaging/media_fixture.h"

namespace kavo::test {
namespace {

// Sends pictures and a video that carry a position through the outbox, then takes the sealed
// object from the fake server, decrypts it and examines the plaintext. The fixture first replaces
// the outbox's cipher, processing and image preparation with ones built around the location
// planner. sendAndOpen then carries one fixture through the whole trip, and the tests judge the
// bytes it returns.
class MediaLocationOutboxTest : public MediaMessagingTest {
protected:
    void configureOutbox(OutboxServices& services) override
    {
        // The base call comes first so that nothing it sets can replace the parts put in below.
        MediaMessagingTest::configureOutbox(services);
        // mediaSend gets the address of a fixture member, so that member has to stay alive as long
        // as anything may be encrypted.
        mediaSend->services().cipher = &plannedCipher;
        mediaSend->services().processing = rootProcessing;
        preparation = std::make_shared<OutboxImagePreparation>(*state_, rootProcessing, metadata,
                                                               [this] { return file(QStringLiteral("tmp")); });
        mediaSend->setImagePreparation(preparation);
    }

    // Sends the fixture to bob and answers the plaintext the server's copy opens to.
    QByteArray sendAndOpen(const QString& fixture, bool prepare)
    {
        const QString source = QDir(file(QStringLiteral("picked"))).filePath(fixture);
        QDir().mkpath(file(QStringLiteral("picked")));
        writeBytes(source, fixtureBytes(fixture));
        const bool video = fixture.endsWith(QStringLiteral(".mov"));
        // Any name that ends in neither .mov nor .png is sent as JPEG, so a fixture of another
        // format needs its own branch here.
        const QString mime = video ? QStringLiteral("video/quicktime")
                             : fixture.endsWith(QStringLiteral(".png")) ? QStringLiteral("image/png")
                                                                         : QStringLiteral("image/jpeg");
        auto media = operation(video ? MessageKind::video : MessageKind::image, source, {}, mime);
        media->prepareImage = prepare;
        const auto entries = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob"))));
        const std::size_t before = routes.messages().size();
        waitFor([&] { return routes.messages().size() == before + 1; });
        // The send goes on to store its message; the test's state must outlive that.
        waitFor([&] { return media->savedLocally; });
        const MediaAttachment manifest = receivedManifest();
        // The object is looked up by the media id in the received manifest, and the same manifest
        // supplies the facts for decryption, just as a recipient would open it.
        const QString sealed = writeBytes(file(QStringLiteral("from-server")), mediaRoutes.object(manifest.mediaId));
        const QString opened = file(QStringLiteral("opened-") + fixture);
        runSync(plannedCipher.decryptFile(crypto::encryptedFileFacts(manifest), sealed, opened));
        EXPECT_EQ(fileBytes(source), fixtureBytes(fixture)) << "the picked file stays as it was";
        return fileBytes(opened);
    }

    crypto::MediaFileCipher plannedCipher{*workers, media::mediaLocationPlan};
    std::shared_ptr<MediaProcessingPort> rootProcessing = mediaProcessingPort(missingNotificationsChannel(), *workers);
};

TEST_F(MediaLocationOutboxTest, APictureWithAPositionReachesTheServerWithoutIt)
{
    // The outcome has to be the same whether or not the message asks for image preparation.
    for (const bool prepare : {true, false}) {
        for (const char* name : {"gps_first.jpg", "exif.png"}) {
            const QString fixture = QString::fromLatin1(name);
            const QByteArray opened = sendAndOpen(fixture, prepare);
            // An empty result carries no position either, so it must not count as success.
            ASSERT_FALSE(opened.isEmpty()) << fixture.toStdString();
            EXPECT_TRUE(nothingLeft(opened)) << fixture.toStdString() << prepare;
            // Removal changes the file's bytes, so the picture is compared by its decoded pixels.
            EXPECT_EQ(pixelsOf(opened), pixelsOf(fixtureBytes(fixture))) << fixture.toStdString();
            const QString check = writeBytes(file(QStringLiteral("check-") + fixture), opened);
            if (const std::optional<QString> oracle = exiftoolLocation(check)) {
                EXPECT_EQ(*oracle, QString()) << fixture.toStdString();
            }
        }
    }
}

TEST_F(MediaLocationOutboxTest, AVideoWithAPositionReachesTheServerWithoutIt)
{
    const QString fixture = QStringLiteral("location.mov");
    const QByteArray opened = sendAndOpen(fixture, false);
    // QuickTime refers to its samples by absolute file offset, so the position is overwritten and
    // the length has to stay the same.
    ASSERT_EQ(opened.size(), fixtureBytes(fixture).size());
    EXPECT_NE(opened, fixtureBytes(fixture));
    EXPECT_EQ(opened.indexOf("+52.5163"), -1);
    media::MemoryMediaSource source(opened);
    // Planning the opened copy again finds nothing more to edit.
    EXPECT_FALSE(media::mediaSourceLocationEdits(source));
}

} // namespace
} // namespace kavo::test
