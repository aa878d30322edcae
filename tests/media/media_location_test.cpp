// The location plan and its edits: the merge, chunked application, the two roads of the plan and their
// limits, in-place removal, location-free copies, and the cipher streaming a plan.
#include "base/errors.h"
#include "crypto/media_file_cipher.h"
#include "tests/media/location_fixtures.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using crypto::MediaEdit;
using crypto::MediaLocationEdits;

// Checks how edits that remove a position are merged, applied to a stream in chunks, planned for a
// whole file, and carried out in place, in a copy or inside the cipher. Small helpers build fills
// and replacements and reduce an edit list to comparable spans, so the first tests need no media
// at all. The later tests write fixtures into a temporary folder, pad some of them around the
// in-memory limit, and compare one road with another or with the fixture's pixels. Edits keep a
// cursor while they are applied, so the tests hand over chunks in file order.
MediaEdit fill(qint64 offset, qint64 length, char value = 0)
{
    return MediaEdit{offset, length, std::nullopt, value};
}

// The length is taken from the bytes, so a replacement made here always fits its range. A mismatch
// has to be built by hand, as the refusal test does.
MediaEdit replace(qint64 offset, const QByteArray& bytes)
{
    return MediaEdit{offset, bytes.size(), bytes, 0};
}

// The fill value and the replacement bytes are left out, so a comparison of spans covers only
// place, length and kind.
struct Span {
    qint64 offset;
    qint64 length;
    bool replacement;
    friend bool operator==(const Span&, const Span&) = default;
};

// The order of the edits is kept, so comparing the result also checks how they were sorted.
std::vector<Span> spans(const MediaLocationEdits& edits)
{
    std::vector<Span> out;
    for (const MediaEdit& e : edits.edits()) out.push_back({e.offset, e.length, e.replacement.has_value()});
    return out;
}

TEST(MediaLocationEdits, MergeTable)
{
    struct Case {
        const char* what;
        std::vector<MediaEdit> edits;
        std::vector<Span> merged;
    };
    // Inputs are partly out of order to show the sorting. Fills at 15 to 29 and 10 to 19 overlap
    // and become one of length 20 at offset 10. Fills join only when they write the same byte, so
    // 0 and 0x20 stay apart even though they touch. The two replacements at offset 10 end at 12
    // and 16, so the shorter one comes first.
    const Case cases[] = {
        {"overlapping zero fills join", {fill(15, 15), fill(10, 10)}, {{10, 20, false}}},
        {"touching zero fills join", {fill(10, 10), fill(20, 5)}, {{10, 15, false}}},
        {"fills of 0 and 0x20 stay apart", {fill(10, 10), fill(20, 5, 0x20)}, {{10, 10, false}, {20, 5, false}}},
        {"a fill inside another is swallowed", {fill(10, 20), fill(12, 3)}, {{10, 20, false}}},
        {"replacements at one offset stay two, by end",
         {replace(10, "abcdef"), replace(10, "xy")},
         {{10, 2, true}, {10, 6, true}}},
        {"a fill beside a replacement stays", {fill(0, 10), replace(10, "zz")}, {{0, 10, false}, {10, 2, true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(spans(MediaLocationEdits(c.edits)), c.merged) << c.what;
}

TEST(MediaLocationEdits, ReplacementsOfAnotherLengthAndNegativeOffsetsAreRefused)
{
    // A replacement must bring exactly as many bytes as it covers: two bytes for a length of four
    // are refused, and already in the constructor.
    EXPECT_THROW(MediaLocationEdits({MediaEdit{0, 4, QByteArray("ab"), 0}}), ArgumentError);
    EXPECT_THROW(MediaLocationEdits({fill(-1, 4)}), ArgumentError);
    // An edit that covers nothing is refused as well.
    EXPECT_THROW(MediaLocationEdits({fill(0, 0)}), ArgumentError);
}

TEST(MediaLocationEdits, TheLaterOfTwoOverlappingReplacementsWins)
{
    // AAAA covers offsets 2 to 5 and BB covers 4 to 5, so the two shared bytes come from BB, which
    // starts later.
    MediaLocationEdits edits({replace(2, "AAAA"), replace(4, "BB")});
    QByteArray chunk(10, '.');
    edits.applyTo(chunk, 0);
    EXPECT_EQ(chunk, QByteArray("..AABB...."));
}

TEST(MediaLocationEdits, AChunkStartingInsideAReplacementGetsTheMatchingBytes)
{
    MediaLocationEdits edits({replace(10, "0123456789")});
    QByteArray chunk(4, '.');
    // The second argument is the file offset of the chunk's first byte. Offset 14 lies four bytes
    // into the replacement at 10, so the chunk receives its bytes 4 to 7.
    edits.applyTo(chunk, 14);
    EXPECT_EQ(chunk, QByteArray("4567"));
}

TEST(MediaLocationEdits, CipherSizedChunksWriteEveryEditOnceAndTheCursorOnlyAdvances)
{
    const qint64 chunk = 262144;
    QByteArray file(3 * chunk, '.');
    const QByteArray across(20, 'R');
    // The replacement starts ten bytes before the first chunk boundary and is twenty long, so ten
    // bytes fall into each neighbouring chunk. The last fill begins one byte inside the third
    // chunk.
    MediaLocationEdits edits({fill(5, 10, 'a'), replace(chunk - 10, across), fill(2 * chunk + 1, 3, 'c')});
    QByteArray streamed;
    std::size_t cursor = 0;
    for (qint64 at = 0; at < file.size(); at += chunk) {
        QByteArray piece = file.mid(at, chunk);
        edits.applyTo(piece, at);
        // The cursor may stand still for an edit that reaches into the next chunk, but it must not
        // go back.
        EXPECT_GE(edits.cursor(), cursor);
        cursor = edits.cursor();
        streamed += piece;
    }
    // The expected bytes are written into the whole file at once, independent of any chunking.
    QByteArray expected = file;
    expected.replace(5, 10, QByteArray(10, 'a'));
    expected.replace(chunk - 10, 20, across);
    expected.replace(2 * chunk + 1, 3, QByteArray(3, 'c'));
    EXPECT_EQ(streamed, expected);
}

class MediaLocationTest : public TempFolderTest {
protected:
    WorkerPools workers;
    // The fixture followed by zeros up to the length: a picture with a long tail after its end.
    QString padded(const QString& fixture, qint64 length)
    {
        QByteArray bytes = fixtureBytes(fixture);
        // The length has to be at least the fixture's own size, or the count of zeros would be
        // negative.
        bytes.append(QByteArray(length - bytes.size(), '\0'));
        return writeBytes(file(QStringLiteral("padded-") + fixture), bytes);
    }

    std::optional<crypto::MediaLocationPlan> planOf(const QString& path)
    {
        QFile in(path);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns one,
        // so a failed open is only recorded here.
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return media::mediaLocationPlan(in);
    }
};

TEST_F(MediaLocationTest, StillImagesUpTo64MiBAreCleanedInMemoryAndLongerOnesByEdits)
{
    for (const char* name : {"gps_first.jpg", "exif.png", "exif_xmp.webp"}) {
        const QString fixture = QString::fromLatin1(name);
        // The limit itself still belongs to the in-memory road, which yields pieces. One byte more
        // yields edits.
        const QString limit = padded(fixture, media::maxInMemoryStillImage);
        const std::optional<crypto::MediaLocationPlan> atLimit = planOf(limit);
        ASSERT_TRUE(atLimit) << name;
        EXPECT_TRUE(atLimit->pieces) << name;
        QFile::remove(limit);

        const QString longer = padded(fixture, media::maxInMemoryStillImage + 1);
        const std::optional<crypto::MediaLocationPlan> beyond = planOf(longer);
        ASSERT_TRUE(beyond && beyond->edits) << name;
        // The zeros after the end of the picture are cut off, so the new length is that of the
        // bare fixture.
        EXPECT_EQ(*beyond->edits->newLength(), fixtureBytes(fixture).size()) << name;
        // Cleaned in place, the long file is the picture without its position.
        ASSERT_TRUE(media::removeMediaLocationInPlace(longer)) << name;
        const QByteArray cleaned = fileBytes(longer);
        // The position is overwritten and not cut out, so the cleaned file is exactly as long as
        // the fixture.
        EXPECT_EQ(cleaned.size(), fixtureBytes(fixture).size()) << name;
        EXPECT_TRUE(nothingLeft(cleaned)) << name;
        EXPECT_EQ(pixelsOf(cleaned), pixelsOf(fixtureBytes(fixture))) << name;
        if (const std::optional<QString> oracle = exiftoolLocation(longer)) {
            EXPECT_EQ(*oracle, QString()) << name;
        }
        QFile::remove(longer);
    }
}

TEST_F(MediaLocationTest, ANewLengthCutsTheCopyAndTheFileInPlaceAndEditsBeyondItAreNotWritten)
{
    const QByteArray input = fixtureBytes(QStringLiteral("trailing.jpg"));
    media::MemoryMediaSource source(input);
    const MediaLocationEdits edits = *media::mediaSourceLocationEdits(source);
    // The last ten bytes of this fixture are dropped by the new length.
    ASSERT_EQ(*edits.newLength(), input.size() - 10);
    // Past the limit nothing is written, so the file road and the in-place road agree on every byte.
    const QString big = padded(QStringLiteral("trailing.jpg"), media::maxInMemoryStillImage + 1);
    const QString copy = file(QStringLiteral("copy.jpg"));
    // The copy has to be written first, because the removal in place changes the file it is read
    // from.
    ASSERT_TRUE(media::writeMediaWithoutLocation(big, copy));
    ASSERT_TRUE(media::removeMediaLocationInPlace(big));
    EXPECT_EQ(fileBytes(copy), fileBytes(big));
    // These edits were planned from the unpadded fixture. Equal bytes show that the long tail
    // changes nothing in the result.
    EXPECT_EQ(fileBytes(copy), appliedInChunks(input, edits, 262144));
}

TEST_F(MediaLocationTest, AFileWithoutLocationHasNoPlanAndStaysAsItIs)
{
    const QString plain = writeBytes(file(QStringLiteral("plain.jpg")), fixtureBytes(QStringLiteral("plain.jpg")));
    EXPECT_FALSE(planOf(plain));
    // False means that there was nothing to remove, and the file is not touched.
    EXPECT_FALSE(media::removeMediaLocationInPlace(plain));
    EXPECT_EQ(fileBytes(plain), fixtureBytes(QStringLiteral("plain.jpg")));
    const QString folder = file(QStringLiteral("copies"));
    QDir().mkpath(folder);
    EXPECT_FALSE(runSync(media::mediaWithoutLocation(workers, plain, folder)));
    // Nothing may be left behind in the folder when no copy is needed.
    EXPECT_TRUE(QDir(folder).isEmpty());
    // Files of no known picture format have no plan either.
    EXPECT_FALSE(planOf(writeBytes(file(QStringLiteral("notes.txt")), "just some text")));
}

TEST_F(MediaLocationTest, ALocationFreeCopyLandsInsideTheFolder)
{
    const QString source = writeBytes(file(QStringLiteral("photo.jpg")), fixtureBytes(QStringLiteral("gps_first.jpg")));
    const QString folder = file(QStringLiteral("copies"));
    QDir().mkpath(folder);
    const std::optional<QString> copy = runSync(media::mediaWithoutLocation(workers, source, folder));
    ASSERT_TRUE(copy);
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(copy->endsWith(QStringLiteral(".media")));
    // The copy made through a file has to match the result of cleaning the same bytes in memory.
    EXPECT_EQ(fileBytes(*copy), *media::withoutChatImageLocation(fixtureBytes(QStringLiteral("gps_first.jpg"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(runSync(media::mediaLocationRemovedInPlace(workers, source)));
    // The second pass finds nothing left to remove and says so.
    EXPECT_FALSE(runSync(media::mediaLocationRemovedInPlace(workers, source)));
}

// A file that yields fewer bytes than its length, as one that shrinks while it is read.
class ShrinkingFile final : public QFile {
public:
    using QFile::QFile;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Reads end at byte 100 while the file still reports its full size. With pos() at 60 and a
        // request for 4096 bytes, the line below hands out 40.
        if (pos() >= 100) return 0;
        return QFile::readData(data, std::min<qint64>(maxSize, 100 - pos()));
    }
};

TEST_F(MediaLocationTest, ASourceThatShrinksWhileItIsReadFailsThePlan)
{
    ShrinkingFile in(writeBytes(file(QStringLiteral("photo.jpg")), fixtureBytes(QStringLiteral("gps_first.jpg"))));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The message is checked as well as the type, hence the explicit try. Without an exception,
    // ADD_FAILURE marks the test as failed.
    try {
        (void)media::mediaLocationPlan(in);
        ADD_FAILURE() << "the plan went through";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "Media source changed");
    }
}

TEST_F(MediaLocationTest, TheCipherWithThePlannerEncryptsTheCleanedPicture)
{
    const QString source = padded(QStringLiteral("exif.png"), media::maxInMemoryStillImage + 5);
    // The planner is part of the cipher, so the caller passes the original file and does no
    // cleaning of its own.
    const crypto::MediaFileCipher cipher(workers, media::mediaLocationPlan);
    const crypto::EncryptedFileDraft draft =
        runSync(cipher.encryptFile(QStringLiteral("image"), source, file(QStringLiteral("sealed"))));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, file(QStringLiteral("opened"))));
    const QByteArray opened = fileBytes(file(QStringLiteral("opened")));
    // The cut after the picture's end applies to the encrypted stream too, so the padding does not
    // come back.
    EXPECT_EQ(opened.size(), fixtureBytes(QStringLiteral("exif.png")).size());
    EXPECT_TRUE(nothingLeft(opened));
    // Documents go untouched.
    const crypto::EncryptedFileDraft document =
        runSync(cipher.encryptFile(QStringLiteral("file"), mediaFixture(QStringLiteral("gps_first.jpg")), file(QStringLiteral("doc"))));
    runSync(cipher.decryptFile(document.facts, document.encryptedPath, file(QStringLiteral("doc-opened"))));
    // This fixture has a position that would be removed from an image. The kind given to
    // encryptFile decides, and for "file" the bytes stay identical.
    EXPECT_EQ(fileBytes(file(QStringLiteral("doc-opened"))), fixtureBytes(QStringLiteral("gps_first.jpg")));
}

} // namespace
} // namespace kavo::test
