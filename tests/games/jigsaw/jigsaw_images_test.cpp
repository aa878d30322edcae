// Picture loading: decode sizes, the displayed shape of turned photos, the cache's sharing and eviction,
// missing chat photos and deleted files, and the thumbnail.
#include "base/worker_pools.h"
#include "games/jigsaw/jigsaw_images.h"

#include "games/jigsaw/jigsaw_photo_pick.h"
#include "platform/image_picker.h"

#include "tests/support/run_sync.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

// The turn is passed to the writer as a transformation and the pixels are not rotated here. A
// reader therefore has to apply it to get the displayed shape.
QByteArray encodedPhoto(QSize size, QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone,
                        const char* format = "jpeg")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    writer.write(image);
    return bytes;
}

TEST(JigsawImages, PhotosDecodeAtMost2048OnTheLongerSide)
{
    WorkerPools pools;
    const struct {
        QSize photo;
        QSize decoded;
    } cases[] = {// Only the width is asked for; the codec keeps the shape for the height.
                 {{4000, 3000}, {2048, 1536}}, {{2048, 100}, {2048, 100}}, {{1000, 5000}, {410, 2050}}};
    // The tall photo shows the effect of asking by width: 1000 * 2048 / 5000 is 409.6, rounded to
    // 410, and the kept shape makes the height 2050, slightly over 2048. The photo of 2048x100 is
    // already within the limit and keeps its size.
    for (const auto& c : cases) {
        const std::optional<QImage> image = runSync(decodeJigsawImage(pools, encodedPhoto(c.photo)));
        ASSERT_TRUE(image.has_value()) << c.photo.width();
        EXPECT_EQ(image->size(), c.decoded) << c.photo.width() << "x" << c.photo.height();
    }
    EXPECT_FALSE(runSync(decodeJigsawImage(pools, QByteArray("not a picture"))).has_value());
    // Empty input is treated like unreadable input: no picture, and no exception.
    EXPECT_FALSE(runSync(decodeJigsawImage(pools, QByteArray())).has_value());
}

TEST(JigsawImages, ATurnedPhotoShowsItsDisplayedShape)
{
    WorkerPools pools;
    const auto plain = runSync(jigsawPhotoAspect(pools, encodedPhoto({400, 300})));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, (JigsawAspect{400, 300}));
    const auto turned = runSync(jigsawPhotoAspect(pools, encodedPhoto({400, 300}, QImageIOHandler::TransformationRotate90)));
    ASSERT_TRUE(turned.has_value());
    // A quarter turn swaps the sides, so the stored 400x300 is reported as 300x400. The square
    // case further down must come out unchanged by the same swap.
    EXPECT_EQ(*turned, (JigsawAspect{300, 400}));
    const auto square = runSync(jigsawPhotoAspect(pools, encodedPhoto({300, 300}, QImageIOHandler::TransformationRotate90)));
    ASSERT_TRUE(square.has_value());
    EXPECT_EQ(*square, (JigsawAspect{300, 300}));
    const std::optional<QImage> decoded =
        runSync(decodeJigsawImage(pools, encodedPhoto({400, 300}, QImageIOHandler::TransformationRotate90)));
    ASSERT_TRUE(decoded.has_value());
    // The decoded pixels are turned as well. If only the aspect were, the grid would be chosen for
    // a shape the picture does not have.
    EXPECT_EQ(decoded->size(), QSize(300, 400));
    EXPECT_FALSE(runSync(jigsawPhotoAspect(pools, QByteArray("junk"))).has_value());
}

// A conversation whose photos are small pictures, counting the fetches; ids listed in `gone` have none.
struct PhotoChat {
    // Counted at the start of each call to the port, so it tells cached loads from real ones.
    int fetches = 0;
    std::set<QString> gone;

    JigsawImages::ChatPort port()
    {
        // The lambda keeps a pointer to this object, so the chat has to outlive the images that
        // use its port. The tests declare it first for that order of destruction.
        return [this](QString mediaId, QString) -> QCoro::Task<std::optional<QByteArray>> {
            ++fetches;
            if (gone.contains(mediaId)) co_return std::nullopt;
            co_return encodedPhoto({40, 30}, QImageIOHandler::TransformationNone, "png");
        };
    }
};

// The media id and the message id both enter the cache key, as in "chat:a:m-a".
JigsawSource chatPhoto(const std::string& media) { return JigsawChatSource{media, "m-" + media, {4, 3}}; }

// The keys run from the least to the most recently used, so the first one is the next to be
// dropped.
std::vector<std::string> keysOf(const JigsawImages& images)
{
    return {images.recency().begin(), images.recency().end()};
}

TEST(JigsawImages, TheCacheSharesALoadAndKeepsTheLastFour)
{
    WorkerPools pools;
    PhotoChat chat;
    JigsawImages images(pools, chat.port());
    const SharedTask<JigsawImages::Picture> first = images.load(chatPhoto("a"));
    // The second request returns the same shared task while the first has not been waited for, so
    // two views of one photo cost one fetch.
    EXPECT_TRUE(images.load(chatPhoto("a")) == first);
    EXPECT_EQ(chat.fetches, 1);
    // With the earlier "a" this makes five pictures for four places, and "a" goes because it is
    // the oldest.
    for (const char* id : {"b", "c", "d", "e"}) (void)images.load(chatPhoto(id));
    EXPECT_EQ(keysOf(images), (std::vector<std::string>{"chat:b:m-b", "chat:c:m-c", "chat:d:m-d", "chat:e:m-e"}));
    // An evicted load still completes for those who wait for it.
    EXPECT_TRUE(runSync(first.join()).has_value());
    EXPECT_FALSE(images.holds(chatPhoto("a")));
}

TEST(JigsawImages, AskingAgainForTheOldestMakesTheNextOneGo)
{
    WorkerPools pools;
    PhotoChat chat;
    JigsawImages images(pools, chat.port());
    for (const char* id : {"a", "b", "c", "d"}) (void)images.load(chatPhoto(id));
    (void)images.load(chatPhoto("a"));
    (void)images.load(chatPhoto("e"));
    // Asking for "a" again moved it behind "d", so "b" was the oldest when "e" arrived. The
    // repeated request cost no fetch, which leaves the count at five.
    EXPECT_EQ(keysOf(images), (std::vector<std::string>{"chat:c:m-c", "chat:d:m-d", "chat:a:m-a", "chat:e:m-e"}));
    EXPECT_EQ(chat.fetches, 5);
}

TEST(JigsawImages, AMissingChatPhotoIsFetchedAgainNextTime)
{
    WorkerPools pools;
    PhotoChat chat;
    chat.gone.insert(QStringLiteral("x"));
    JigsawImages images(pools, chat.port());
    EXPECT_FALSE(runSync(images.load(chatPhoto("x")).join()).has_value());
    // A load that ends without a picture must not stay in the cache, or the photo would remain
    // missing after it became available.
    EXPECT_FALSE(images.holds(chatPhoto("x")));
    chat.gone.clear();
    EXPECT_TRUE(runSync(images.load(chatPhoto("x")).join()).has_value());
    EXPECT_EQ(chat.fetches, 2);
    // Without a chat port a chat photo simply has no picture; the load still completes.
    JigsawImages without(pools);
    EXPECT_FALSE(runSync(without.load(chatPhoto("y")).join()).has_value());
}

TEST(JigsawImages, AFileLoadsUntilItIsDeleted)
{
    WorkerPools pools;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("solo_1.img"));
    {
        // The inner block closes the file, and so flushes it, before the load reads it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodedPhoto({64, 48}));
    }
    JigsawImages images(pools);
    const JigsawSource source = JigsawFileSource{path.toStdString(), {4, 3}};
    const auto picture = runSync(images.load(source).join());
    ASSERT_TRUE(picture.has_value());
    // A picture below the limit keeps its own size and is not enlarged.
    EXPECT_EQ(picture->size(), QSize(64, 48));
    // A new cache is needed because the first one may still answer from memory; this one has to go
    // to the file.
    JigsawImages fresh(pools);
    QFile::remove(path);
    EXPECT_FALSE(runSync(fresh.load(source).join()).has_value());
    EXPECT_FALSE(fresh.holds(source));
}

TEST(JigsawImages, ABuiltInPictureIsRenderedAtPuzzleSize)
{
    WorkerPools pools;
    JigsawImages images(pools);
    const auto picture = runSync(images.load(JigsawArtSource{"land_sea", 3, {3, 4}}).join());
    ASSERT_TRUE(picture.has_value());
    // An aspect of 3:4 puts the 2048 on the height, and the picture follows the aspect in the
    // source.
    EXPECT_EQ(picture->size(), QSize(1536, 2048));
}

TEST(JigsawImages, AThumbnailOfABuiltInPictureNeverTouchesTheCache)
{
    WorkerPools pools;
    PhotoChat chat;
    JigsawImages images(pools, chat.port());
    JigsawThumbnail thumbnail(JigsawArtSource{"land_city", 2, {4, 3}}, images);
    // Grabbing the widget makes it paint, so the check below covers the drawing of the thumbnail
    // and not only its construction.
    thumbnail.resize(120, 90);
    (void)thumbnail.grab();
    EXPECT_TRUE(images.recency().empty());
    thumbnail.setSource(chatPhoto("p"));
    EXPECT_EQ(chat.fetches, 1);
    // Same media and message with another aspect. The aspect is no part of the key, so there is no
    // second fetch and still one entry.
    thumbnail.setSource(JigsawChatSource{"p", "m-p", {9, 9}});
    EXPECT_EQ(chat.fetches, 1);
    EXPECT_EQ(images.recency().size(), 1u);
}

// The photo picker: a picture comes with its displayed shape, a cancel or an unreadable file is none, a
// file that cannot be read fails, and every pick runs inside the guard.
TEST(JigsawImages, APickedPhotoComesWithItsDisplayedShapeInsideTheGuard)
{
    WorkerPools pools;
    QTemporaryDir folder;
    const QString turned = folder.filePath(QStringLiteral("turned.jpg"));
    const QString text = folder.filePath(QStringLiteral("notes.jpg"));
    {
        QFile out(turned);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodedPhoto({400, 300}, QImageIOHandler::TransformationRotate90));
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
    }
    // The picker hands out these paths in order, one per pick, and acts as cancelled once they are
    // used up.
    auto picker = std::make_shared<FixtureImagePicker>(QStringList{turned, text});
    int guarded = 0;
    // The guard receives the pick as a function and has to call it for the picker to open, so it
    // can run its own steps before and after.
    JigsawPickGuard guard = [&guarded](std::function<QCoro::Task<std::optional<QString>>()> pick) {
        ++guarded;
        return pick();
    };
    const std::optional<JigsawPhoto> photo = runSync(pickJigsawPhoto(pools, nullptr, picker, guard));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->aspect, (JigsawAspect{300, 400}));
    QFile in(turned);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The photo carries the file's bytes unchanged, turn included, while the aspect already
    // describes the turned shape.
    EXPECT_EQ(photo->bytes, in.readAll());
    EXPECT_FALSE(runSync(pickJigsawPhoto(pools, nullptr, picker, guard)));  // no shape
    EXPECT_FALSE(runSync(pickJigsawPhoto(pools, nullptr, picker, guard)));  // cancelled
    // The unreadable file and the cancelled pick went through the guard too.
    EXPECT_EQ(guarded, 3);
    EXPECT_EQ(picker->picks(), 3);
}

TEST(JigsawImages, APickedFileThatCannotBeReadFailsAndAGuardThatRefusesStopsThePick)
{
    WorkerPools pools;
    auto picker = std::make_shared<FixtureImagePicker>(QStringList{QStringLiteral("/no/such/photo.jpg")});
    // A picked path that cannot be opened is an error, unlike a file that opens but holds no
    // picture, which gives none.
    EXPECT_ANY_THROW(runSync(pickJigsawPhoto(pools, nullptr, picker)));
    JigsawPickGuard refusing = [](std::function<QCoro::Task<std::optional<QString>>()>) -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("App must be unlocked before selecting media");
        // Never reached, but the co_return makes the lambda a coroutine, so the exception travels
        // in the task and appears when the task is awaited.
        co_return std::nullopt;
    };
    EXPECT_ANY_THROW(runSync(pickJigsawPhoto(pools, nullptr, picker, refusing)));
    // The one pick is from the first call. The refusing guard never called its function, so the
    // picker was not opened again.
    EXPECT_EQ(picker->picks(), 1);
}

} // namespace
} // namespace kavo::jigsaw
