// The circle's picture element over the media cache: the preview, the full picture after a preview's 404
// when it is small enough, the photo icon otherwise, and a lock during the download.
#include "social/social_image.h"
#include "social/social_media_cache.h"
#include "tests/social/circle_widget_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Makes a PNG of a single colour, so that one pixel is enough to tell which of two files was
// shown.
QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Works on a hub that is built but not started, so the tests deal with picture requests alone. As
// in the hub's tests, the suite hides the class it tests, hence the kavo:: prefix.
class SocialImage : public CircleWidgetFixture {
protected:
    void SetUp() override
    {
        CircleWidgetFixture::SetUp();
        makeHub();
    }
    std::unique_ptr<kavo::SocialImage> shown(const QString& id, bool preview)
    {
        auto image = std::make_unique<kavo::SocialImage>(*hub, id, 120, 120, preview);
        image->show();
        return image;
    }
    [[nodiscard]] bool ended(const kavo::SocialImage& image) const
    {
        // The picture, the photo icon and the broken picture all count as an end, so a wait on
        // this stops for failures too, and the test then checks which one it was.
        return image.display() != kavo::SocialImage::Display::loading;
    }
};

// In each case the full picture is served under a new id, so no case can be answered from the
// cache of another. The colours tell the source: red is the preview, dark green the full picture.
TEST_F(SocialImage, AThumbnailShowsThePreviewOrTheSmallPictureWhenThereIsNoPreview)
{
    struct Case {
        const char* name;
        bool withPreview;
        qsizetype pictureBytes;
        kavo::SocialImage::Display expected;
    };
    const std::vector<Case> cases{
        {"a preview", true, 0, kavo::SocialImage::Display::picture},
        {"no preview, a small picture", false, 0, kavo::SocialImage::Display::picture},
        {"no preview, a picture over 512 KiB", false, 524'289, kavo::SocialImage::Display::photoIcon},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("p%1").arg(++n);
        QByteArray picture = png(QSize(400, 300), Qt::darkGreen);
        // Zeros after the end of the PNG bring the file to exactly the wanted size. The image data
        // stays whole, so size is the only difference from the case before.
        if (c.pictureBytes > 0) picture.append(QByteArray(c.pictureBytes - picture.size(), '\0'));
        social.serve(QStringLiteral("/social/media/") + id, picture);
        if (c.withPreview) social.serve(QStringLiteral("/social/media/") + id + QStringLiteral("/preview"), png(QSize(64, 48), Qt::red));
        auto image = shown(id, true);
        ASSERT_TRUE(pumpUntil([&] { return ended(*image); }));
        EXPECT_EQ(image->display(), c.expected);
        // A lease on the cached file goes with a shown picture; the photo icon must not hold one.
        EXPECT_EQ(image->holdsLease(), c.expected == kavo::SocialImage::Display::picture);
        if (c.expected == kavo::SocialImage::Display::picture) {
            EXPECT_EQ(image->picture().pixelColor(0, 0), c.withPreview ? QColor(Qt::red) : QColor(Qt::darkGreen));
        }
        // Decoded at the element's size, not the stored one.
        if (!c.withPreview && c.expected == kavo::SocialImage::Display::picture) {
            // The stored picture is 400 pixels wide and the element 120, so a result of up to 240
            // shows that it was scaled down.
            EXPECT_LE(image->picture().width(), 240);
        }
    }
    // The first case had a preview, so its full picture must not be fetched although it was
    // available. The count does not include the preview, which has a longer path.
    EXPECT_EQ(server.count("GET", QStringLiteral("/social/media/p1")), 0);
}

// The download succeeds and only the decoding fails. That ends in a display of its own, distinct
// from the photo icon of a picture that was not obtained.
TEST_F(SocialImage, AFileThatDoesNotDecodeShowsTheBrokenPicture)
{
    social.serve(QStringLiteral("/social/media/bad"), QByteArray("not a picture at all"));
    auto image = shown(QStringLiteral("bad"), false);
    ASSERT_TRUE(pumpUntil([&] { return ended(*image); }));
    EXPECT_EQ(image->display(), kavo::SocialImage::Display::broken);
}

TEST_F(SocialImage, ALockDuringTheDownloadShowsThePhotoIconAndLeavesNoPartialFile)
{
    const QByteArray picture = png(QSize(400, 300), Qt::blue);
    // The stalled reply keeps the download open, so the lock is sure to fall in the middle of it.
    social.serve(QStringLiteral("/social/media/slow"), picture).getReply = FakeReply::stalled(picture, 10);
    auto image = shown(QStringLiteral("slow"), false);
    const QString cache = QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-cache"));
    // The partial file proves that writing has begun. A lock before that would leave nothing to
    // clean up, and the last check would pass without meaning.
    ASSERT_TRUE(pumpUntil([&] { return QDir(cache).entryList({QStringLiteral("*.part")}, QDir::Files).size() == 1; }));
    setLocked(true);
    ASSERT_TRUE(pumpUntil([&] { return ended(*image); }));
    EXPECT_EQ(image->display(), kavo::SocialImage::Display::photoIcon);
    EXPECT_FALSE(image->holdsLease());
    // Waited for separately, since the file may be removed after the display has changed.
    EXPECT_TRUE(pumpUntil([&] { return QDir(cache).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty(); }));
}

TEST_F(SocialImage, GoingAwayReleasesTheLease)
{
    const QByteArray picture = png(QSize(40, 30), Qt::yellow);
    social.serve(QStringLiteral("/social/media/gone"), picture);
    auto image = shown(QStringLiteral("gone"), false);
    ASSERT_TRUE(pumpUntil([&] { return ended(*image); }));
    // The cached file is named by a key made from the token and the picture's address, so this
    // must use the token that SetUp signed in with.
    const QString path = QDir(QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-cache")))
                             .filePath(kavo::SocialMediaCache::cacheKey(QStringLiteral("tok-u1"), hub->mediaUrl(QStringLiteral("gone"))));
    EXPECT_EQ(hub->mediaCache().leaseCount(path), 1);
    image.reset();
    // Work queued by the element's end gets its turn before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(hub->mediaCache().leaseCount(path), 0);
}

} // namespace
} // namespace kavo::test
