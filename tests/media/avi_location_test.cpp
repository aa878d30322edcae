// The AVI walk: what a player needs stays byte for byte, metadata becomes JUNK of zeros in place (so the
// index's offsets still hold), and files it does not know or that hold nothing are left alone.
#include "media/avi_location.h"
#include "media/media_location_source.h"
#include "tests/media/location_fixtures.h"
#include "tests/media/text_location_builders.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the walk over a file held in memory. An empty optional means there is nothing to change, so
// the tests read it as "leave the file alone"; a filled one is applied to the same bytes to get
// the output they check.
std::optional<crypto::MediaLocationEdits> aviEdits(const QByteArray& bytes)
{
    media::MemoryMediaSource source(bytes);
    return media::aviLocationEdits(source);
}

QByteArray aviOf(const QByteArray& headerChildren, const QByteArray& rest)
{
    const QByteArray stream = riffChunk("strh", QByteArray(56, '\x01')) + riffChunk("strf", QByteArray(40, '\x02'))
                              + riffChunk("strd", QByteArray("\x10\x20\x30", 3)) + riffChunk("strn", "main");
    // headerChildren lands inside hdrl, beside the stream headers, while rest follows at the top
    // level, so a test can place metadata at either depth.
    const QByteArray headers = riffList("hdrl", riffChunk("avih", QByteArray(56, '\x03')) + riffList("strl", stream)
                                                    + riffList("odml", riffChunk("dmlh", QByteArray(4, '\x04'))) + headerChildren);
    return riffChunk("RIFF", QByteArray("AVI ") + headers + rest);
}

QByteArray movie()
{
    // The "rec " list nests one chunk a level deeper than its neighbour, and idx1 follows movi as
    // it does in real files.
    return riffList("movi", riffChunk("00dc", "frame") + riffList("rec ", riffChunk("01wb", "sound")))
           + riffChunk("idx1", QByteArray(16, '\x05'));
}

TEST(AviLocation, APlainFileAndFilesOfOtherKindsAnswerNone)
{
    EXPECT_FALSE(aviEdits(aviOf({}, riffChunk("JUNK", QByteArray(10, '\0')) + movie())));
    // The INFO list here holds text that would count in an AVI; the WAVE form type alone makes the
    // answer none.
    EXPECT_FALSE(aviEdits(riffChunk("RIFF", QByteArray("WAVE") + riffChunk("LIST", QByteArray("INFOICMT\x04\0\0\0GPS!", 16)))));
    EXPECT_FALSE(aviEdits(QByteArray("RIFF")));
    EXPECT_FALSE(aviEdits({}));
}

TEST(AviLocation, MetadataBecomesJunkInPlaceAndWhatPlaysStays)
{
    const QByteArray info = riffList("INFO", riffChunk("ICMT", "GPS 48.8566, 2.3522"));
    const QByteArray input = aviOf(info, riffChunk("_PMX", "<x:xmpmeta/>") + movie());
    const std::optional<crypto::MediaLocationEdits> edits = aviEdits(input);
    ASSERT_TRUE(edits);
    EXPECT_FALSE(edits->newLength());
    const QByteArray output = appliedInChunks(input, *edits, 7);
    ASSERT_EQ(output.size(), input.size());
    EXPECT_FALSE(output.contains("48.8566"));
    EXPECT_FALSE(output.contains("xmpmeta"));
    EXPECT_FALSE(output.contains("INFO"));
    // One JUNK stands for the whole INFO list in hdrl and one for _PMX at the top level; the input
    // had none.
    EXPECT_EQ(output.count("JUNK"), 2);
    // Everything from the stream headers to the index is where it was.
    for (const char* kept : {"strh", "strf", "strd", "strn", "main", "odml", "dmlh", "movi", "00dc", "frame", "rec ", "sound", "idx1"})
        EXPECT_EQ(output.indexOf(kept), input.indexOf(kept)) << kept;
    EXPECT_TRUE(output.contains(QByteArray("\x10\x20\x30", 3))) << "the codec's own stream data stays";
    EXPECT_FALSE(aviEdits(output)) << "a second pass finds nothing";
}

TEST(AviLocation, AChunkRunningPastTheFileIsCleanedUpToItsEnd)
{
    QByteArray input = aviOf({}, movie() + riffList("INFO", riffChunk("ICMT", "Paris")));
    // The INFO list comes last, so the cut falls in or just after "Paris" and leaves at least
    // "Par", while the sizes stated in the headers still count the lost bytes.
    input.chop(2);
    const std::optional<crypto::MediaLocationEdits> edits = aviEdits(input);
    ASSERT_TRUE(edits);
    const QByteArray output = appliedInChunks(input, *edits, 5);
    EXPECT_FALSE(output.contains("Par"));
    EXPECT_TRUE(output.contains("frame"));
}

} // namespace
} // namespace kavo::test
