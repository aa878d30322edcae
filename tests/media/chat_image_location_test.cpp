// The still-image cleaners over the committed fixtures (both roads, the oracle, the pixels) and over
// built structures the fixtures cannot show.
#include "crypto/media_file_cipher.h"
#include "media/chat_image_location_scan.h"
#include "media/exif_gps.h"
#include "tests/media/location_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using media::MemoryMediaSource;

// One fixture picture and the result expected of it. The flag is also what the in-place and
// file-copy roads must return, so a single wrong value fails several tests at once.
struct FixtureCase {
    // Serves three ends: the fixture to load, the tail of the temporary file names, and, with its
    // dots replaced, the name of the test case.
    const char* name;
    // Whether the in-memory cleaner changes it (a simple WebP with trailing bytes is never rewritten).
    bool cleaned;
};

const FixtureCase kFixtures[] = {
    {"gps_first.jpg", true},  {"gps_thumbnail.jpg", true}, {"gps_xmp.jpg", true},      {"app13.jpg", true},
    {"mpf.jpg", true},        {"progressive.jpg", true},   {"trailing.jpg", true},     {"exif.png", true},
    {"xmp.png", true},        {"rawprofile.png", true},    {"exif_xmp.webp", true},    {"animated.webp", true},
    {"simple_trailing.webp", false},
};

// Runs every test once per row of kFixtures. TempFolderTest supplies file(), which the tests use
// to name the files they write.
class FixtureTest : public TempFolderTest, public ::testing::WithParamInterface<FixtureCase> {
protected:
    // Handed to the cipher in InPlaceCopyAndCipherGiveTheSameBytes. As a member it outlives the
    // cipher, which is a local of the test body.
    WorkerPools workers;
};

TEST_P(FixtureTest, InMemoryRoadRemovesLocationAndKeepsPixels)
{
    const QByteArray input = fixtureBytes(QString::fromLatin1(GetParam().name));
    // Stops here on empty bytes, since the comparisons below would then say nothing about the
    // cleaner.
    ASSERT_FALSE(input.isEmpty());
    const std::optional<QByteArray> cleaned = media::withoutChatImageLocation(input);
    if (!GetParam().cleaned) {
        EXPECT_FALSE(cleaned);
        return;
    }
    ASSERT_TRUE(cleaned);
    EXPECT_LE(cleaned->size(), input.size());
    EXPECT_TRUE(nothingLeft(*cleaned));
    // Without this check two pictures that both failed to decode would compare as equal on the
    // next line.
    EXPECT_FALSE(pixelsOf(input).isNull());
    EXPECT_EQ(pixelsOf(*cleaned), pixelsOf(input));
}

// The edit road describes changes by offset instead of returning new bytes. The edits are applied
// in one piece first, and that result is the reference for the smaller chunks.
TEST_P(FixtureTest, EditRoadKeepsOffsetsAndMatchesInEveryChunking)
{
    const QByteArray input = fixtureBytes(QString::fromLatin1(GetParam().name));
    MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::mediaSourceLocationEdits(source);
    if (!GetParam().cleaned) {
        // Only the trailing bytes go.
        ASSERT_TRUE(edits);
        EXPECT_TRUE(edits->edits().empty());
        EXPECT_LT(*edits->newLength(), input.size());
        return;
    }
    ASSERT_TRUE(edits);
    const QByteArray whole = appliedInChunks(input, *edits, input.size());
    // No new length means that the file keeps its size; a value means that the tail is cut there.
    EXPECT_EQ(whole.size(), edits->newLength().value_or(input.size()));
    // With chunks of 1 and 7 bytes, any longer edit is split across several chunks, so an edit
    // that only worked when it lay within one chunk would show up here.
    for (const qint64 chunk : {1, 7, 262144}) EXPECT_EQ(appliedInChunks(input, *edits, chunk), whole) << chunk;
    EXPECT_TRUE(nothingLeft(whole));
    EXPECT_EQ(pixelsOf(whole), pixelsOf(input));
}

TEST_P(FixtureTest, OracleFindsNoLocationAfterEitherRoad)
{
    const QString name = QString::fromLatin1(GetParam().name);
    // Tells two cases apart: no value when the tool cannot be run, and an empty string when it ran
    // and found no position. Only the first skips the test.
    const std::optional<QString> before = exiftoolLocation(mediaFixture(name));
    if (!before) GTEST_SKIP() << "exiftool is not installed (scripts/install-deps installs it)";
    const QByteArray input = fixtureBytes(name);
    if (GetParam().cleaned) {
        // Proves that the tool can see the position before cleaning; otherwise an empty answer
        // afterwards would prove nothing.
        EXPECT_FALSE(before->isEmpty()) << "the fixture carries a position";
    }
    const std::optional<QByteArray> cleaned = media::withoutChatImageLocation(input);
    // A picture the cleaner leaves alone is passed on as it is and must show no position either.
    // Comparing with an empty QString also fails if the tool gives no answer at all.
    EXPECT_EQ(exiftoolLocation(writeBytes(file(QStringLiteral("memory-") + name), cleaned.value_or(input))), QString());
    MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::mediaSourceLocationEdits(source);
    const QByteArray edited = edits ? appliedInChunks(input, *edits, 262144) : input;
    EXPECT_EQ(exiftoolLocation(writeBytes(file(QStringLiteral("edits-") + name), edited)), QString());
}

// The file cleaned in place is the reference. The copy and the decrypted file both start from a
// separate, uncleaned file and must arrive at the same bytes.
TEST_P(FixtureTest, InPlaceCopyAndCipherGiveTheSameBytes)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const QByteArray input = fixtureBytes(name);
    const QString inPlace = writeBytes(file(QStringLiteral("in-place-") + name), input);
    const bool changed = media::removeMediaLocationInPlace(inPlace);
    EXPECT_EQ(changed, GetParam().cleaned);
    // For the fixture that is not cleaned, this is what removeMediaLocationInPlace left after
    // returning false, and the cipher road must match it too.
    const QByteArray expected = fileBytes(inPlace);

    const QString source = writeBytes(file(name), input);
    const QString copy = file(QStringLiteral("copy-") + name);
    EXPECT_EQ(media::writeMediaWithoutLocation(source, copy), GetParam().cleaned);
    if (GetParam().cleaned) {
        EXPECT_EQ(fileBytes(copy), expected);
    }

    // The plan is given to the cipher, so the location is removed while encrypting. Decrypting
    // afterwards shows which plaintext was really sealed.
    const crypto::MediaFileCipher cipher(workers, media::mediaLocationPlan);
    const crypto::EncryptedFileDraft draft =
        runSync(cipher.encryptFile(QStringLiteral("image"), source, file(QStringLiteral("sealed"))));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, file(QStringLiteral("opened"))));
    EXPECT_EQ(fileBytes(file(QStringLiteral("opened"))), expected);

    // A second pass has nothing left to do.
    EXPECT_FALSE(media::removeMediaLocationInPlace(inPlace));
    EXPECT_EQ(fileBytes(inPlace), expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FixtureTest, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    // GoogleTest accepts only letters, digits and underscores in these names, so "mpf.jpg" becomes
    // "mpf_jpg".
    name.replace(u'.', u'_');
    return name.toStdString();
});

// An EXIF APP1 payload over a TIFF structure.
QByteArray exifPayload(const QByteArray& tiff)
{
    // The length 6 is given because the literal holds zero bytes; without it QByteArray would stop
    // at the first one and drop both.
    return QByteArray("Exif\0\0", 6) + tiff;
}

// IFD0 pointing at a GPS directory with a latitude reference and a latitude of three rationals.
GpsTiff firstDirectoryGps()
{
    TiffBuilder b;
    // Each entry is tag, type, count, value. The GPS pointer starts as 0 because its target has no
    // offset yet; put32 fills it in once the later directory exists. Entry indexes count from 0,
    // so 1 is the pointer.
    const std::uint32_t ifd0 = b.directory({{0x0112, 3, 1, 6}, {0x8825, 4, 1, 0}});
    const std::uint32_t gps = b.directory({{1, 2, 2, 'N'}, {2, 5, 3, 0}});
    // Three rationals of 8 bytes make 24, too many for the 4-byte value field, so the entry holds
    // an offset instead. The filler is not zero, so that erasing it can be seen.
    const std::uint32_t value = b.data(QByteArray(24, '\x11'));
    b.put32(TiffBuilder::valueField(ifd0, 1), gps);
    b.put32(TiffBuilder::valueField(gps, 1), value);
    return {b.bytes(), gps, value};
}

TEST(ExifGps, GpsEntriesAndOutOfLineValuesBecomeZerosAndThePointerStays)
{
    const GpsTiff built = firstDirectoryGps();
    QByteArray tiff = built.tiff;
    ASSERT_TRUE(media::eraseGps(tiff, 0, tiff.size()));
    EXPECT_EQ(tiff.size(), built.tiff.size());
    // The directory is 2 bytes of entry count, two entries of 12 and a 4-byte link, 30 in all.
    // With the count zeroed as well, the remaining pointer leads to a directory of no entries,
    // which is why a second pass finds nothing.
    EXPECT_EQ(tiff.mid(built.gps, 2 + 24 + 4), QByteArray(30, '\0'));
    EXPECT_EQ(tiff.mid(built.value, 24), QByteArray(24, '\0'));
    // The orientation and the pointer entry are untouched.
    EXPECT_EQ(tiff.left(built.gps), built.tiff.left(built.gps));
    // Nothing left for a second pass.
    EXPECT_FALSE(media::eraseGps(tiff, 0, tiff.size()));
}

TEST(ExifGps, DirectoryShapesDecideWhatIsErased)
{
    // GPS reached through the thumbnail directory.
    TiffBuilder thumb;
    const std::uint32_t first = thumb.directory({{0x0112, 3, 1, 1}});
    const std::uint32_t second = thumb.directory({{0x8825, 4, 1, 0}});
    // The link to the next directory follows the last entry, so its place depends on the entry
    // count, here 1: 2 + 12 = 14 bytes into the directory.
    thumb.put32(TiffBuilder::linkField(first, 1), second);
    const std::uint32_t gps = thumb.directory({{1, 2, 2, 'N'}});
    thumb.put32(TiffBuilder::valueField(second, 0), gps);
    QByteArray thumbnail = thumb.bytes();
    EXPECT_TRUE(media::eraseGps(thumbnail, 0, thumbnail.size()));

    // A GPS directory of no entries: nothing changes, and the picture counts as clean.
    TiffBuilder empty;
    const std::uint32_t ifd = empty.directory({{0x8825, 4, 1, 0}});
    empty.put32(TiffBuilder::valueField(ifd, 0), empty.directory({}));
    QByteArray none = empty.bytes();
    EXPECT_FALSE(media::eraseGps(none, 0, none.size()));
    EXPECT_EQ(none, empty.bytes());

    // A chain of EXIF pointers. The first directory's link takes a place in the queue even when it is 0,
    // so the GPS pointer of the fifth directory of the chain is the sixth examined, and found; one further
    // is the seventh, not examined, and said to lie beyond reach, so that the caller removes the block.
    for (const int depth : {5, 6}) {
        TiffBuilder chain;
        std::vector<std::uint32_t> dirs;
        // For depth 5 this makes four EXIF directories, and the one holding the GPS pointer is the
        // fifth.
        for (int i = 0; i < depth - 1; ++i) dirs.push_back(chain.directory({{0x8769, 4, 1, 0}}));
        const std::uint32_t last = chain.directory({{0x8825, 4, 1, 0}});
        const std::uint32_t gpsDir = chain.directory({{1, 2, 2, 'N'}});
        // Joins each EXIF directory to the next; the final one is joined to the GPS holder below.
        // At depth 5 the path is 0, 1, 2, 3, last, gpsDir.
        for (int i = 0; i + 1 < depth - 1; ++i) chain.put32(TiffBuilder::valueField(dirs[i], 0), dirs[i + 1]);
        chain.put32(TiffBuilder::valueField(dirs.back(), 0), last);
        chain.put32(TiffBuilder::valueField(last, 0), gpsDir);
        QByteArray bytes = chain.bytes();
        const media::GpsErasure erased = media::eraseGps(bytes, 0, bytes.size());
        // The two results must be read together: at depth 6 nothing is erased, yet the block is
        // not free of GPS data, and only beyondReach says so.
        EXPECT_EQ(erased.erased, depth == 5) << depth;
        EXPECT_EQ(erased.beyondReach, depth == 6) << depth;
    }

    // Directories that point at themselves end the walk.
    TiffBuilder loop;
    // The EXIF pointer and the link both give offset 8, just behind the TIFF header, where this
    // first directory lies. The walk must pass over both and still follow the GPS pointer in the
    // second entry.
    const std::uint32_t self = loop.directory({{0x8769, 4, 1, 8}, {0x8825, 4, 1, 0}}, 8);
    loop.put32(TiffBuilder::valueField(self, 1), loop.directory({{1, 2, 2, 'N'}}));
    QByteArray looped = loop.bytes();
    EXPECT_TRUE(media::eraseGps(looped, 0, looped.size()));

    // Values and directories outside the structure are skipped, never touched.
    TiffBuilder outside;
    const std::uint32_t dir = outside.directory({{0x8825, 4, 1, 0}});
    // 0x10000000 rationals of 8 bytes are 0x80000000 bytes, more than a signed 32-bit number
    // holds, and the offset added to that exceeds 32 bits. Bounds checks therefore need wider
    // arithmetic.
    const std::uint32_t gpsOut = outside.directory({{2, 5, 0x10000000, 0xFFFFFFF0}, {0x8825, 4, 1, 0xFFFFFFFF}});
    outside.put32(TiffBuilder::valueField(dir, 0), gpsOut);
    QByteArray far = outside.bytes();
    // Still true, because the GPS directory itself lies inside the structure and its entries are
    // erased even though their targets cannot be reached.
    EXPECT_TRUE(media::eraseGps(far, 0, far.size()));
    EXPECT_EQ(far.size(), outside.bytes().size());
}

TEST(JpegCleaner, FillBytesAreReadInMemoryButRefusedByTheFileScanner)
{
    const GpsTiff built = firstDirectoryGps();
    const QByteArray segment = jpegSegment(0xE1, exifPayload(built.tiff));
    // The segment's own 0xFF is dropped and 70 are put in front, so the marker code follows 69
    // fill bytes and the usual 0xFF.
    const QByteArray jpeg = jpegWith(QByteArray(70, '\xFF') + segment.mid(1));
    const std::optional<QByteArray> cleaned = media::withoutChatImageLocation(jpeg);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->size(), jpeg.size());
    EXPECT_EQ(pixelsOf(*cleaned), pixelsOf(jpeg));
    MemoryMediaSource source(jpeg);
    // No edits here means that the scanner declined the file, not that it holds no position. In
    // the next test the same answer means that there is nothing to remove.
    EXPECT_FALSE(media::jpegLocationEdits(source));
}

TEST(JpegCleaner, PlainPicturesAndEmptyGpsAnswerNone)
{
    EXPECT_FALSE(media::withoutChatImageLocation(fixtureBytes(QStringLiteral("plain.jpg"))));
    TiffBuilder empty;
    const std::uint32_t ifd = empty.directory({{0x8825, 4, 1, 0}});
    empty.put32(TiffBuilder::valueField(ifd, 0), empty.directory({}));
    const QByteArray jpeg = jpegWith(jpegSegment(0xE1, exifPayload(empty.bytes())));
    EXPECT_FALSE(media::withoutChatImageLocation(jpeg));
    MemoryMediaSource source(jpeg);
    EXPECT_FALSE(media::jpegLocationEdits(source));
}

TEST(JpegCleaner, TrailingBytesGoWithTheMultiPictureIndexEvenWithoutExif)
{
    // Eight bytes of identifier and big-endian TIFF header, then eight zeros. The length is
    // explicit because of the zero bytes inside the literal.
    const QByteArray mpf = jpegSegment(0xE2, QByteArray("MPF\0MM\0*", 8) + QByteArray(8, '\0'));
    const QByteArray plain = fixtureBytes(QStringLiteral("plain.jpg"));
    const QByteArray jpeg = jpegWith(mpf) + "0123456789";
    const std::optional<QByteArray> cleaned = media::withoutChatImageLocation(jpeg);
    ASSERT_TRUE(cleaned);
    // Equality with the plain picture shows that the index segment and the ten trailing bytes are
    // gone and that nothing else changed.
    EXPECT_EQ(*cleaned, plain);
}

TEST(JpegCleaner, LargeFilesAreCleanedBySameLengthEdits)
{
    const QByteArray input = fixtureBytes(QStringLiteral("mpf.jpg"));
    MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::jpegLocationEdits(source);
    ASSERT_TRUE(edits);
    // The second picture is cut off at the end of the first.
    EXPECT_EQ(*edits->newLength(), input.indexOf(QByteArray("\xFF\xD8\xFF", 3), 2));
    const QByteArray edited = appliedInChunks(input, *edits, 4096);
    // The index stays as a segment of zeros, the EXIF segment is replaced in place.
    const qsizetype index = input.indexOf(QByteArray("MPF\0", 4));
    // The search lands on the payload, behind the marker and length. Those stay, so a reader can
    // still step over the segment.
    EXPECT_EQ(edited.mid(index, 20), QByteArray(20, '\0'));
    EXPECT_EQ(edited.size(), *edits->newLength());

    const QByteArray xmp = fixtureBytes(QStringLiteral("gps_xmp.jpg"));
    MemoryMediaSource xmpSource(xmp);
    const QByteArray blanked = appliedInChunks(xmp, *media::jpegLocationEdits(xmpSource), 4096);
    EXPECT_EQ(blanked.size(), xmp.size());
    // The identifier at the head of the segment is blanked along with the content, so the
    // unchanged length does not leave a segment that still announces itself as XMP.
    EXPECT_EQ(blanked.indexOf("http://ns.adobe.com/"), -1);
    const QByteArray app13 = fixtureBytes(QStringLiteral("app13.jpg"));
    MemoryMediaSource app13Source(app13);
    const QByteArray blanked13 = appliedInChunks(app13, *media::jpegLocationEdits(app13Source), 4096);
    EXPECT_EQ(blanked13.size(), app13.size());
    EXPECT_EQ(blanked13.indexOf("Photoshop 3.0"), -1);
}

// The PNG CRC-32 bit by bit, apart from the cleaner's table.
std::uint32_t crcByBits(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast prevents sign extension: a byte of 0xFF must change only the low eight bits,
        // not all 32.
        crc ^= static_cast<unsigned char>(byte);
        // The subtraction gives a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is applied without a branch. From 1 the step gives 0xEDB88320, from 2
        // it gives 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Every chunk of a PNG: type and data, and whether its CRC holds.
std::vector<std::pair<QByteArray, bool>> pngChunks(const QByteArray& png)
{
    std::vector<std::pair<QByteArray, bool>> chunks;
    // Starts behind the 8-byte signature. Length, type and CRC take 12 bytes, so a shorter rest
    // ends the walk, while a longer tail after IEND is read as one more chunk.
    for (qint64 pos = 8; pos + 12 <= png.size();) {
        // The top byte is widened before the shift, so a length of 0x80000000 or more stays
        // positive and the position always moves forward.
        const qint64 length = qint64(static_cast<unsigned char>(png[pos])) << 24 | static_cast<unsigned char>(png[pos + 1]) << 16
                              | static_cast<unsigned char>(png[pos + 2]) << 8 | static_cast<unsigned char>(png[pos + 3]);
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        const QByteArray body = png.mid(pos + 4, length + 4);
        const QByteArray stored = png.mid(pos + 8 + length, 4);
        const std::uint32_t crc = crcByBits(body);
        const QByteArray expected = bytesOf({char(crc >> 24), char((crc >> 16) & 0xFF), char((crc >> 8) & 0xFF), char(crc & 0xFF)});
        // At most 24 data bytes are kept, enough for the keyword prefixes compared below; a longer
        // prefix would never match.
        chunks.emplace_back(png.mid(pos + 4, 4) + (length > 0 ? png.mid(pos + 8, std::min<qint64>(length, 24)) : QByteArray()),
                            stored == expected);
        pos += length + 12;
    }
    return chunks;
}

TEST(PngCleaner, MetadataChunksGoInOrderAndTheExifCrcHolds)
{
    const QByteArray input = fixtureBytes(QStringLiteral("rawprofile.png"));
    const QByteArray cleaned = *media::withoutChatImageLocation(input);
    QByteArrayList types;
    for (const auto& [chunk, crcHolds] : pngChunks(cleaned)) {
        types << chunk.left(4);
        EXPECT_TRUE(crcHolds) << chunk.left(4).constData();
        if (chunk.startsWith("tEXt")) {
            EXPECT_TRUE(chunk.mid(4).startsWith("Comment"));
        }
    }
    QByteArrayList before;
    // Builds the expected list from the input by leaving out the raw profile chunks. Comparing
    // whole lists checks the order as well as the presence of the others.
    for (const auto& [chunk, crcHolds] : pngChunks(input))
        if (!chunk.mid(4).startsWith("Raw profile type")) before << chunk.left(4);
    EXPECT_EQ(types, before);

    const QByteArray exif = *media::withoutChatImageLocation(fixtureBytes(QStringLiteral("exif.png")));
    for (const auto& [chunk, crcHolds] : pngChunks(exif)) EXPECT_TRUE(crcHolds) << chunk.left(4).constData();
    // An equal size shows that EXIF is blanked inside its chunk, which is why the CRC has to be
    // computed anew.
    EXPECT_EQ(exif.size(), fixtureBytes(QStringLiteral("exif.png")).size());
}

TEST(PngCleaner, TheFileRoadTurnsMetadataIntoSkippedChunksWithFreshCrcs)
{
    for (const char* name : {"rawprofile.png", "xmp.png", "exif.png"}) {
        const QByteArray input = fixtureBytes(QString::fromLatin1(name)) + "after the end";
        MemoryMediaSource source(input);
        const std::optional<crypto::MediaLocationEdits> edits = media::pngLocationEdits(source);
        ASSERT_TRUE(edits) << name;
        const QByteArray edited = appliedInChunks(input, *edits, 100);
        // The 13 bytes are the text added after the picture. Metadata chunks keep their length, so
        // nothing else may shorten the file.
        EXPECT_EQ(edited.size(), input.size() - 13) << name;
        // Left in place, the added text would be long enough for pngChunks to read it as a chunk,
        // so this also notices a tail that was not cut.
        for (const auto& [chunk, crcHolds] : pngChunks(edited)) EXPECT_TRUE(crcHolds) << name << chunk.left(4).constData();
        EXPECT_EQ(pixelsOf(edited), pixelsOf(input)) << name;
        EXPECT_TRUE(nothingLeft(edited)) << name;
    }
}

TEST(WebpCleaner, XmpGoesWithItsFlagAndTheRiffSizeShrinks)
{
    const QByteArray input = fixtureBytes(QStringLiteral("exif_xmp.webp"));
    const qsizetype xmpAt = input.indexOf("XMP ");
    ASSERT_GT(xmpAt, 0);
    // Reads only the two low bytes of the little-endian size, which holds while the fixture's XMP
    // chunk is below 65536 bytes.
    const qint64 xmpSize = static_cast<unsigned char>(input[xmpAt + 4]) | static_cast<unsigned char>(input[xmpAt + 5]) << 8;
    const QByteArray cleaned = *media::withoutChatImageLocation(input);
    const auto riffSize = [](const QByteArray& b) {
        return qint64(static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8 | static_cast<unsigned char>(b[6]) << 16);
    };
    // RIFF pads odd payloads to an even length and does not count the pad in the chunk size. A
    // payload of 301 takes 301 + 8 + 1 = 310 bytes off, one of 300 takes 308.
    EXPECT_EQ(riffSize(cleaned), riffSize(input) - (xmpSize + 8 + (xmpSize & 1)));
    EXPECT_EQ(cleaned.indexOf("XMP "), -1);
    // Byte 20 is the flags byte of the VP8X chunk, behind the 12-byte RIFF header and the 8-byte
    // chunk header; 0x04 is its XMP bit.
    EXPECT_EQ(cleaned[20] & 0x04, 0);

    // The file road keeps the length: the chunk becomes one decoders skip, and the flag is cleared.
    MemoryMediaSource source(input);
    const QByteArray edited = appliedInChunks(input, *media::webpLocationEdits(source), 64);
    EXPECT_EQ(edited.size(), input.size());
    EXPECT_EQ(edited[20] & 0x04, 0);
    EXPECT_EQ(pixelsOf(edited), pixelsOf(input));
}

TEST(WebpCleaner, ASimpleFileWithOnlyTrailingBytesIsNotRewritten)
{
    EXPECT_FALSE(media::withoutChatImageLocation(fixtureBytes(QStringLiteral("simple_trailing.webp"))));
}

TEST(Cleaners, BrokenStructuresAnswerNone)
{
    const QByteArray jpeg = fixtureBytes(QStringLiteral("gps_first.jpg"));
    const QByteArray png = fixtureBytes(QStringLiteral("exif.png"));
    const QByteArray webp = fixtureBytes(QStringLiteral("exif_xmp.webp"));
    // Each case breaks one rule of its format. The cut before IEND also drops that chunk's 4-byte
    // length, so the file ends exactly on a chunk boundary and only the missing end is wrong.
    const QByteArray cases[] = {
        jpeg.left(40),                                       // cut inside a segment
        jpeg.left(2) + QByteArray("\xFF\xD9", 2),            // end of image before any scan
        jpeg.left(2) + QByteArray("\xFF\xE1\x00\x01", 4),    // a length below 2
        png.left(40),                                        // a chunk running past the end
        png.left(png.indexOf("IEND") - 4),                   // no IEND
        webp.left(8) + "WEBP",                               // a RIFF size beyond the file
        QByteArray("\xFF\xD8\xFF", 3),
    };
    // Both roads must decline the same inputs, so neither gives a partly cleaned result for a
    // structure it could not follow to the end.
    for (const QByteArray& bytes : cases) {
        EXPECT_FALSE(media::withoutChatImageLocation(bytes)) << bytes.toHex().left(40).constData();
        MemoryMediaSource source(bytes);
        EXPECT_FALSE(media::mediaSourceLocationEdits(source)) << bytes.toHex().left(40).constData();
    }
}

} // namespace
} // namespace kavo::test
