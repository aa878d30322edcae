// The box scanner over built structures (each place a position hides, the limits) and over the committed
// videos and HEIC picture (the exiftool oracle, the frames, the three writers of a plan).
#include "base/errors.h"
#include "crypto/media_file_cipher.h"
#include "media/coordinates_text.h"
#include "media/exif_gps.h"
#include "media/iso_location.h"
#include "tests/media/iso_builder.h"
#include "tests/media/location_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavo::test {
namespace {

using namespace iso;
using media::MemoryMediaSource;

// Checks that a scan of a box-structured file yields edits that remove the position and leave
// other bytes alone. Inputs are built in memory or read from fixtures, scanned into edits, and the
// edits are applied in chunks; the result is compared with expected bytes that the test works out
// separately. Absent edits mean there is nothing to remove, so scanning a cleaned file again must
// return none. Further tests cover the text matchers that the scan's findings depend on, the
// limits on steps, bytes and tracks, and the agreement of the writers that use the same edits.
std::optional<crypto::MediaLocationEdits> scan(const QByteArray& bytes, media::IsoScanCost* cost = nullptr)
{
    MemoryMediaSource source(bytes);
    return media::isoLocationEdits(source, cost);
}

// The input with the edits applied, as a streamed reader sees it.
QByteArray cleaned(const QByteArray& input)
{
    const std::optional<crypto::MediaLocationEdits> edits = scan(input);
    // Without edits the input itself comes back, so callers can compare the result whether or not
    // anything was found.
    return edits ? appliedInChunks(input, *edits, 4096) : input;
}

QByteArray withBytes(QByteArray bytes, qint64 at, const QByteArray& part)
{
    // Overwrites instead of inserting: as many bytes are removed as are put in. The part must end
    // within the array, or the result would grow and later offsets would shift.
    bytes.replace(at, part.size(), part);
    return bytes;
}

qint64 bigEndian(const QByteArray& bytes, qint64 at)
{
    // The unsigned casts keep bytes from 0x80 up from being sign-extended, and the first is
    // widened to 64 bits so that a large value stays positive. Four bytes must be readable from
    // the offset.
    return (qint64(quint8(bytes[at])) << 24) | (quint8(bytes[at + 1]) << 16) | (quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]);
}

// The box at its offset made free: "free" for its type and zeros for its payload.
QByteArray freed(const QByteArray& input, qint64 at, qint64 header = 8)
{
    // The length comes from the box's own 32-bit size field, so this does not suit boxes with the
    // size forms 0 or 1. The size is left as it is, which keeps the following boxes in place: a
    // 26-byte box gets "free" at bytes 4 to 7 and 18 zeros after that.
    const QByteArray box = input.mid(at, bigEndian(input, at));
    return withBytes(withBytes(input, at + 4, "free"), at + header, QByteArray(box.size() - header, '\0'));
}

// 18 characters long; several expectations below rely on that length.
const QByteArray kIso6709 = "+52.5163+013.3777/";
// The XMP box's UUID and the Canon metadata box's.
const QByteArray kXmpUuid = QByteArray::fromHex("BE7ACFCB97A942E89C71999491E3AFAC");
const QByteArray kCanonUuid = QByteArray::fromHex("85C0B687820F11E08111F4CE462B6A48");

QByteArray movieWith(const QByteArray& moovPayload)
{
    // The trailing "mdat" would show any shift or stray write, because whole files are compared.
    return ftyp("qt  ") + box("moov", moovPayload) + box("mdat", QByteArray(64, 'v'));
}

// A file whose one track's samples follow one another in one chunk of an "mdat" right after "ftyp".
struct TrackFile {
    QByteArray bytes;
    // Counted from the start of the file, one for each sample, in playing order.
    std::vector<qint64> samples; // offsets
};

TrackFile trackFile(const char* handlerCode, const QByteArray& description, const std::vector<QByteArray>& samples)
{
    QByteArray data;
    std::vector<std::uint32_t> sizes;
    TrackFile out;
    // "ftyp" takes 20 bytes and the "mdat" header 8, so the first sample stands at 28. With the
    // data ahead of the movie, this offset does not depend on the size of the tables.
    const qint64 dataAt = ftyp().size() + 8;
    for (const QByteArray& sample : samples) {
        // Noted before the sample is appended, so it is the sample's start: two samples of 20
        // bytes stand at 28 and 48.
        out.samples.push_back(dataAt + data.size());
        sizes.push_back(std::uint32_t(sample.size()));
        data += sample;
    }
    // One chunk offset and one run that puts every sample into that chunk, so the samples' places
    // follow from their sizes alone.
    const QByteArray table = description + stsz(sizes) + stco({std::uint32_t(dataAt)})
                             + stsc({{1, std::uint32_t(samples.size())}});
    out.bytes = ftyp() + box("mdat", data) + box("moov", trak(handlerCode, table));
    return out;
}

TEST(CoordinatesText, TwoNumbersWithFourDecimalsAFewNonDigitsApart)
{
    // Both numbers need a digit before the point and at least four decimals. Six non-digits
    // between them are accepted and nine are not; a lone point is enough, as in "1.2345.6.7890".
    const struct {
        const char* text;
        bool prints;
    } cases[] = {
        {"52.51630 N 13.37770 E", true}, {"52.5163,13.3777", true},     {"at 52.5163 / 13.3777 now", true},
        {"1.2345.6.7890", true},         {"52.516 N 13.377 E", false},  {"52.5163 N 13.377", false},
        {"52.5163 abcdefg 13.3777", false}, {"52.5163abcdef13.3777", true}, {".5163 13.3777", false},
        {"52.5163", false},              {"", false},                    {"5.1234567890 x 6.0000", true},
    };
    for (const auto& c : cases) EXPECT_EQ(media::printsCoordinates(QByteArrayView(c.text)), c.prints) << c.text;
    // Long runs stay linear: a megabyte of digits and points answers at once.
    QByteArray heavy;
    for (int i = 0; i < 100000; ++i) heavy += "1.2345678 ";
    // The text holds a match from its beginning, while the megabyte of sevens below has no point
    // and can never make one.
    heavy += "x";
    EXPECT_TRUE(media::printsCoordinates(heavy));
    EXPECT_FALSE(media::printsCoordinates(QByteArray(1 << 20, '7')));
}

// A match anywhere in a long text: at its very start and end, after a run of points that start none, and
// in a text of digits and points that never make one.
TEST(CoordinatesText, AMatchIsFoundWhereverItStandsInALongText)
{
    const QByteArray padding(100000, 'c');
    const QByteArray position("52.5163 N 13.3777");
    EXPECT_TRUE(media::printsCoordinates(QByteArray(position + padding)));
    EXPECT_TRUE(media::printsCoordinates(QByteArray(padding + position)));
    EXPECT_TRUE(media::printsCoordinates(QByteArray(QByteArray(5000, '.') + position)));
    // The texts join to "1.2.3.452.5163 N 13.3777", so the failed starts before it and the extra
    // leading digit must not hide the match.
    EXPECT_TRUE(media::printsCoordinates(QByteArray("1.2.3.4" + position)));
    EXPECT_FALSE(media::printsCoordinates(QByteArray(padding + "52.5163 N 13.377")));
    QByteArray points;
    // Each repeat offers a good first number followed by one with three decimals, so every attempt
    // fails late. The line after next completes the last pair with a fourth decimal, and then the
    // text matches.
    for (int i = 0; i < 20000; ++i) points += "1.2345 ab 6.789.";
    EXPECT_FALSE(media::printsCoordinates(points));
    EXPECT_TRUE(media::printsCoordinates(QByteArray(points + "1.2345 ab 6.7890")));
}

// The words in any case of their ASCII letters, wherever a long text holds them, also across the pieces
// the text is lowered in.
TEST(CoordinatesText, ALocationIsNamedInAnyCaseAnywhereInALongText)
{
    // The words match inside longer ones, but blanks between their letters break them.
    const struct {
        const char* text;
        bool names;
    } cases[] = {
        {"Location", true}, {"camera GPS", true}, {"ISO6709", true}, {"com.apple.quicktime.location.ISO6709", true},
        {"locatio", false}, {"g p s", false},     {"iso 6709", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(media::namesLocation(QByteArrayView(c.text)), c.names) << c.text;
    // Every place a word may start near the ends of the first pieces of a long text.
    for (const QByteArray& word : {QByteArray("LoCaTiOn"), QByteArray("gPs"), QByteArray("Iso6709")}) {
        // The starts run from 4080 to 4099, so the word ends before byte 4096, lies across it or
        // begins after it. "LoCaTiOn" at 4090, for one, covers 4090 to 4097.
        for (qsizetype at = 4080; at < 4100; ++at) {
            QByteArray text(3 * 4096, 'c');
            text.replace(at, word.size(), word);
            EXPECT_TRUE(media::namesLocation(text)) << word.constData() << " at " << at;
            EXPECT_TRUE(media::textCarriesLocation(text)) << word.constData() << " at " << at;
        }
        // A word lacking its last letter must not match. For "LoCaTiO" the fragment covers bytes
        // 4092 to 4098, so it also lies across the 4096 mark.
        QByteArray cut(4096 - 4, 'c');
        cut += word.left(word.size() - 1);
        EXPECT_FALSE(media::namesLocation(cut)) << word.constData();
    }
    // The "g" is byte 8191 and the "ps" follows from 8192, which puts the word across the second
    // multiple of 4096.
    EXPECT_TRUE(media::namesLocation(QByteArray(QByteArray(8191, 'x') + "gps")));
    EXPECT_FALSE(media::textCarriesLocation(QByteArray(1 << 20, 'c')));
}

// Each place a position hides, built, with the bytes the scan must leave.
struct Case {
    const char* name;
    std::function<QByteArray()> build;
    // Receives the built input and returns the whole file as it should become, so it can find
    // offsets by searching. Returning the input unchanged says that the scan must find nothing.
    std::function<QByteArray(const QByteArray&)> expected;
};

QByteArray locationInUserData()
{
    // The location text follows two 16-bit fields, the first being its length. The name box beside
    // it must survive, which shows that the location box alone is freed and not its parent.
    return movieWith(box("udta", box("\xA9xyz", iso::be16(std::uint32_t(kIso6709.size())) + iso::be16(0x15C7) + kIso6709) + box("\xA9nam", "kept")));
}

QByteArray quickTimeKeys()
{
    // Items refer to these keys by position, counted from 1, so the location is key 3.
    const QByteArray keys = fullBox("keys", 0, 0, be32(3) + box("mdta", "com.apple.quicktime.make")
                                                        + box("mdta", "com.apple.quicktime.model")
                                                        + box("mdta", "com.apple.quicktime.location.ISO6709"));
    auto item = [](std::uint32_t index, const QByteArray& value) -> QByteArray {
        // The item's index stands where a box has its type. The 24 bytes are the item's 8, the
        // "data" header's 8 and the two 32-bit fields before the value; the 18-byte position makes
        // an item of 42.
        return be32(std::uint32_t(value.size() + 24)) + be32(index) + box("data", be32(1) + be32(0) + value);
    };
    return movieWith(box("meta", handler("mdta") + keys + box("ilst", item(1, "Kavos") + item(2, "X1") + item(3, kIso6709))));
}

QByteArray freeformGps()
{
    // Nothing but the text of the "name" box tells that this item holds a position. The value is
    // zeroed while the item and its boxes stay.
    const QByteArray item = box("----", fullBox("mean", 0, 0, "com.apple.iTunes") + fullBox("name", 0, 0, "Camera GPS")
                                            + box("data", be32(1) + be32(0) + kIso6709));
    return movieWith(box("udta", fullBox("meta", 0, 0, handler("mdir") + box("ilst", item))));
}

// The payload of the third ilst item's "data" box after its type and locale.
qint64 valueOf(const QByteArray& bytes, const QByteArray& value)
{
    // The value must be present. Searching from the end finds the value itself, not the key or
    // name that stands earlier in the file.
    return bytes.lastIndexOf(value);
}

QByteArray nested(int depth)
{
    QByteArray inner = box("\xA9xyz", kIso6709);
    // Each pass adds one "udta" around the location box. With eight of them inside "moov" the box
    // is still reached, with nine it is not, and the file then stays as it is.
    for (int i = 0; i < depth; ++i) inner = box("udta", inner);
    return movieWith(inner);
}

// The names become test names, so each must be unique and made of letters, digits and underscores.
// Most cases keep the file's length; the trailing "mpvd" is cut off instead, which is possible
// because nothing follows it.
const Case kCases[] = {
    {"LocationBoxInUserData", locationInUserData,
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("\xA9xyz") - 4); }},
    {"ThirdKeyNamedIso6709SelectsItemThreeOnly", quickTimeKeys,
     [](const QByteArray& in) -> QByteArray { return withBytes(in, valueOf(in, kIso6709), QByteArray(kIso6709.size(), '\0')); }},
    {"FreeformItemNamedGps", freeformGps,
     [](const QByteArray& in) -> QByteArray { return withBytes(in, valueOf(in, kIso6709), QByteArray(kIso6709.size(), '\0')); }},
    {"LociAndXmpBoxesInTheMovie",
     []() -> QByteArray { return movieWith(box("udta", fullBox("loci", 0, 0, "place") + box("XMP_", "<x:xmpmeta/>"))); },
     [](const QByteArray& in) -> QByteArray { return freed(freed(in, in.indexOf("loci") - 4), in.indexOf("XMP_") - 4); }},
    {"XmpUuidAtTheTop",
     []() -> QByteArray { return ftyp() + box("uuid", kXmpUuid + "<x:xmpmeta/>") + box("mdat", "x"); },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("uuid") - 4); }},
    {"VendorUuidKeepsItselfButFreesItsLocatedChildren",
     []() -> QByteArray {
         // The child boxes start right after the 16-byte UUID. "CMT4" is freed, while "CMT1" and
         // the enclosing box keep their bytes.
         return ftyp() + box("moov", box("uuid", kCanonUuid + box("CMT4", "gps") + box("CMT1", "make")));
     },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("CMT4") - 4); }},
    {"XmlMetadataNamingALocation",
     []() -> QByteArray { return movieWith(box("meta", handler("mdta") + box("xml ", "<gps>52.5</gps>") + box("xml ", "<plain/>"))); },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("xml ") - 4); }},
    {"TrailingMpvdIsCut", []() -> QByteArray { return movieWith({}) + box("mpvd", QByteArray(100, 'p')); },
     [](const QByteArray& in) -> QByteArray { return in.left(in.indexOf("mpvd") - 4); }},
    {"MpvdFollowedByABoxIsFreed", []() -> QByteArray { return ftyp() + box("mpvd", QByteArray(100, 'p')) + box("mdat", "x"); },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("mpvd") - 4); }},
    {"GpsPayloadOfAFreeBoxIsBlanked", []() -> QByteArray { return ftyp() + box("free", "GPS 5251N01337E") + box("mdat", "x"); },
     [](const QByteArray& in) -> QByteArray { return withBytes(in, in.indexOf("GPS "), QByteArray(15, '\0')); }},
    {"FileStartingWithMdatIsScanned", []() -> QByteArray { return box("mdat", "x") + box("moov", box("udta", box("\xA9xyz", kIso6709))); },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("\xA9xyz") - 4); }},
    {"FileStartingWithUuidIsNot", []() -> QByteArray { return box("uuid", QByteArray(16, 'u')) + box("moov", box("udta", box("\xA9xyz", kIso6709))); },
     [](const QByteArray& in) -> QByteArray { return in; }},
    {"LargeAndOpenEndedSizes",
     []() -> QByteArray { return ftyp() + largeBox("moov", box("udta", box("\xA9xyz", kIso6709))) + openBox("mdat", "rest"); },
     [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("\xA9xyz") - 4); }},
    {"DepthEightIsVisited", []() -> QByteArray { return nested(8); }, [](const QByteArray& in) -> QByteArray { return freed(in, in.indexOf("\xA9xyz") - 4); }},
    {"DepthNineIsNot", []() -> QByteArray { return nested(9); }, [](const QByteArray& in) -> QByteArray { return in; }},
};

class IsoCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(IsoCaseTest, CleansWhatIsLocatedAndNothingElseAndASecondScanFindsNothing)
{
    const QByteArray input = GetParam().build();
    const QByteArray expected = GetParam().expected(input);
    const std::optional<crypto::MediaLocationEdits> edits = scan(input);
    // A file with nothing to remove must give no edits at all, not an empty set of them.
    EXPECT_EQ(bool(edits), expected != input);
    const QByteArray output = cleaned(input);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(output.toHex(), expected.toHex());
    EXPECT_FALSE(scan(output));
    // The in-memory road of pictures gives the same bytes.
    EXPECT_EQ(media::withoutIsoLocation(input).value_or(input), expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, IsoCaseTest, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

// A little-endian TIFF with a GPS directory of a latitude (three rationals out of line) and an orientation.
QByteArray gpsTiff()
{
    TiffBuilder tiff;
    // The GPS pointer, and the latitude in the next directory, are written as 0 at first, because
    // the offsets they need are known only once the later parts have been added.
    const std::uint32_t first = tiff.directory({{0x0112, 3, 1, 1}, {0x8825, 4, 1, 0}});
    const std::uint32_t gps = tiff.directory({{1, 2, 2, 'N'}, {2, 5, 3, 0}});
    // Degrees, minutes and seconds as numerator and denominator pairs: 52/1, 30/1 and 58/1. At 24
    // bytes they do not fit an entry's value field and so stand apart from it.
    const std::uint32_t value = tiff.data(TiffBuilder::le32(52) + TiffBuilder::le32(1) + TiffBuilder::le32(30)
                                          + TiffBuilder::le32(1) + TiffBuilder::le32(58) + TiffBuilder::le32(1));
    // Fills in the two offsets left at 0: entry 1 of the first directory points to the GPS
    // directory, whose entry 1 points to the rationals.
    tiff.put32(TiffBuilder::valueField(first, 1), gps);
    tiff.put32(TiffBuilder::valueField(gps, 1), value);
    return tiff.bytes();
}

// A HEIC-shaped file: an Exif item (HEIF's 4-byte header offset, "Exif" NUL NUL, the TIFF) and an XMP mime
// item, both in the "mdat" after the "meta".
struct Heic {
    QByteArray bytes;
    // Offsets count from the start of the file and cover the item's whole data, including the Exif
    // item's 4-byte prefix.
    qint64 exifAt;
    qint64 exifLength;
    qint64 xmpAt;
    qint64 xmpLength;
};

Heic heic(const QByteArray& exifItem, const QByteArray& xmp)
{
    auto build = [&](std::uint32_t dataAt) -> QByteArray {
        const QByteArray info = fullBox("iinf", 0, 0, be16(2) + infe(1, "Exif", "") + infe(2, "mime", "XMP", "application/rdf+xml"));
        // Both extents are absolute file offsets, with the XMP directly behind the Exif item, the
        // same order in which "mdat" joins them.
        const QByteArray locations = iloc({{1, {{dataAt, std::uint32_t(exifItem.size())}}},
                                           {2, {{dataAt + std::uint32_t(exifItem.size()), std::uint32_t(xmp.size())}}}});
        return ftyp("heic") + fullBox("meta", 0, 0, handler("pict") + info + locations) + box("mdat", exifItem + xmp);
    };
    // A first build with offset 0 measures the file. The location fields have a fixed width, so
    // the second build, with the true offset, has the same size and the items stand where it says.
    const qint64 dataAt = build(0).size() - exifItem.size() - xmp.size();
    return {build(std::uint32_t(dataAt)), dataAt, exifItem.size(), dataAt + exifItem.size(), xmp.size()};
}

TEST(IsoHeif, TheExifItemLosesItsGpsInPlaceAndTheXmpItemBecomesSpaces)
{
    // The prefix counts from its own end: 6 skips "Exif" and two NULs, so the TIFF starts at byte
    // 10 of the item.
    const QByteArray exif = be32(6) + QByteArray("Exif\0\0", 6) + gpsTiff();
    const QByteArray xmp = "<x:xmpmeta><exif:GPSLatitude>52,30.978N</exif:GPSLatitude></x:xmpmeta>";
    const Heic file = heic(exif, xmp);
    QByteArray erased = exif;
    // The expected item is made with the Exif eraser itself, so this test is about finding the
    // item and writing back at the right place, not about how the directory is erased.
    ASSERT_TRUE(media::eraseGpsInExif(erased, 4, erased.size()));
    QByteArray expected = withBytes(file.bytes, file.exifAt, erased);
    // Spaces of the same length keep every item offset in the "meta" box valid.
    expected = withBytes(expected, file.xmpAt, QByteArray(xmp.size(), ' '));
    const std::optional<QByteArray> output = media::withoutIsoLocation(file.bytes);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->toHex(), expected.toHex());
    EXPECT_FALSE(scan(*output));
    // The picture road of the still-image cleaner takes HEIF by its "ftyp".
    EXPECT_EQ(media::withoutChatImageLocation(file.bytes), output);
}

TEST(IsoHeif, ALargeExifItemBecomesZeros)
{
    // Two MiB of filler follow a TIFF that could be read. At this size the item is blanked as a
    // whole, orientation included, instead of having its GPS directory erased.
    const QByteArray exif = be32(6) + QByteArray("Exif\0\0", 6) + gpsTiff() + QByteArray(2 << 20, 'e');
    const Heic file = heic(exif, "<x:xmpmeta/>");
    const QByteArray output = cleaned(file.bytes);
    EXPECT_EQ(output.mid(file.exifAt, file.exifLength), QByteArray(exif.size(), '\0'));
    EXPECT_EQ(output.mid(file.xmpAt, file.xmpLength), QByteArray(file.xmpLength, ' '));
}

TEST(IsoHeif, AnExifItemWithoutTiffIsZeroedAndOneWithoutGpsStays)
{
    // An item in which no TIFF is found cannot be shown to be free of a position, so all of it is
    // zeroed.
    const Heic noTiff = heic(QByteArray("not exif at all"), "x");
    EXPECT_EQ(cleaned(noTiff.bytes).mid(noTiff.exifAt, noTiff.exifLength), QByteArray(noTiff.exifLength, '\0'));
    TiffBuilder plain;
    plain.directory({{0x0112, 3, 1, 1}});
    // A prefix of 0 puts the TIFF right after the four bytes. Its one entry is the orientation, so
    // the item must keep every byte.
    const Heic clean = heic(be32(0) + plain.bytes(), "y");
    EXPECT_EQ(cleaned(clean.bytes).mid(clean.exifAt, clean.exifLength), clean.bytes.mid(clean.exifAt, clean.exifLength));
}

TEST(IsoTracks, TimedMetadataSamplesBecomeZeros)
{
    for (const char* format : {"gpmd", "camm"}) {
        const TrackFile file = trackFile("meta", stsd(format), {"GPS5 52.5163 13.3777", "GPS5 52.5164 13.3778"});
        QByteArray expected = file.bytes;
        // Two samples of 20 bytes lie side by side, so one run of 40 zeros covers both.
        expected.replace(file.samples.front(), 40, QByteArray(40, '\0'));
        EXPECT_EQ(cleaned(file.bytes).toHex(), expected.toHex()) << format;
    }
    // A "mebx" track is metadata only when its description names a location.
    const TrackFile named = trackFile("vide", stsd("mebx", "com.apple.quicktime.location.ISO6709"), {"+52.5163+013.3777/"});
    // The video handler does not protect this track: the key in its sample description decides,
    // and all 18 bytes of the sample go.
    EXPECT_EQ(cleaned(named.bytes).mid(named.samples.front(), 18), QByteArray(18, '\0'));
    const TrackFile other = trackFile("vide", stsd("mebx", "com.apple.quicktime.detected-face"), {"face"});
    EXPECT_FALSE(scan(other.bytes));
    // Other formats under a "meta" handler are metadata too; video samples are not.
    const TrackFile metaHandler = trackFile("meta", stsd("abcd"), {"anything"});
    // The format is unknown here, so the handler alone marks the track; "anything" is 8 bytes
    // long.
    EXPECT_EQ(cleaned(metaHandler.bytes).mid(metaHandler.samples.front(), 8), QByteArray(8, '\0'));
    EXPECT_FALSE(scan(trackFile("vide", stsd("avc1"), {"frame"}).bytes));
}

TEST(IsoTracks, SubtitlesThatPrintCoordinatesAreBlankedWholeAndOthersStay)
{
    // One cue with coordinates condemns the whole track, so "Berlin" is blanked too. The last
    // sample is a single byte, too short for a length field, and must stay untouched.
    const std::vector<QByteArray> printing = {tx3g("Berlin"), tx3g("52.5163 N 13.3777 E"), QByteArray("\0", 1)};
    for (const char* handlerCode : {"text", "sbtl", "subt"}) {
        const TrackFile file = trackFile(handlerCode, stsd("tx3g"), printing);
        QByteArray expected = file.bytes;
        // The 2 skips the length field, which is kept; the texts behind it, of 6 and 19 bytes,
        // become spaces.
        expected.replace(file.samples[0] + 2, 6, QByteArray(6, ' '));
        expected.replace(file.samples[1] + 2, 19, QByteArray(19, ' '));
        EXPECT_EQ(cleaned(file.bytes).toHex(), expected.toHex()) << handlerCode;
    }
    const TrackFile threeDecimals = trackFile("text", stsd("text"), {tx3g("52.516 N 13.377 E"), tx3g("Berlin")});
    EXPECT_FALSE(scan(threeDecimals.bytes));
    // A sample's declared text length is kept to the sample.
    const TrackFile longer = trackFile("sbtl", stsd("tx3g"), {be16(400) + "52.5163 13.3777"});
    // The text claims 400 bytes but the sample has 15 after its length field. Just those are
    // blanked, and nothing past the sample's end is touched.
    EXPECT_EQ(cleaned(longer.bytes).mid(longer.samples.front(), 17), be16(400) + QByteArray(15, ' '));
}

TEST(IsoTracks, ChunksFollowTheSampleToChunkRuns)
{
    // Four samples in three chunks: two, one, one; the second and third chunks come before the first.
    const QByteArray data = "CCCCDDDD" "AAAABBBB" "EEEE";
    const std::uint32_t dataAt = std::uint32_t(ftyp().size() + 8);
    // Chunk 1 holds two samples, and the run starting at chunk 2 gives one to each later chunk.
    // The samples thus stand at +8, +12, +0 and +4 from the data's start, 16 bytes in all; "EEEE"
    // belongs to no sample and stays.
    const QByteArray table = stsd("gpmd") + stsz({4, 4, 4, 4}) + stco({dataAt + 8, dataAt, dataAt + 4})
                             + stsc({{1, 2}, {2, 1}});
    const QByteArray input = ftyp() + box("mdat", data + "keep") + box("moov", trak("meta", table));
    const QByteArray output = cleaned(input);
    EXPECT_EQ(output.mid(dataAt, 24), QByteArray(16, '\0') + "EEEEkeep");
    // Offsets outside the file hand nothing on.
    const QByteArray outside = ftyp() + box("moov", trak("meta", stsd("gpmd") + stsz({4}) + stco({0xFFFFFFF0u}) + stsc({{1, 1}})));
    EXPECT_FALSE(scan(outside));
}

TEST(IsoTracks, TablesOfSampleSizesUpToTheirLimit)
{
    const std::uint32_t dataAt = std::uint32_t(ftyp().size() + 8);
    auto file = [&](std::uint32_t count) -> QByteArray {
        // One common size needs no entry per sample, so the file stays small however many samples
        // it declares.
        return ftyp() + box("mdat", QByteArray(64, 'g'))
               + box("moov", trak("meta", stsd("gpmd") + stszCommon(1, count) + stco({dataAt}) + stsc({{1, 64}})));
    };
    // 64 of a table's 4,194,304 samples in the one chunk: read and blanked.
    EXPECT_EQ(cleaned(file(std::uint32_t(media::isoMaxTableEntries))).mid(dataAt, 64), QByteArray(64, '\0'));
    // One entry more: the table is not read, and its track is skipped.
    EXPECT_FALSE(scan(file(std::uint32_t(media::isoMaxTableEntries + 1))));
}

TEST(IsoLimits, PassingTheStepLimitEndsTheScanWithTheEditsFoundSoFar)
{
    // Each track counts 4,194,304 steps for its sample sizes and then lacks its chunk offsets: nine pass the limit.
    QByteArray tracks;
    // Nine tables come to 37,748,736 steps. Without chunk offsets the tracks yield no edits of
    // their own, so the edits checked below come from the boxes around them.
    for (int i = 0; i < 9; ++i) tracks += trak("meta", stsd("gpmd") + stszCommon(1, std::uint32_t(media::isoMaxTableEntries)) + stsc({{1, 1}}));
    const QByteArray before = box("udta", box("\xA9xyz", kIso6709));
    const QByteArray after = box("udta", box("loci", kIso6709));
    const QByteArray input = ftyp() + box("moov", before + tracks + after);
    media::IsoScanCost cost;
    const std::optional<crypto::MediaLocationEdits> edits = scan(input, &cost);
    ASSERT_TRUE(edits);
    // The count stops exactly at the limit and does not run past it.
    EXPECT_EQ(cost.steps, media::isoMaxSteps);
    const QByteArray output = appliedInChunks(input, *edits, 4096);
    // The location box before the tracks was reached and freed; the one after them was not, and
    // keeps its type.
    EXPECT_EQ(output.indexOf("\xA9xyz"), -1);
    EXPECT_NE(output.indexOf("loci"), -1);
}

TEST(IsoLimits, AMovieOfMoreTracksThanAnyVideoIsRefusedAndOneAtTheBoundIsCleaned)
{
    const auto movieOf = [](qint64 count) -> QByteArray {
        QByteArray tracks;
        // The sample tables hold nothing but a description, so the number of tracks is what is
        // tested and not the step or byte limits.
        for (qint64 i = 0; i < count; ++i) tracks += trak("vide", stsd("avc1"));
        return ftyp() + box("moov", tracks + box("udta", box("\xA9xyz", kIso6709)));
    };
    const QByteArray bound = movieOf(media::isoMaxTracks);
    const std::optional<crypto::MediaLocationEdits> edits = scan(bound);
    ASSERT_TRUE(edits);
    EXPECT_EQ(appliedInChunks(bound, *edits, 4096).indexOf(kIso6709), -1);
    // Too many tracks raise an error, unlike the step limit, which returns the edits found up to
    // then.
    try {
        (void)scan(movieOf(media::isoMaxTracks + 1));
        ADD_FAILURE() << "a movie past the bound is refused";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), "Video has too many tracks to remove its location");
    }
}

TEST(IsoLimits, BytesReadNeverPassTheBudget)
{
    // Twenty subtitle tracks over the same 4 MiB of text without coordinates: each reads it again.
    const qint64 samples = 64;
    // With its 2-byte length each sample is 65,536 bytes, so 64 of them make the 4 MiB. Twenty
    // tracks would read 80 MiB if nothing stopped them.
    const QByteArray sample = tx3g(QByteArray(65534, 'w'));
    const std::uint32_t dataAt = std::uint32_t(ftyp().size() + 8);
    QByteArray data;
    for (qint64 i = 0; i < samples; ++i) data += sample;
    const QByteArray table = stsd("tx3g") + stszCommon(std::uint32_t(sample.size()), samples) + stco({dataAt}) + stsc({{1, samples}});
    QByteArray tracks;
    for (int i = 0; i < 20; ++i) tracks += trak("text", table);
    const QByteArray input = ftyp() + box("mdat", data) + box("moov", tracks + box("udta", box("\xA9xyz", kIso6709)));
    media::IsoScanCost cost;
    // The location box stands behind the tracks, and the budget is spent before the scan gets
    // there, so no edits come back.
    EXPECT_FALSE(scan(input, &cost));
    EXPECT_LE(cost.bytesRead, input.size() + media::isoReadAllowance);
    // Ending within two samples of the budget shows that the budget stopped the reading and not
    // some earlier condition.
    EXPECT_GT(cost.bytesRead, input.size() + media::isoReadAllowance - 2 * sample.size());
}

TEST(IsoLimits, IlocFieldsOfEverySizeAndABadOneKeepTheItemsBefore)
{
    const QByteArray exif = be32(6) + QByteArray("Exif\0\0", 6) + gpsTiff();
    const QByteArray xmp = "<x:xmpmeta/>";
    for (const int size : {2, 4, 8}) {
        auto field = [size](std::uint64_t v) -> QByteArray { return size == 2 ? be16(std::uint32_t(v)) : size == 4 ? be32(std::uint32_t(v)) : be64(v); };
        auto build = [&](std::uint64_t dataAt, bool badSecond) -> QByteArray {
            // Four bits each for the widths of offset, length and base offset, with the last four
            // left 0: a size of 4 gives 0x4440.
            const std::uint32_t sizes = (std::uint32_t(size) << 12) | (std::uint32_t(size) << 8) | (std::uint32_t(size) << 4);
            QByteArray payload = be16(sizes) + be32(2);
            // In this version the item count and ids take 32 bits. Each item then has its
            // construction method, a reference index, the base offset, the number of extents and
            // the one extent's offset and length.
            payload += be32(1) + be16(0) + be16(0) + field(0) + be16(1) + field(dataAt) + field(exif.size());
            payload += be32(2) + be16(badSecond ? 3 : 0) + be16(0) + field(0) + be16(1) + field(dataAt + exif.size()) + field(xmp.size());
            const QByteArray info = fullBox("iinf", 0, 0, be16(2) + infe(1, "Exif", "") + infe(2, "mime", "XMP", "application/rdf+xml"));
            return ftyp("heic") + fullBox("meta", 0, 0, info + fullBox("iloc", 2, 0, payload)) + box("mdat", exif + xmp);
        };
        // Measured with offset 0 as in heic(): the fields' width depends on the size under test
        // and not on the value, so the real build has the same layout.
        const qint64 dataAt = build(0, false).size() - exif.size() - xmp.size();
        const QByteArray output = cleaned(build(std::uint64_t(dataAt), false));
        EXPECT_EQ(output.mid(dataAt + exif.size(), xmp.size()), QByteArray(xmp.size(), ' ')) << size;
        EXPECT_NE(output.mid(dataAt, exif.size()), exif) << size;
        // Construction method 3 is not one the scanner places: that item goes, the first stays cleaned.
        const QByteArray partly = cleaned(build(std::uint64_t(dataAt), true));
        // The XMP must be byte for byte what it was, while the Exif item listed before it has
        // still lost its GPS.
        EXPECT_EQ(partly.mid(dataAt + exif.size(), xmp.size()), xmp) << size;
        EXPECT_NE(partly.mid(dataAt, exif.size()), exif) << size;
    }
    // An offset size of 3 bytes: nothing is parsed, nothing changes.
    const QByteArray odd = ftyp("heic") + fullBox("meta", 0, 0, fullBox("iinf", 0, 0, be16(1) + infe(1, "Exif", ""))
                                                               + fullBox("iloc", 0, 0, be16(0x3400) + be16(1) + be16(1) + be16(0) + be16(1) + be32(0) + be32(4)));
    EXPECT_FALSE(scan(odd));
}

TEST(IsoLimits, HugeSizesAndOffsetsNeverWrap)
{
    // A 64-bit box size far beyond the file, a chunk offset near 2^32 and a co64 offset at 2^63.
    const QByteArray huge = ftyp() + be32(1) + type("moov") + be64(0x7FFFFFFFFFFFFFF0ull) + box("udta", box("\xA9xyz", kIso6709));
    EXPECT_EQ(cleaned(huge).indexOf("\xA9xyz"), -1);
    // An offset of 2^63 turns negative when read as signed, and the two sample sizes add up to
    // more than 32 bits hold. Neither may lead to an edit.
    const QByteArray co64 = ftyp() + box("moov", trak("meta", stsd("gpmd") + stsz({0xFFFFFFFFu, 0xFFFFFFFFu})
                                                             + fullBox("co64", 0, 0, be32(1) + be64(0x8000000000000000ull))
                                                             + stsc({{1, 2}})));
    EXPECT_FALSE(scan(co64));
}

// The committed videos and HEIC picture: where each was written is in tests/fixtures/media/make.sh.
const char* const kIsoFixtures[] = {"location.mp4", "location.mov", "keys.mov", "exif_keys.mov", "exif_userdata.mov",
                                    "xmp.mp4", "subtitles.mp4", "gps.heic"};

class IsoFixtureTest : public TempFolderTest, public ::testing::WithParamInterface<const char*> {
protected:
    WorkerPools workers;
    // The tags with a value that `exiftool -n -gps:all -xmp:all -Keys:all -UserData:all -ItemList:all` prints
    // (a QuickTime item whose value became zeros is still listed, empty); none without exiftool.
    static std::optional<QString> oracle(const QString& path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
        // No value means the tool is missing and the comparison is skipped; an empty string means
        // it ran and listed no tag with a value.
        if (tool.isEmpty()) return std::nullopt;
        QProcess process;
        process.start(tool, {QStringLiteral("-n"), QStringLiteral("-gps:all"), QStringLiteral("-xmp:all"), QStringLiteral("-Keys:all"),
                             QStringLiteral("-UserData:all"), QStringLiteral("-ItemList:all"), path});
        process.waitForFinished(-1);
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Everything after the first colon counts as the value, so values that contain colons stay
        // whole and a tag with nothing behind its colon is dropped.
        lines.removeIf([](const QString& line) { return line.section(u':', 1).trimmed().isEmpty(); });
        return lines.join(u'\n');
    }

    // The frames' checksums as ffmpeg decodes them; none without ffmpeg.
    static std::optional<QString> frames(const QString& path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (tool.isEmpty()) return std::nullopt;
        QProcess process;
        // Video streams alone are decoded, because the samples of subtitle and metadata tracks are
        // meant to change.
        process.start(tool, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                             QStringLiteral("0:v"), QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
        process.waitForFinished(-1);
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        // Header lines start with "#" and describe the stream, so just the lines for the frames
        // are compared.
        lines.removeIf([](const QString& line) { return line.startsWith(u'#'); });
        return lines.join(u'\n');
    }
};

TEST_P(IsoFixtureTest, OracleFindsNothingFramesStayAndEveryWriterAgrees)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray input = fixtureBytes(name);
    ASSERT_FALSE(input.isEmpty());
    const std::optional<crypto::MediaLocationEdits> edits = scan(input);
    ASSERT_TRUE(edits);
    // No new length: these files are edited in place and not cut at the end.
    EXPECT_FALSE(edits->newLength());
    const QByteArray output = appliedInChunks(input, *edits, 262144);
    EXPECT_EQ(output.size(), input.size());
    // With pieces of 7 bytes, edits longer than that are split across pieces, and the result must
    // be the same as with large ones.
    EXPECT_EQ(appliedInChunks(input, *edits, 7), output);
    EXPECT_FALSE(scan(output));

    const QString source = writeBytes(file(name), input);
    const QString copy = file(QStringLiteral("copy-") + name);
    if (const std::optional<QString> before = oracle(source)) {
        // For this fixture the tool need not list a position beforehand, but it must list none
        // afterwards, like the others.
        if (name != QStringLiteral("subtitles.mp4")) {
            EXPECT_FALSE(before->isEmpty()) << "the fixture carries a position";
        }
        EXPECT_EQ(oracle(writeBytes(copy, output)), QString());
    }
    if (!name.endsWith(QStringLiteral(".heic"))) {
        if (const std::optional<QString> before = frames(source)) {
            EXPECT_FALSE(before->isEmpty());
            // Equal checksums before and after show that no edit landed in the picture data.
            EXPECT_EQ(frames(writeBytes(copy, output)), before);
        }
    }

    // A small video is cleaned by edits too, never in memory.
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::optional<crypto::MediaLocationPlan> plan = media::mediaLocationPlan(in);
    ASSERT_TRUE(plan && plan->edits);
    // Closed here because the file is read again by the writers below and finally rewritten in
    // place.
    in.close();
    ASSERT_TRUE(media::writeMediaWithoutLocation(source, copy));
    EXPECT_EQ(fileBytes(copy), output);
    // The cipher takes the planning function and applies its edits while encrypting, so decrypting
    // the sealed file must give the cleaned bytes and not the source's.
    const crypto::MediaFileCipher cipher(workers, media::mediaLocationPlan);
    const crypto::EncryptedFileDraft draft = runSync(cipher.encryptFile(QStringLiteral("video"), source, file(QStringLiteral("sealed"))));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, file(QStringLiteral("opened"))));
    EXPECT_EQ(fileBytes(file(QStringLiteral("opened"))), output);
    // Last of the writers, since it changes the source that the others read. A second call finds
    // nothing to remove and says so by returning false.
    ASSERT_TRUE(media::removeMediaLocationInPlace(source));
    EXPECT_EQ(fileBytes(source), output);
    EXPECT_FALSE(media::removeMediaLocationInPlace(source));
}

INSTANTIATE_TEST_SUITE_P(Videos, IsoFixtureTest, ::testing::ValuesIn(kIsoFixtures), [](const auto& info) {
    QString name = QString::fromLatin1(info.param);
    // Test names may not contain points, so "location.mp4" becomes "location_mp4".
    name.replace(u'.', u'_');
    return name.toStdString();
});

} // namespace
} // namespace kavo::test
