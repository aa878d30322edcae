// The avatar road and the shared steps: orientation, metadata, the pixel budget, the file limits and
// the road each size takes, and the avatar's size and placement.
#include "base/worker_pools.h"
#include "media/picture_steps.h"
#include "profile/profile_image_exception.h"
#include "profile/profile_media.h"
#include "tests/profile/picture_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Tests that need a picture write a real file, since the functions under test take a path and read
// the file themselves. The pools are a member, so they outlive the work a test starts.
class ProfileMediaTest : public TempFolderTest {
protected:
    WorkerPools workers;
    QString picture(const QString& name, const QByteArray& bytes) { return writeFile(folder(), name, bytes); }

    // The decoded avatar of a file.
    QImage avatarOf(const QString& path)
    {
        // Base64 is plain ASCII, so the Latin-1 round trip loses nothing.
        const QString base64 = runSync(prepareAvatarImageBase64(workers, path));
        return decoded(QByteArray::fromBase64(base64.toLatin1()));
    }
};

TEST_F(ProfileMediaTest, EachFileSizeTakesItsRoad)
{
    // Both limits are inclusive. 8 * 1024 * 1024 = 8'388'608 bytes still decode whole and the next
    // byte switches to the reduced decode; 30 * 1024 * 1024 = 31'457'280 bytes are still taken and
    // the next byte is refused.
    const struct {
        qint64 bytes;
        AvatarRoad road;
    } cases[] = {
        {1, AvatarRoad::wholeDecode},
        {8'388'608, AvatarRoad::wholeDecode},
        {8'388'609, AvatarRoad::reducedDecode},
        {31'457'280, AvatarRoad::reducedDecode},
        {31'457'281, AvatarRoad::refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(avatarRoadFor(c.bytes), c.road);
    }
}

TEST_F(ProfileMediaTest, FilesAtTheLimitsArePreparedAndOneByteMoreIsRefused)
{
    // One small picture serves every length, so the padded file size alone decides the road, not
    // the pixels.
    const QByteArray jpeg = encoded(solidPicture({64, 48}), "JPEG");
    // The last size of the whole decode, then the first and the last size of the reduced decode.
    // Both roads must end in the same 320 x 320 canvas.
    for (const qint64 length : {qint64(8'388'608), qint64(8'388'609), qint64(31'457'280)}) {
        SCOPED_TRACE(length);
        const QImage avatar = avatarOf(writePadded(folder(), QStringLiteral("p%1.jpg").arg(length), jpeg, length));
        EXPECT_EQ(avatar.size(), QSize(320, 320));
    }
    const QString over = writePadded(folder(), QStringLiteral("over.jpg"), jpeg, 31'457'281);
    EXPECT_EQ(failureOf(prepareAvatarImageBase64(workers, over)), "ProfileImageException: avatar_too_large");
}

TEST_F(ProfileMediaTest, AvatarIsTheScaledPictureCentredOnTheFill)
{
    // The longest side becomes 320 and the rest is split evenly. 2000 x 1000 shrinks to 320 x 160,
    // which leaves (320 - 160) / 2 = 80 rows above; 320 x 10 keeps its size and starts at (320 -
    // 10) / 2 = 155. A smaller picture such as 100 x 100 is enlarged.
    const struct {
        QSize source;
        QRect picture; // where the picture lands on the 320 x 320 canvas
    } cases[] = {
        {{2000, 1000}, {0, 80, 320, 160}},
        {{1000, 2000}, {80, 0, 160, 320}},
        {{100, 100}, {0, 0, 320, 320}},
        {{320, 10}, {0, 155, 320, 10}},
    };
    const QRgb red = qRgb(200, 40, 40);
    for (const auto& c : cases) {
        // Packs both sides into one number for the failure trace: 2000 x 1000 reads 20001000.
        SCOPED_TRACE(c.source.width() * 10000 + c.source.height());
        const QImage avatar = avatarOf(picture(QStringLiteral("a.png"), encoded(solidPicture(c.source), "PNG")));
        ASSERT_EQ(avatar.size(), QSize(320, 320));
        // Three pixels inside the edge, where scaling and encoding may blend red with the fill.
        // The 10 rows of the flattest case still leave rows 158 to 161.
        const QRect inner = c.picture.adjusted(3, 3, -3, -3);
        EXPECT_TRUE(near(avatar.pixel(inner.center()), red));
        EXPECT_TRUE(near(avatar.pixel(inner.topLeft()), red));
        EXPECT_TRUE(near(avatar.pixel(inner.bottomRight()), red));
        // A picture that touches the canvas edge has no margin, and the probe would fall outside
        // the image. QRect::bottom() is the last row inside, so for 80 + 160 rows it is 239 and
        // the lower probe reads row 243.
        if (c.picture.top() > 4) {
            EXPECT_TRUE(near(avatar.pixel(160, c.picture.top() - 4), kAvatarFill));
            EXPECT_TRUE(near(avatar.pixel(160, c.picture.bottom() + 4), kAvatarFill));
        }
        if (c.picture.left() > 4) {
            EXPECT_TRUE(near(avatar.pixel(c.picture.left() - 4, 160), kAvatarFill));
        }
    }
}

TEST_F(ProfileMediaTest, QuarterTurnedJpegComesOutUprightWithoutExif)
{
    // Stored 80 wide and 40 high, red on the left; orientation 6 turns it a quarter clockwise.
    const QByteArray turned = withExifOrientation(encoded(halvesPicture({80, 40}), "JPEG", 95), 6);
    const QString path = picture(QStringLiteral("turned.jpg"), turned);
    // The reader reports the stored size without the orientation, so the swapped sizes below must
    // come from the code under test.
    ASSERT_EQ(QImageReader(path).size(), QSize(80, 40));

    EXPECT_EQ(media::uprightPictureSize(path), QSize(40, 80));
    EXPECT_EQ(runSync(profileImageDimensions(workers, path)), QSize(40, 80));
    const QImage upright = decodeAndOrient(path);
    EXPECT_EQ(upright.size(), QSize(40, 80));
    // The left half went to the top.
    EXPECT_TRUE(near(upright.pixel(20, 10), qRgb(220, 30, 30), 40));
    // Row 70 lies in the lower half, rows 40 to 79, which was the blue right half.
    EXPECT_TRUE(near(upright.pixel(20, 70), qRgb(30, 30, 220), 40));

    // The encoded bytes are kept for the search, because a decoded image would no longer show a
    // leftover Exif block.
    const QByteArray avatar = QByteArray::fromBase64(runSync(prepareAvatarImageBase64(workers, path)).toLatin1());
    EXPECT_FALSE(avatar.contains("Exif"));
    EXPECT_EQ(decoded(avatar).size(), QSize(320, 320));
}

TEST_F(ProfileMediaTest, TextKeysAndColourProfileAreDropped)
{
    const QString path = picture(QStringLiteral("tagged.png"), pngWithTextAndProfile({60, 40}));
    // Decoding alone keeps the metadata. Without the two assertions after it, the checks for its
    // absence would also pass on a picture that never had any.
    const QImage source = decodeAndOrient(path);
    ASSERT_FALSE(source.textKeys().isEmpty());
    ASSERT_TRUE(source.colorSpace().isValid());

    const QImage clean = media::withoutMetadata(source);
    EXPECT_TRUE(clean.textKeys().isEmpty());
    EXPECT_FALSE(clean.colorSpace().isValid());
    EXPECT_EQ(clean.size(), source.size());

    const QByteArray avatar = QByteArray::fromBase64(runSync(prepareAvatarImageBase64(workers, path)).toLatin1());
    // ICC_PROFILE is the marker under which a JPEG carries a colour profile, so the search runs
    // over the raw bytes.
    EXPECT_FALSE(avatar.contains("ICC_PROFILE"));
    EXPECT_FALSE(avatar.contains("Elm Street"));
    EXPECT_FALSE(avatar.contains("Pixel 7"));
    EXPECT_TRUE(decoded(avatar).textKeys().isEmpty());
}

TEST_F(ProfileMediaTest, PicturesOverThePixelBudgetAreRefusedBeforeDecoding)
{
    // 60'000 x 60'000 is 3.6 billion pixels, over 14 GB at four bytes each, so the refusal has to
    // come from the claimed size before a buffer is made.
    const QString huge = picture(QStringLiteral("huge.png"), pngClaiming(60'000, 60'000));
    ASSERT_EQ(QImageReader(huge).size(), QSize(60'000, 60'000));
    EXPECT_EQ(media::readUprightPicture(huge).refusal, media::PictureRefusal::overBudget);
    // The same refusal carries a different code by entry point: the avatar road says
    // avatar_too_large, the dimensions and the plain decode say image_too_large.
    EXPECT_EQ(failureOf(prepareAvatarImageBase64(workers, huge)), "ProfileImageException: avatar_too_large");
    EXPECT_EQ(failureOf(profileImageDimensions(workers, huge)), "ProfileImageException: image_too_large");
    // decodeAndOrient throws directly instead of returning a task, so the exception is caught here
    // and its code compared.
    try {
        (void)decodeAndOrient(huge);
        ADD_FAILURE() << "decoded";
    } catch (const ProfileImageException& failure) {
        EXPECT_EQ(failure.code(), "image_too_large");
    }
}

TEST_F(ProfileMediaTest, FilesThatAreNoPictureFailAsInvalid)
{
    const QString text = picture(QStringLiteral("notes.jpg"), QByteArray("just some words"));
    const QString empty = picture(QStringLiteral("empty.png"), QByteArray());
    // Text under a picture's name, an empty file and a missing file share one code. The explicit
    // QString gives the joined path the same type as the other two list entries.
    for (const QString& path : {text, empty, QString(folder() + QStringLiteral("/missing.png"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(failureOf(prepareAvatarImageBase64(workers, path)), "ProfileImageException: invalid_image");
        EXPECT_EQ(failureOf(profileImageDimensions(workers, path)), "ProfileImageException: invalid_image");
    }
}

TEST_F(ProfileMediaTest, ScaledSizesKeepTheAspect)
{
    // The shorter side is rounded and never falls to zero. 1440 * 1440 / 2000 = 1036.8 gives 1037,
    // while 3 * 512 / 5000 = 0.3 would round to 0 and is held at 1.
    const struct {
        QSize size;
        int side;
        QSize scaled;
    } cases[] = {
        {{1440, 2000}, 1440, {1037, 1440}}, {{2000, 1000}, 320, {320, 160}}, {{100, 100}, 240, {240, 240}},
        {{5000, 3}, 512, {512, 1}},         {{3000, 3000}, 1024, {1024, 1024}},
    };
    for (const auto& c : cases) EXPECT_EQ(media::sizeForLongestSide(c.size, c.side), c.scaled);
}

} // namespace
} // namespace kavo::test
