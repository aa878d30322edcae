// The other roads: chat background files (sizes, names, the temporary file, deletion only inside their
// folder), showcase photos and covers, and the circle's previews.
#include "base/worker_pools.h"
#include "media/picture_steps.h"
#include "profile/profile_background_media.h"
#include "profile/profile_picture_ports.h"
#include "tests/profile/picture_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Noise compresses badly: a picture of it is large at any quality.
QImage noise(QSize size, quint32 seed)
{
    // A fixed seed gives the same pixels on each run, so the file sizes compared in the tests do
    // not vary by chance.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // RGB32 expects the top byte of each pixel to be 0xFF, so only the lower 24 bits are
        // random.
        for (int x = 0; x < size.width(); ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// stored() lists ordinary files only; hidden ones have to be asked for separately. As a member of
// the derived class, workers is destroyed before any member of TempFolderTest.
class BackgroundsTest : public TempFolderTest {
protected:
    WorkerPools workers;
    QString documents() const { return file(QStringLiteral("documents")); }
    QStringList stored() const { return QDir(chatBackgroundFolder(documents())).entryList(QDir::Files); }
    QImage read(const QString& path) const { return QImage(path); }
};

TEST_F(BackgroundsTest, BackgroundsAreLimitedAndClean)
{
    const QString tall = writeFile(folder(), QStringLiteral("tall.png"), encoded(solidPicture({1440, 2000}), "PNG"));
    // Orientation 1 means upright, so the tag changes nothing in the picture and only its removal
    // is tested.
    const QString small = writeFile(folder(), QStringLiteral("small.jpg"),
                                    withExifOrientation(encoded(solidPicture({1000, 800}), "JPEG"), 1));
    const QString tagged = writeFile(folder(), QStringLiteral("tagged.png"), pngWithTextAndProfile({600, 400}));
    const QString tallStored = runSync(persistChatBackground(workers, tall, QStringLiteral("peer-1"), documents()));
    // The longest side is limited to 1440: 2000 becomes 1440 and 1440 x 1440 / 2000 is 1036.8,
    // rounded to 1037. The 1000 x 800 picture below is within the limit and is not enlarged.
    EXPECT_EQ(read(tallStored).size(), QSize(1037, 1440));
    const QString smallStored = runSync(persistChatBackground(workers, small, QStringLiteral("peer-1"), documents()));
    EXPECT_EQ(read(smallStored).size(), QSize(1000, 800));
    QFile smallFile(smallStored);
    ASSERT_TRUE(smallFile.open(QIODevice::ReadOnly));
    // A JPEG's Exif segment opens with this word, so its absence from the raw bytes shows that the
    // tag was not carried over.
    EXPECT_FALSE(smallFile.readAll().contains("Exif"));
    const QString taggedStored = runSync(persistChatBackground(workers, tagged, QStringLiteral("peer-2"), documents()));
    QFile taggedFile(taggedStored);
    ASSERT_TRUE(taggedFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = taggedFile.readAll();
    // A colour profile embedded in a JPEG is introduced by this name, so the raw bytes can be
    // searched for it.
    EXPECT_FALSE(bytes.contains("ICC_PROFILE"));
    EXPECT_FALSE(bytes.contains("Elm Street"));
    // Two of the three files belong to peer-1: storing another background does not replace the
    // earlier one, and removing that is a step of its own.
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(BackgroundsTest, NamesFollowTheConversationKey)
{
    const QString first = chatBackgroundFileName(QStringLiteral("peer-1"), 1'700'000'000'000'001);
    const QString second = chatBackgroundFileName(QStringLiteral("peer-1"), 1'700'000'000'000'002);
    const QString other = chatBackgroundFileName(QStringLiteral("peer-2"), 1'700'000'000'000'001);
    // Sixteen hex digits are the first 8 bytes of the key's SHA-256, so the key itself does not
    // appear in the file name.
    const QString part = QString::fromLatin1(QCryptographicHash::hash("peer-1", QCryptographicHash::Sha256).toHex().left(16));
    EXPECT_EQ(first, QStringLiteral("kavo_chat_background_") + part + QStringLiteral("_1700000000000001.jpg"));
    // Everything before the last underscore depends on the key alone; only the number after it
    // tells two backgrounds of one conversation apart.
    EXPECT_EQ(first.left(first.lastIndexOf(QLatin1Char('_'))), second.left(second.lastIndexOf(QLatin1Char('_'))));
    // The fixed beginning has 21 characters, the digest 16 and the underscore after it 1, which
    // makes 38. Both names carry the same number, so the difference must lie in the digest.
    EXPECT_NE(first.left(38), other.left(38));
}

TEST_F(BackgroundsTest, AFailedPreparationLeavesNoFile)
{
    // The ending says JPEG but the contents are text, so the refusal comes from reading the bytes
    // and not from the name.
    const QString words = writeFile(folder(), QStringLiteral("words.jpg"), "no picture");
    EXPECT_EQ(failureOf(persistChatBackground(workers, words, QStringLiteral("peer-1"), documents())),
              "ProfileImageException: invalid_image");
    // Hidden files are listed as well, so a temporary file left under a hidden name would be
    // noticed.
    EXPECT_TRUE(QDir(chatBackgroundFolder(documents())).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackgroundsTest, DeletionReachesOnlyStoredBackgrounds)
{
    const QString source = writeFile(folder(), QStringLiteral("b.png"), encoded(solidPicture({40, 40}), "PNG"));
    const QString kept = runSync(persistChatBackground(workers, source, QStringLiteral("peer-1"), documents()));
    const QString outside = writeFile(folder(), QStringLiteral("notes.jpg"), "mine");
    QDir().mkpath(documents());
    // This path begins with the background folder and then climbs two levels out of it, so
    // comparing only the start of the path would accept it.
    const QString sneaky = chatBackgroundFolder(documents()) + QStringLiteral("/../../notes.jpg");
    // No path, an empty one, blanks, a file elsewhere, the climbing path and a missing file in the
    // right folder: each is passed over quietly, since callers are not told of a failure.
    for (const std::optional<QString>& path : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral("   ")), std::optional<QString>(outside),
                                               std::optional<QString>(sneaky),
                                               std::optional<QString>(chatBackgroundFolder(documents()) + QStringLiteral("/gone.jpg"))})
        EXPECT_EQ(failureOf(deleteChatBackground(path, documents())), "no failure");
    // Checked after all six calls: neither the file elsewhere nor the stored background may have
    // been touched.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(kept));

    // The port gets only the base folder, so the documents folder it derives must be the one
    // documents() names, or the stored file would count as foreign and stay.
    StoredChatBackgrounds files{StandardFolders(folder()), workers};
    files.remove(kept);
    // Nothing is awaited in between, so remove() must have deleted the file by the time it
    // returns.
    EXPECT_FALSE(QFile::exists(kept));
}

TEST_F(BackgroundsTest, ShowcasePhotosAndThumbnails)
{
    // Full pictures are limited to 1600 on the longest side: 4000 x 3000 shrinks to 1600 x 1200
    // and 900 x 2400 to 600 x 1600, while 100 x 100 stays as it is.
    const struct {
        QSize source;
        QSize full;
    } cases[] = {{{100, 100}, {100, 100}}, {{4000, 3000}, {1600, 1200}}, {{900, 2400}, {600, 1600}}};
    for (const auto& c : cases) {
        const QString path = writeFile(folder(), QStringLiteral("s.png"), encoded(solidPicture(c.source), "PNG"));
        const ShowcaseImage image = runSync(prepareShowcaseImage(workers, path));
        EXPECT_EQ(decoded(image.full).size(), c.full);
        // Thumbnails are limited to 240 in the same way, so 4000 x 3000 gives 240 x 180. Their
        // bytes must also fit 49,152, which is 48 KiB.
        EXPECT_EQ(decoded(image.thumbnail).size(), media::sizeForLongestSide(c.source, 240));
        EXPECT_LE(image.thumbnail.size(), 49'152);
    }
    // 31,457,281 is one byte over 30 MiB. The picture inside is a valid 10 x 10 JPEG, so only the
    // file's size can be the reason for the refusal.
    const QString large = writePadded(folder(), QStringLiteral("l.jpg"), encoded(solidPicture({10, 10}), "JPEG"), 31'457'281);
    EXPECT_EQ(failureOf(prepareShowcaseImage(workers, large)), "ProfileImageException: image_too_large");
    EXPECT_EQ(failureOf(prepareShowcaseCoverBase64(workers, large)), "ProfileImageException: image_too_large");
}

TEST_F(BackgroundsTest, CoversStepDownUntilTheyFit)
{
    const QString plain = writeFile(folder(), QStringLiteral("c.png"), encoded(solidPicture({4000, 3000}), "PNG"));
    const QImage cover = decoded(QByteArray::fromBase64(runSync(prepareShowcaseCoverBase64(workers, plain)).toLatin1()));
    EXPECT_EQ(cover.size(), QSize(1280, 960));
    // Noise is over 512 KiB at 1280 even at quality 55: a smaller side comes next, or the ladder fails.
    const QString busy = writeFile(folder(), QStringLiteral("n.png"), encoded(noise({1600, 1200}, 7), "PNG"));
    // This checks the test's own premise: if the encoder brought such noise under 524,288 bytes,
    // nothing would force a smaller side.
    ASSERT_GT(encoded(noise({1280, 960}, 7), "JPEG", 55).size(), 524'288);
    // Both endings are allowed, because the encoder decides how far the noise shrinks: a cover
    // that fits and is narrower than 1280, or a refusal. The function is called directly and not
    // through the workers, so the exception text is the bare code without the type name that
    // failureOf() puts in front.
    try {
        const QByteArray bytes = prepareShowcaseCoverBytes(busy);
        EXPECT_LE(bytes.size(), 524'288);
        EXPECT_LT(decoded(bytes).width(), 1280);
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "image_too_large");
    }
}

TEST_F(BackgroundsTest, SocialPreviews)
{
    const QString wide = writeFile(folder(), QStringLiteral("w.png"), encoded(solidPicture({2048, 1000}), "PNG"));
    const std::optional<QString> preview = runSync(prepareSocialImagePreviewBase64(workers, wide));
    ASSERT_TRUE(preview);
    const QByteArray bytes = QByteArray::fromBase64(preview->toLatin1());
    // 2048 is four times 512, so 1000 becomes 250. The limit of 65,536 bytes is 64 KiB.
    EXPECT_EQ(decoded(bytes).size(), QSize(512, 250));
    EXPECT_LE(bytes.size(), 65'536);
    const QString words = writeFile(folder(), QStringLiteral("x.jpg"), "words");
    EXPECT_EQ(failureOf(prepareSocialImagePreviewBase64(workers, words)), "ProfileImageException: invalid_image");

    const std::optional<QString> frame = runSync(prepareSocialVideoPreviewBase64(workers, encoded(solidPicture({1920, 1080}), "JPEG")));
    ASSERT_TRUE(frame);
    EXPECT_EQ(decoded(QByteArray::fromBase64(frame->toLatin1())).size(), QSize(512, 288));
    // A video frame that cannot be read gives no preview, whereas the unreadable image above is a
    // failure. Callers must handle the two differently.
    EXPECT_EQ(runSync(prepareSocialVideoPreviewBase64(workers, QByteArray("no frame"))), std::nullopt);
    // Noise at 512 does not fit 64 KiB even at quality 35: nothing, not a failure.
    EXPECT_EQ(runSync(prepareSocialVideoPreviewBase64(workers, encoded(noise({512, 512}, 3), "PNG"))), std::nullopt);
}

} // namespace
} // namespace kavo::test
