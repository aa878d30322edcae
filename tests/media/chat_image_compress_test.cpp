// Picture format detection, the work table, the native encoder's reply checks and the preparation's
// choices, through a scripted notifications channel.
#include "base/worker_pools.h"
#include "base/errors.h"
#include "media/chat_image_compress.h"
#include "model/media_file_name.h"
#include "platform/notifications_channel.h"
#include "tests/media/location_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QFileInfo>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <tuple>

#include <functional>

namespace kavo::test {
namespace {

using media::ChatImageFormat;
using media::ChatImageHeader;
using media::ChatImageWork;

// Builds the PNG signature and then one empty chunk per type: four zero length bytes, the type and
// four zero checksum bytes. Only the order of the types carries meaning, so a parser that demanded
// a real IHDR body or a valid checksum would fail these cases.
QByteArray png(std::initializer_list<const char*> types)
{
    QByteArray bytes = QByteArray("\x89PNG\r\n\x1A\n", 8);
    for (const char* type : types) bytes += QByteArray(4, '\0') + type + QByteArray(4, '\0');
    return bytes;
}

// Builds an ftyp box: size, "ftyp", major brand and four zero bytes make 16, and each compatible
// brand adds 4. boxSize is written as given, big-endian, and not worked out from the brands, so a
// case can state a box that ends before its own brand list does.
QByteArray iso(int boxSize, const char* major, std::initializer_list<const char*> compatible)
{
    QByteArray bytes = bytesOf({char(boxSize >> 24), char((boxSize >> 16) & 0xFF), char((boxSize >> 8) & 0xFF), char(boxSize & 0xFF)});
    bytes += "ftyp";
    bytes += major;
    bytes += QByteArray(4, '\0');
    for (const char* brand : compatible) bytes += brand;
    return bytes;
}

TEST(ChatImageHeader, DetectionTable)
{
    // 16 bytes of RIFF and VP8X headers plus 4 for the chunk size make 20, which ends just before
    // the VP8X flags byte. The longer variant adds that byte with the animation bit set, so the
    // two sit on either side of the length check.
    QByteArray vp8x20 = QByteArray("RIFF\0\0\0\0WEBPVP8X", 16) + QByteArray(4, '\0');
    QByteArray vp8x21 = vp8x20 + QByteArray(1, '\x02');
    struct Case {
        const char* what;
        QByteArray bytes;
        ChatImageHeader header;
    };
    // For the ISO cases the stated size decides which brands are read. With 20, the brand at 16 to
    // 19 counts and "avif" at 20 does not; with 24, both count, and avif wins over heic under the
    // general mif1 brand. With 8 there is no room for a list, so msf1 gives heif although "avif"
    // follows. A GIF counts as animated from its first four bytes.
    const Case cases[] = {
        {"jpeg", QByteArray("\xFF\xD8\xFF", 3), {ChatImageFormat::jpeg, false}},
        {"png before IDAT with acTL", png({"IHDR", "acTL", "IDAT"}), {ChatImageFormat::png, true}},
        {"png with acTL after IDAT", png({"IHDR", "IDAT", "acTL"}), {ChatImageFormat::png, false}},
        {"png cut short", png({"IHDR"}), {ChatImageFormat::png, false}},
        {"0x89 without the rest of the signature", QByteArray("\x89PNX\r\n\x1A\n", 8), {ChatImageFormat::unknown, false}},
        {"GIF8 alone", QByteArray("GIF8"), {ChatImageFormat::gif, true}},
        {"webp of 20 bytes with VP8X", vp8x20, {ChatImageFormat::webp, false}},
        {"webp with the animation flag", vp8x21, {ChatImageFormat::webp, true}},
        {"mif1 with avif", iso(24, "mif1", {"avif", "heic"}), {ChatImageFormat::avif, false}},
        {"heic", iso(20, "heic", {"mif1"}), {ChatImageFormat::heif, false}},
        {"a box size below 16 looks at the major brand only", iso(8, "mp41", {"heic"}), {ChatImageFormat::unknown, false}},
        {"a small box with a heif major brand", iso(8, "msf1", {"avif"}), {ChatImageFormat::heif, false}},
        {"brands past the box size do not count", iso(20, "isom", {"mp41", "avif"}), {ChatImageFormat::unknown, false}},
        {"bmp", QByteArray("BM\0\0", 4), {ChatImageFormat::bmp, false}},
        {"tiff, little-endian", QByteArray("II*\0", 4), {ChatImageFormat::tiff, false}},
        {"tiff, big-endian", QByteArray("MM\0*", 4), {ChatImageFormat::tiff, false}},
        {"empty", QByteArray(), {ChatImageFormat::unknown, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(media::parseChatImageHeader(c.bytes), c.header) << c.what;
}

TEST(ChatImageHeader, WorkTable)
{
    struct Case {
        ChatImageHeader header;
        bool original;
        ChatImageWork work;
    };
    // HEIF is converted even when the original was asked for, whereas a JPEG goes from compress to
    // keep on that flag. Animated pictures are kept, and so is TIFF, although its format is
    // recognised.
    const Case cases[] = {
        {{ChatImageFormat::heif, false}, true, ChatImageWork::convert},
        {{ChatImageFormat::avif, false}, false, ChatImageWork::convert},
        {{ChatImageFormat::gif, true}, false, ChatImageWork::keep},
        {{ChatImageFormat::unknown, false}, false, ChatImageWork::keep},
        {{ChatImageFormat::tiff, false}, false, ChatImageWork::keep},
        {{ChatImageFormat::jpeg, false}, false, ChatImageWork::compress},
        {{ChatImageFormat::jpeg, false}, true, ChatImageWork::keep},
        {{ChatImageFormat::webp, true}, false, ChatImageWork::keep},
        {{ChatImageFormat::png, false}, false, ChatImageWork::compress},
        {{ChatImageFormat::bmp, false}, false, ChatImageWork::compress},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::chatImageWork(c.header, c.original), c.work) << int(c.header.format) << c.original;
}

// The numbers are the width and height of the result, then those of the source: 300 by 200 gives
// 1.5. A width of 0 means the size is not known, so there is no ratio and the picture does not
// count as scaled, although 0 differs from 600.
TEST(ChatImageResult, RatioAndScaling)
{
    EXPECT_EQ(media::ChatImageResult({"f", "image/jpeg", 300, 200, 600, 400}).aspectRatio(), 1.5);
    EXPECT_TRUE(media::ChatImageResult({"f", "image/jpeg", 300, 200, 600, 400}).scaled());
    EXPECT_FALSE(media::ChatImageResult({"f", "image/jpeg", 600, 400, 600, 400}).scaled());
    EXPECT_FALSE(media::ChatImageResult({"f", "image/jpeg", 0, 200, 600, 400}).aspectRatio());
    EXPECT_FALSE(media::ChatImageResult({"f", "image/jpeg", 0, 200, 600, 400}).scaled());
}

// Answers "prepareChatImage" by the script: writes the target file of the given length and replies.
class ImagePrepareChannel final : public NotificationsChannel {
public:
    // When left unset, the channel answers with an empty QVariant.
    std::function<QVariant(const QVariantMap& arguments)> reply;
    // The length of the file written to the target; a negative value writes no file at all, while
    // 0 would write an empty one.
    qint64 writes = -1;
    bool missing = false;
    // Each call is recorded before the missing check, so an empty list proves that the native side
    // was not asked at all.
    std::vector<QVariantMap> calls;

    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        EXPECT_EQ(method, QStringLiteral("prepareChatImage"));
        const QVariantMap map = arguments.toMap();
        calls.push_back(map);
        // The co_return below makes this a coroutine, so the exception reaches the caller where it
        // awaits the task, not where it calls invoke.
        if (missing) throw MissingPluginError("no native side");
        // The file is in place before the reply is given, as the preparation looks for it once the
        // reply arrives. Its bytes are only the letter p, so the sizes in an accepted result can
        // come from nothing but the reply.
        if (writes >= 0) writeBytes(map.value(QStringLiteral("target")).toString(), QByteArray(writes, 'p'));
        co_return reply ? reply(map) : QVariant();
    }
};

// A reply that passes the checks: the path repeats the requested target, and the default sizes
// describe a 4:3 picture scaled down from 4000 by 3000. Tests vary one part at a time from here.
QVariantMap acceptedReply(const QVariantMap& arguments, const QString& mime = QStringLiteral("image/jpeg"),
                          int width = 1280, int height = 960, int sourceWidth = 4000, int sourceHeight = 3000)
{
    return {{QStringLiteral("path"), arguments.value(QStringLiteral("target"))},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height},
            {QStringLiteral("sourceWidth"), sourceWidth},
            {QStringLiteral("sourceHeight"), sourceHeight},
            {QStringLiteral("mime"), mime}};
}

class PreparationTest : public TempFolderTest {
protected:
    WorkerPools workers;
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Picked pictures are written beside this folder and not into it, so whatever leftInWork
        // lists was put there by the preparation.
        work = file(QStringLiteral("work"));
        QDir().mkpath(work);
    }

    // A JPEG of that many bytes: the fixture with a comment segment after its start marker.
    QString jpegOf(qint64 length, const QString& fixture = QStringLiteral("plain.jpg"))
    {
        const QByteArray bytes = fixtureBytes(fixture);
        // The 4 bytes are the segment's marker and its length field, so the file comes out at
        // exactly the requested length. A JPEG segment length has 16 bits, so this suits only
        // lengths from the fixture's size plus 4 up to about 64 KiB more; larger files need
        // jpegWithTail.
        return writeBytes(file(QStringLiteral("picked.jpg")), jpegWith(jpegSegment(0xFE, QByteArray(length - bytes.size() - 4, 'c')), bytes));
    }
    // The fixture with a tail after its end, which the location-only fallback cuts off.
    QString jpegWithTail(qint64 length, const QString& fixture)
    {
        QByteArray bytes = fixtureBytes(fixture);
        // The length must be at least that of the fixture, since the tail can only add bytes.
        bytes.append(QByteArray(length - bytes.size(), '\0'));
        return writeBytes(file(QStringLiteral("picked.jpg")), bytes);
    }

    // Runs the whole preparation to its end with the scripted channel behind the encoder. None
    // means there is no new file and the picked one is used as it is; a result with a width of 0
    // came from the fallback, which reports no sizes.
    std::optional<media::ChatImageResult> prepare(const QString& source, bool original = false)
    {
        return runSync(media::prepareChatImageFile(workers, source, work, original, media::NativeChatImageEncoder(channel)));
    }

    [[nodiscard]] QStringList leftInWork() const { return QDir(work).entryList(QDir::Files); }

    // Shared with every encoder made in prepare, so a test can change the script between calls and
    // read the recorded arguments afterwards.
    std::shared_ptr<ImagePrepareChannel> channel = std::make_shared<ImagePrepareChannel>();
    QString work;
};

TEST_F(PreparationTest, AnAcceptedReplyIsRenamedByItsMimeType)
{
    channel->writes = 4000;
    channel->reply = [](const QVariantMap& arguments) { return QVariant(acceptedReply(arguments)); };
    const std::optional<media::ChatImageResult> result = prepare(jpegOf(10000));
    ASSERT_TRUE(result);
    EXPECT_EQ(channel->calls.at(0).value(QStringLiteral("maxSide")).toInt(), 2560);
    EXPECT_EQ(channel->calls.at(0).value(QStringLiteral("quality")).toInt(), 85);
    // The encoder writes under a neutral suffix because the type is known only from the reply; the
    // final name follows from the mime type in it.
    EXPECT_TRUE(channel->calls.at(0).value(QStringLiteral("target")).toString().endsWith(QStringLiteral(".prepared")));
    EXPECT_TRUE(result->file.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(QFileInfo(result->file).absolutePath(), QFileInfo(work).absoluteFilePath());
    EXPECT_EQ(result->width, 1280);
    EXPECT_EQ(result->sourceWidth, 4000);
    // A single file shows that the target was renamed: a copy would have left the .prepared file
    // beside it.
    EXPECT_EQ(leftInWork(), QStringList{QFileInfo(result->file).fileName()});
}

TEST_F(PreparationTest, TheNineTenthsRuleForUnscaledPictures)
{
    channel->reply = [](const QVariantMap& arguments) { return QVariant(acceptedReply(arguments, "image/jpeg", 800, 600, 800, 600)); };
    // Source and result are both 800 by 600, so the encoding must earn its place by size. Nine
    // tenths of 10000 is 9000: 9001 bytes are discarded, and exactly 9000 are kept.
    channel->writes = 9001;
    // Discarded: the fallback finds nothing to remove in a plain picture, so it goes as picked.
    EXPECT_FALSE(prepare(jpegOf(10000)));
    // The refused encoder output must be deleted, not just ignored.
    EXPECT_TRUE(leftInWork().isEmpty());
    channel->writes = 9000;
    const std::optional<media::ChatImageResult> kept = prepare(jpegOf(10000));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 800);
}

TEST_F(PreparationTest, AScaledPngThatGrewIsKeptOnlyForVeryLargeSources)
{
    channel->writes = 12000;
    // The 12000 bytes written exceed the 10000 of the source, so only the source's dimensions can
    // save the result. A side of 4096 is still not large enough, which puts the limit above it,
    // and 5000 by 3750 passes. The mime type is taken from the reply, as the picked file is a JPEG
    // throughout.
    for (const int side : {4096, 5000}) {
        channel->reply = [side](const QVariantMap& arguments) {
            return QVariant(acceptedReply(arguments, "image/png", 2560, 1920, side, side * 3 / 4));
        };
        const std::optional<media::ChatImageResult> result = prepare(jpegOf(10000));
        EXPECT_EQ(result.has_value(), side == 5000) << side;
        if (result) {
            EXPECT_TRUE(result->file.endsWith(QStringLiteral(".png")));
        }
    }
}

TEST_F(PreparationTest, RepliesThatDoNotDescribeTheTargetFallBackAndLeaveNothing)
{
    // At 100 bytes the output would easily pass the size rule, so each refusal below comes from
    // the reply itself. The file is written every time, which gives the preparation something to
    // clear away.
    channel->writes = 100;
    // Each reply breaks one rule: a path other than the target, a width of 0, a width that is not
    // whole, a mime type the encoder may not answer with, and a value that is not a map.
    const std::function<QVariant(const QVariantMap&)> replies[] = {
        [](const QVariantMap& a) {
            QVariantMap r = acceptedReply(a);
            r[QStringLiteral("path")] = QStringLiteral("/elsewhere.jpg");
            return QVariant(r);
        },
        [](const QVariantMap& a) { return QVariant(acceptedReply(a, "image/jpeg", 0, 960)); },
        [](const QVariantMap& a) {
            QVariantMap r = acceptedReply(a);
            // QVariant's toInt would quietly turn this into a whole number, so the check has to
            // look at the value before converting it.
            r[QStringLiteral("width")] = 12.5;
            return QVariant(r);
        },
        [](const QVariantMap& a) { return QVariant(acceptedReply(a, "image/webp")); },
        [](const QVariantMap&) { return QVariant(QStringLiteral("done")); },
    };
    for (const auto& reply : replies) {
        channel->reply = reply;
        // The picture with GPS comes back from the fallback, cleaned, with no sizes.
        const std::optional<media::ChatImageResult> result = prepare(jpegOf(10000, QStringLiteral("gps_first.jpg")));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->width, 0);
        EXPECT_EQ(result->mime, QStringLiteral("image/jpeg"));
        EXPECT_TRUE(nothingLeft(fileBytes(result->file)));
        EXPECT_EQ(leftInWork(), QStringList{QFileInfo(result->file).fileName()});
        // Removed so that the next round's listing holds only its own file.
        QFile::remove(result->file);
    }
    // The script still answers "done" from the last round. Called directly, the encoder throws on
    // such a reply; it is the preparation that turns the error into the fallback.
    EXPECT_THROW(runSync(media::NativeChatImageEncoder(channel).encode(1, 1, file(QStringLiteral("a")), file(QStringLiteral("b")))),
                 FormatError);
}

TEST_F(PreparationTest, OriginalsAndAnimationsAreKeptButOriginalHeifIsConvertedLarge)
{
    channel->writes = 100;
    channel->reply = [](const QVariantMap& arguments) { return QVariant(acceptedReply(arguments)); };
    EXPECT_FALSE(prepare(jpegOf(10000), true));
    EXPECT_TRUE(channel->calls.empty());
    // This passes both for no result and for a result without sizes, so it allows the fallback to
    // have cleaned the file. The empty call list on the next line is what shows that the animation
    // was not encoded.
    EXPECT_FALSE(prepare(mediaFixture(QStringLiteral("animated.webp"))).value_or(media::ChatImageResult{}).width);
    EXPECT_TRUE(channel->calls.empty());

    // The box states 24 bytes, but the header and one brand fill only 20, so the last brand slot
    // takes four of the zeros that follow and matches nothing.
    const QString heif = writeBytes(file(QStringLiteral("photo.heic")), iso(24, "heic", {"mif1"}) + QByteArray(1000, '\0'));
    const std::optional<media::ChatImageResult> converted = prepare(heif, true);
    // Stops the test before calls[0] is read from an empty vector. A count of one also confirms
    // that neither picture above reached the encoder.
    ASSERT_EQ(channel->calls.size(), 1u);
    // The limits for an original are wider than the 2560 and 85 of an ordinary picture.
    EXPECT_EQ(channel->calls[0].value(QStringLiteral("maxSide")).toInt(), 4096);
    EXPECT_EQ(channel->calls[0].value(QStringLiteral("quality")).toInt(), 92);
    // A conversion is kept whatever its size.
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->width, 1280);
}

TEST_F(PreparationTest, WithoutANativeEncoderEveryPictureEndsInTheLocationOnlyFallback)
{
    channel->missing = true;
    const std::optional<media::ChatImageResult> result = prepare(mediaFixture(QStringLiteral("exif.png")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mime, QStringLiteral("image/png"));
    EXPECT_TRUE(result->file.endsWith(QStringLiteral(".png")));
    // Equal pixels show that the fallback only took metadata out and did not encode the picture
    // again.
    EXPECT_EQ(pixelsOf(fileBytes(result->file)), pixelsOf(fixtureBytes(QStringLiteral("exif.png"))));
    // A missing native side is an expected state and gives none, unlike a malformed reply, which
    // throws.
    EXPECT_EQ(runSync(media::NativeChatImageEncoder(channel).encode(1, 1, file(QStringLiteral("a")), file(QStringLiteral("b")))),
              std::nullopt);
    // An unreadable source gives none.
    EXPECT_FALSE(prepare(file(QStringLiteral("missing.jpg"))));
}

TEST_F(PreparationTest, TheFallbackCleansUpTo64MiBAndSkipsFormatsItDoesNotKnow)
{
    // Calls the fallback directly, so no encoder or reply plays a part in this test.
    const auto fallback = [this](const QString& source) { return runSync(media::chatImageWithoutLocation(workers, source, work)); };
    EXPECT_FALSE(fallback(writeBytes(file(QStringLiteral("a.bmp")), QByteArray("BM") + QByteArray(100, '\0'))));
    EXPECT_FALSE(fallback(mediaFixture(QStringLiteral("plain.jpg"))));
    // The limit is inclusive: a file of exactly that many bytes is cleaned, and one byte more
    // leaves it alone, although it carries the same location.
    const std::optional<media::ChatImageResult> atLimit =
        fallback(jpegWithTail(media::maxChatImageCleanedBytes, QStringLiteral("gps_first.jpg")));
    ASSERT_TRUE(atLimit);
    // The result is as long as the bare fixture, so the whole tail is gone and removing the
    // location did not change the length of the rest.
    EXPECT_EQ(QFileInfo(atLimit->file).size(), fixtureBytes(QStringLiteral("gps_first.jpg")).size());
    EXPECT_FALSE(fallback(jpegWithTail(media::maxChatImageCleanedBytes + 1, QStringLiteral("gps_first.jpg"))));
    // Only the file at the limit produced output; the refused ones left nothing behind. This has
    // to be checked before the loop below adds more files.
    EXPECT_EQ(leftInWork().size(), 1);
    // GIF and TIFF pictures are cleaned too, and keep their type.
    for (const auto& [fixture, mime, suffix] : {std::tuple{"xmp.gif", "image/gif", "gif"}, std::tuple{"gps.tif", "image/tiff", "tiff"}}) {
        const std::optional<media::ChatImageResult> cleaned = fallback(mediaFixture(QString::fromLatin1(fixture)));
        ASSERT_TRUE(cleaned) << fixture;
        EXPECT_EQ(cleaned->mime, QString::fromLatin1(mime));
        // The suffix comes from the mime type and not from the source name: gps.tif becomes a
        // .tiff file.
        EXPECT_EQ(QFileInfo(cleaned->file).suffix(), QString::fromLatin1(suffix));
    }
}

// A stem has three parts joined by hyphens. The middle one is a counter that rises by one per
// call, so two stems made at the same moment still differ; the check relies on no other stem being
// made between the two calls.
TEST(ChatImageStem, StemsDifferAndNameTheirParts)
{
    const QString a = media::chatImageStem();
    const QString b = media::chatImageStem();
    EXPECT_NE(a, b);
    const QStringList parts = a.split(u'-');
    ASSERT_EQ(parts.size(), 3);
    bool ok = false;
    // toULongLong gives 0 for text that is not a number, which would pass this comparison, so the
    // ok flag is checked as well. The bound is 2 to the power of 32.
    EXPECT_LT(parts[2].toULongLong(&ok), 4294967296ull);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parts[1].toULongLong() + 1, b.split(u'-')[1].toULongLong());
    EXPECT_EQ(kavo::pictureExtensionOfMime(QStringLiteral("image/heic")), QStringLiteral("heic"));
    // GIF and TIFF pictures come out of the location-only fallback under their own extensions.
    EXPECT_EQ(kavo::pictureExtensionOfMime(QStringLiteral("image/gif")), QStringLiteral("gif"));
    EXPECT_EQ(kavo::pictureExtensionOfMime(QStringLiteral("image/tiff")), QStringLiteral("tiff"));
    // A type without an extension of its own here falls back to jpg.
    EXPECT_EQ(kavo::pictureExtensionOfMime(QStringLiteral("image/bmp")), QStringLiteral("jpg"));
}

} // namespace
} // namespace kavo::test
