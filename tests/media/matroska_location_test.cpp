// The Matroska element walk over structures the committed videos cannot show: a live recording's segment and
// clusters of unknown size with its tags after them, nested tags, size fields of every width, and a picture
// attached to the file; and the GIF and TIFF scanners' edges.
#include "base/errors.h"
#include "media/chat_image_location_scan.h"
#include "media/matroska_location.h"
#include "tests/media/location_roads.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// An EBML element: the ID's bytes as written, and its data behind a size field of the given width (the
// narrowest that holds the size when none is given).
QByteArray element(std::uint32_t id, const QByteArray& data, int sizeWidth = 0)
{
    // A size field of w bytes carries 7*w bits, and all ones is kept for unknown size, so it holds
    // at most 2^(7*w) - 2. 126 bytes of data fit a one-byte field and 127 need two. A requested
    // width that is too small is widened as well.
    while (sizeWidth == 0 || std::uint64_t(data.size()) >= (std::uint64_t(1) << (7 * sizeWidth)) - 1)
        sizeWidth = sizeWidth == 0 ? 1 : sizeWidth + 1;
    QByteArray out;
    // The test is on the whole shifted ID, not on the single byte, so leading zero bytes are
    // dropped while a zero inside the ID would stay: 0x67C8 is written as 67 C8.
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || shift == 0) out += char((id >> shift) & 0xFF);
    QByteArray size(sizeWidth, '\0');
    for (int k = 0; k < sizeWidth; ++k) size[sizeWidth - 1 - k] = char((std::uint64_t(data.size()) >> (8 * k)) & 0xFF);
    // The position of the highest set bit tells a reader the field's width: 80 for one byte, 40
    // for two, 01 for eight. The loop above left that bit free, so 42 bytes of data give AA in one
    // byte, or 40 2A in two.
    size[0] = char(static_cast<unsigned char>(size[0]) | (0x80u >> (sizeWidth - 1)));
    return out + size + data;
}

// An element of unknown size: its data runs until an element of a higher level follows.
QByteArray unknownSize(std::uint32_t id, const QByteArray& data)
{
    // An empty element ends in a single size byte, which is cut off and replaced by the eight-byte
    // field whose value bits are all ones. The length is passed along with the literal so that
    // exactly eight bytes are taken.
    return element(id, {}).chopped(1) + QByteArray("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) + data;
}

QByteArray simpleTag(const QByteArray& name, const QByteArray& value, const QByteArray& nested = {}, int sizeWidth = 0)
{
    // The nested tags lie inside this tag's data, behind its name and value. The requested width
    // applies to the outer tag's size field; the name and value keep the narrowest one.
    return element(0x67C8, element(0x45A3, name) + element(0x4487, value) + nested, sizeWidth);
}

QByteArray webm(const QByteArray& segmentData, bool live)
{
    const QByteArray header = element(0x1A45DFA3, element(0x4282, "webm"));
    // Both kinds have an eight-byte size field, so the segment's data begins at the same offset
    // and the two files differ in the bytes of that field alone.
    return header + (live ? unknownSize(0x18538067, segmentData) : element(0x18538067, segmentData, 8));
}

const QByteArray kWhere = "+52.5163+013.3777/";

QByteArray matroskaCleaned(const QByteArray& input)
{
    // No edits gives the input back unchanged, so a caller that must know whether anything was
    // found has to ask matroskaLocationEdits itself. A chunk of 7 is shorter than the 18 bytes of
    // kWhere, so blanking it crosses chunk borders.
    media::MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::matroskaLocationEdits(source);
    return edits ? appliedInChunks(input, *edits, 7) : input;
}

TEST(MatroskaLocation, TagsAfterClustersOfUnknownSizeAreFoundAndOnlyLocationTagsGo)
{
    // Neither cluster states its length, even in the file whose segment does. The first ends where
    // the second's ID begins and the second where the tags begin, so a walk that took unknown size
    // as the rest of the file would miss the tags.
    const QByteArray cluster = unknownSize(0x1F43B675, element(0xE7, "\x00") + element(0xA3, QByteArray(40, 'v')));
    const QByteArray tags = element(0x1254C367, element(0x7373, simpleTag("TITLE", "Kept") + simpleTag("LOCATION", kWhere)
                                                                  + simpleTag("ARTIST", "Someone", simpleTag("GPS", kWhere))));
    for (const bool live : {true, false}) {
        const QByteArray input = webm(element(0x1549A966, element(0x2AD7B1, "\x0F\x42\x40")) + cluster + cluster + tags, live);
        const QByteArray output = matroskaCleaned(input);
        // A location tag is overwritten in place. LOCATION holds 32 bytes behind the header 67 C8
        // A0; the void element's ID is one byte shorter, so its size field takes two bytes, EC 40
        // 20, and nothing after it moves.
        EXPECT_EQ(output.size(), input.size()) << live;
        EXPECT_EQ(output.indexOf(kWhere), -1) << live;
        EXPECT_NE(output.indexOf("Kept"), -1) << live;
        EXPECT_NE(output.indexOf("Someone"), -1) << "a tag that only holds a location tag stays";
        // The location tag is now a void element of the same length: a second walk finds nothing.
        EXPECT_NE(output.indexOf(QByteArray("\xEC\x40", 2)), -1);
        media::MemoryMediaSource again(output);
        EXPECT_FALSE(media::matroskaLocationEdits(again)) << live;
    }
}

TEST(MatroskaLocation, SizeFieldsOfEveryWidthBecomeVoidElementsAndTheWidestHasItsDataZeroed)
{
    // The void element makes up for its shorter ID with a size field one byte wider: 1 becomes 2
    // and 7 becomes 8. After 8 there is no wider field, so that tag needs the other treatment, and
    // the second walk must still not report it again.
    for (const int width : {1, 2, 4, 7, 8}) {
        const QByteArray input = webm(element(0x1254C367, element(0x7373, simpleTag("com.apple.location", kWhere, {}, width))), false);
        const QByteArray output = matroskaCleaned(input);
        EXPECT_EQ(output.indexOf(kWhere), -1) << width;
        media::MemoryMediaSource again(output);
        EXPECT_FALSE(media::matroskaLocationEdits(again)) << width;
    }
}

TEST(MatroskaLocation, AnAttachedPictureLosesItsOwnLocation)
{
    const QByteArray picture = fixtureBytes(QStringLiteral("gps_first.jpg"));
    const QByteArray attachment = element(0x61A7, element(0x466E, "cover.jpg") + element(0x4660, "image/jpeg")
                                                      + element(0x465C, picture, 4));
    const QByteArray input = webm(element(0x1941A469, attachment), false);
    const QByteArray output = matroskaCleaned(input);
    ASSERT_EQ(output.size(), input.size());
    // The picture is looked up in the input, since its bytes have changed in the output. The
    // offset holds for both because the sizes were just asserted to be equal.
    const QByteArray attached = output.mid(input.indexOf(picture), picture.size());
    EXPECT_TRUE(nothingLeft(attached));
    EXPECT_EQ(pixelsOf(attached), pixelsOf(picture));
}

TEST(MatroskaLocation, BrokenStructuresKeepWhatWasFoundAndOthersAreNotWalked)
{
    // The tag is complete and comes before the damage, so its edit must survive whatever the walk
    // meets afterwards.
    const QByteArray tags = element(0x1254C367, element(0x7373, simpleTag("LOCATION", kWhere)));
    // A broken element after the tags ends the walk with the tags matroskaCleaned.
    EXPECT_EQ(matroskaCleaned(webm(tags + QByteArray("\x00\x00\x00", 3), true)).indexOf(kWhere), -1);
    // Without an EBML header nothing is walked.
    const QByteArray headless = element(0x18538067, tags);
    media::MemoryMediaSource source(headless);
    // The segment holds the same location tag as above, so the missing header alone is what makes
    // the answer none.
    EXPECT_FALSE(media::matroskaLocationEdits(source));
}

TEST(GifLocation, TheXmpExtensionGoesNamelessAndTrailingBytesAreCut)
{
    const QByteArray input = fixtureBytes(QStringLiteral("xmp.gif")) + "TRAILING!!";
    media::MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::gifLocationEdits(source);
    ASSERT_TRUE(edits);
    // The new length is shorter by the ten trailing bytes and no more: the extension is blanked
    // where it stands, not cut out.
    EXPECT_EQ(edits->newLength(), input.size() - 10);
    const QByteArray output = appliedInChunks(input, *edits, 64);
    EXPECT_EQ(output.indexOf("XMP Data"), -1);
    EXPECT_EQ(output.indexOf("GPSLatitude"), -1);
    EXPECT_EQ(pixelsOf(output), pixelsOf(fixtureBytes(QStringLiteral("xmp.gif"))));
    // The in-memory road and the edits applied in chunks must give the same bytes.
    EXPECT_EQ(media::withoutChatImageLocation(input), output);
    media::MemoryMediaSource again(output);
    EXPECT_FALSE(media::gifLocationEdits(again));
    // A GIF with nothing to remove, and one cut short, answer none.
    const QByteArray plain = output;
    EXPECT_FALSE(media::withoutChatImageLocation(plain));
    media::MemoryMediaSource shortened(input.left(200));
    EXPECT_FALSE(media::gifLocationEdits(shortened));
}

// Builds a chain of one-entry directories in which page gpsPage, counted from 0, has a second
// entry that leads to a GPS directory. gpsPage must lie below pages, since it indexes dirs.
QByteArray tiffOfPages(int pages, int gpsPage)
{
    TiffBuilder tiff;
    std::vector<std::uint32_t> dirs;
    for (int page = 0; page < pages; ++page)
        dirs.push_back(tiff.directory(page == gpsPage ? std::vector<TiffBuilder::Entry>{{0x0100, 3, 1, 1}, {0x8825, 4, 1, 0}}
                                                      : std::vector<TiffBuilder::Entry>{{0x0100, 3, 1, 1}}));
    // Links are filled in once all directories exist, as a page's offset is not known before it is
    // written. The link field follows the entries, so the count passed here must match the one the
    // page was built with.
    for (int page = 0; page + 1 < pages; ++page)
        tiff.put32(TiffBuilder::linkField(dirs[page], page == gpsPage ? 2 : 1), dirs[page + 1]);
    tiff.put32(TiffBuilder::valueField(dirs[gpsPage], 1), gpsDirectory(tiff));
    return tiff.bytes();
}

TEST(TiffLocation, EveryPageIsWalkedAndAFileTooLargeOrTooDeepIsRefused)
{
    const QByteArray input = tiffOfPages(5, 3);
    media::MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = media::tiffLocationEdits(source);
    ASSERT_TRUE(edits);
    const QByteArray output = appliedInChunks(input, *edits, 5);
    EXPECT_EQ(output.size(), input.size());
    EXPECT_FALSE(output.contains(gpsDirectoryTrace(true)));
    media::MemoryMediaSource again(output);
    EXPECT_FALSE(media::tiffLocationEdits(again));

    // The position sits on the last of 4100 pages. Answering none would read as nothing to remove,
    // so a walk that stops early has to throw instead.
    try {
        media::MemoryMediaSource deep(tiffOfPages(4100, 4099));
        (void)media::tiffLocationEdits(deep);
        ADD_FAILURE() << "a page past the walk was let through";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), "Picture location cannot be removed");
    }
    QByteArray large = input;
    // Zero bytes bring the file to exactly one byte over the limit. They follow a TIFF that was
    // accepted above, so size is the sole reason for the refusal, and the message differs from
    // that of the deep chain.
    large.append(QByteArray(media::maxInMemoryStillImage + 1 - input.size(), '\0'));
    try {
        media::MemoryMediaSource huge(large);
        (void)media::tiffLocationEdits(huge);
        ADD_FAILURE() << "a large TIFF went through";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), "Picture too large to remove its location");
    }
}

} // namespace
} // namespace kavo::test
