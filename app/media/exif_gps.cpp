// The GPS eraser: up to six directories of an EXIF block (the first, the thumbnail, EXIF sub-directories),
// or every page and sub-directory of a TIFF file, each once.
#include "media/exif_gps.h"

#include "media/embedded_picture.h"
#include "media/image_bytes.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <set>
#include <vector>

namespace kavo::media {
namespace {

// Bytes per value, indexed by the TIFF type number. A type of 0 or past the table has size 0,
// which makes its value's length 0.
constexpr std::array<qint64, 14> kTypeSizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
constexpr std::uint32_t kGpsPointer = 0x8825;
constexpr std::uint32_t kExifPointer = 0x8769;
constexpr std::uint32_t kSubDirectories = 0x014A;
constexpr std::uint32_t kThumbnailOffset = 0x0201;
constexpr std::uint32_t kThumbnailLength = 0x0202;
// Blocks of other metadata stored as a field's value: XMP, IPTC, Photoshop image resources.
constexpr std::array<std::uint32_t, 3> kMetadataBlocks = {0x02BC, 0x83BB, 0x8649};
constexpr std::size_t kMaxExifDirectories = 6;
constexpr std::size_t kMaxTiffDirectories = 4096;

// A view of the structure in the byte order of its header, with offsets counted from that header.
// It doesn't own the bytes, and u16, u32 and zero check no bounds: the caller tests the range
// first.
class Tiff {
public:
    Tiff(char* bytes, qint64 size, bool little) : bytes_(bytes), size_(size), little_(little) {}

    [[nodiscard]] qint64 size() const { return size_; }
    [[nodiscard]] std::uint32_t u16(qint64 at) const
    {
        return little_ ? byteAt(bytes_, at) | (byteAt(bytes_, at + 1) << 8) : bigEndian16(bytes_, at);
    }
    [[nodiscard]] std::uint32_t u32(qint64 at) const
    {
        return little_ ? littleEndian32(bytes_, at) : bigEndian32(bytes_, at);
    }
    // Sets the range to zeros; true when a byte changed.
    bool zero(qint64 from, qint64 count)
    {
        char* at = bytes_ + from;
        const bool changed = std::any_of(at, at + count, [](char c) { return c != 0; });
        std::memset(at, 0, static_cast<std::size_t>(count));
        return changed;
    }

    // Where the value of the entry lies (its own 4 bytes when they hold it) and how long it is; none when
    // it lies outside the structure.
    [[nodiscard]] std::optional<std::pair<qint64, qint64>> value(qint64 entry) const
    {
        // An entry is 12 bytes: tag at 0, type at 2, count at 4, value or its offset at 8. Type 5
        // with count 3 gives 8 × 3 = 24 bytes, which don't fit in the entry, so the last field is
        // an offset.
        const std::uint32_t type = u16(entry + 2);
        const qint64 typeSize = type < kTypeSizes.size() ? kTypeSizes[type] : 0;
        // At most 8 × (2^32 − 1): no overflow in 64 bits.
        const qint64 length = typeSize * static_cast<qint64>(u32(entry + 4));
        if (length <= 4) return std::pair<qint64, qint64>{entry + 8, length};
        const qint64 at = u32(entry + 8);
        // Offsets below 8 would fall in the header. An offset past the end makes size_ - at
        // negative, so the length test refuses it too.
        if (at >= 8 && length <= size_ - at) return std::pair<qint64, qint64>{at, length};
        return std::nullopt;
    }

    // Zeroes the GPS directory at g: its out-of-line values, entries, count and link.
    bool eraseDirectory(qint64 g)
    {
        if (g < 8 || g + 2 > size_) return false;
        const qint64 count = u16(g);
        // An erased directory has count 0, so a second pointer to it ends here.
        if (count == 0) return false;
        // The count may claim more entries than there is room for. With size 100 and g = 40, at
        // most (100 - 40 - 2) / 12 = 4 are read.
        const qint64 fitting = std::min(count, (size_ - g - 2) / 12);
        for (qint64 k = 0; k < fitting; ++k) {
            const qint64 entry = g + 2 + 12 * k;
            const std::optional<std::pair<qint64, qint64>> at = value(entry);
            // Values stored elsewhere go first, since the entries that tell where they lie are
            // wiped below.
            if (at && at->second > 4) zero(at->first, at->second);
        }
        // 2 bytes of count, 12 for each entry and 4 of link: 5 entries make 66 bytes, cut at the
        // end of the structure.
        zero(g, std::min(12 * count + 6, size_ - g));
        return true;
    }

private:
    char* bytes_;
    qint64 size_;
    bool little_;
};

// Walks the directories breadth first from a queue of offsets, erasing on the way and noting
// thumbnails for the end. Offsets are queued unchecked and tested when their turn comes.
GpsErasure eraseGpsNested(QByteArray& bytes, qint64 tiff, qint64 end, TiffWalk walk, int nesting)
{
    GpsErasure result;
    if (tiff < 0 || end > bytes.size() || end - tiff < 8) return result;
    const char* head = bytes.constData() + tiff;
    bool little = false;
    if (head[0] == 'I' && head[1] == 'I')
        little = true;
    else if (!(head[0] == 'M' && head[1] == 'M'))
        return result;
    Tiff structure(bytes.data() + tiff, end - tiff, little);
    if (structure.u16(2) != 42) return result;

    const bool wholeFile = walk == TiffWalk::tiffFile;
    const std::size_t cap = wholeFile ? kMaxTiffDirectories : kMaxExifDirectories;
    std::vector<qint64> queue{structure.u32(4)};
    std::set<qint64> visited;
    // The second test must precede the read of the count. Visited directories are refused, which
    // stops links that form a loop, and so are those whose entries don't all fit. A link of 0, the
    // end of a chain, fails the first test.
    const auto examinable = [&](qint64 directory) {
        return directory >= 8 && directory + 2 <= structure.size() && visited.count(directory) == 0
               && directory + 2 + 12 * qint64(structure.u16(directory)) <= structure.size();
    };
    std::vector<std::pair<qint64, qint64>> thumbnails;
    std::size_t i = 0;
    // The cap counts places in the queue, so a skipped offset uses one up as well.
    for (; i < queue.size() && i < cap; ++i) {
        const qint64 directory = queue[i];
        if (!examinable(directory)) continue;
        visited.insert(directory);
        const qint64 count = structure.u16(directory);
        const qint64 entriesEnd = directory + 2 + 12 * count;
        std::optional<qint64> thumbnailAt;
        std::optional<qint64> thumbnailLength;
        for (qint64 entry = directory + 2; entry < entriesEnd; entry += 12) {
            const std::uint32_t tag = structure.u16(entry);
            // The pointer entry itself stays and now leads to a directory with count 0.
            if (tag == kGpsPointer && structure.eraseDirectory(structure.u32(entry + 8))) result.erased = true;
            else if (tag == kExifPointer) queue.push_back(structure.u32(entry + 8));
            else if (tag == kThumbnailOffset) thumbnailAt = structure.u32(entry + 8);
            else if (tag == kThumbnailLength) thumbnailLength = structure.u32(entry + 8);
            else if (std::find(kMetadataBlocks.begin(), kMetadataBlocks.end(), tag) != kMetadataBlocks.end()) {
                const std::optional<std::pair<qint64, qint64>> at = structure.value(entry);
                // A value of up to 4 bytes lies inside the entry and is left alone. One that is
                // already zero doesn't count as erased.
                if (at && at->second > 4 && structure.zero(at->first, at->second)) result.erased = true;
            } else if (tag == kSubDirectories && wholeFile) {
                // A single offset lies in the entry itself, several lie elsewhere; value() covers
                // both, and the loop takes 4 bytes at a time.
                const std::optional<std::pair<qint64, qint64>> at = structure.value(entry);
                for (qint64 k = 0; at && k + 4 <= at->second; k += 4) queue.push_back(structure.u32(at->first + k));
            }
        }
        // Paired only after the whole directory is read, so the order of the two tags doesn't
        // matter.
        if (thumbnailAt && thumbnailLength) thumbnails.emplace_back(*thumbnailAt, *thumbnailLength);
        // The first directory links to the thumbnail's; a TIFF file's every page links to the next.
        if ((i == 0 || wholeFile) && entriesEnd + 4 <= structure.size()) queue.push_back(structure.u32(entriesEnd));
    }
    // Looks at what the cap left in the queue. Repeated, broken or zero offsets don't count; one
    // directory that could still have been examined is enough.
    for (; i < queue.size() && !result.beyondReach; ++i) result.beyondReach = examinable(queue[i]);
    for (const auto& [at, length] : thumbnails) {
        // A thumbnail's range comes from the file and is tested like any other; an offset past the
        // end gives a negative remainder and is skipped.
        if (at < 8 || length <= 0 || length > structure.size() - at) continue;
        // Thumbnails wait until the walk is over, because this call edits the byte array itself
        // and no longer goes through the structure's pointer.
        if (cleanEmbeddedPicture(bytes, tiff + at, length, nesting + 1)) result.erased = true;
    }
    return result;
}

} // namespace

GpsErasure eraseGps(QByteArray& bytes, qint64 tiff, qint64 end, TiffWalk walk)
{
    return eraseGpsNested(bytes, tiff, end, walk, 0);
}

GpsErasure eraseGpsInExif(QByteArray& bytes, qint64 start, qint64 end, int nesting)
{
    static constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    // Offsets count from the TIFF header, so the 6 bytes before it have to be left out of the
    // range.
    const qint64 tiff = hasPrefixAt(bytes, start, QByteArrayView(kExifHeader, 6), end) ? start + 6 : start;
    return eraseGpsNested(bytes, tiff, end, TiffWalk::exifBlock, nesting);
}

} // namespace kavo::media
