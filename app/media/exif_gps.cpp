// The GPS eraser: up to six directories (the first, the thumbnail, EXIF sub-directories), each once.
#include "media/exif_gps.h"

#include "media/image_bytes.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace kavo::media {
namespace {

constexpr std::array<qint64, 14> kTypeSizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
constexpr std::uint32_t kGpsPointer = 0x8825;
constexpr std::uint32_t kExifPointer = 0x8769;
constexpr std::size_t kMaxDirectories = 6;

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
    void zero(qint64 from, qint64 count) { std::memset(bytes_ + from, 0, static_cast<std::size_t>(count)); }

    // Zeroes the GPS directory at g: its out-of-line values, entries, count and link.
    bool eraseDirectory(qint64 g)
    {
        if (g < 8 || g + 2 > size_) return false;
        const qint64 count = u16(g);
        if (count == 0) return false;
        const qint64 fitting = std::min(count, (size_ - g - 2) / 12);
        for (qint64 k = 0; k < fitting; ++k) {
            const qint64 entry = g + 2 + 12 * k;
            const std::uint32_t type = u16(entry + 2);
            const qint64 typeSize = type < kTypeSizes.size() ? kTypeSizes[type] : 0;
            // At most 8 × (2^32 − 1): no overflow in 64 bits.
            const qint64 length = typeSize * static_cast<qint64>(u32(entry + 4));
            if (length <= 4) continue;
            const qint64 value = u32(entry + 8);
            if (value >= 8 && length <= size_ - value) zero(value, length);
        }
        zero(g, std::min(12 * count + 6, size_ - g));
        return true;
    }

private:
    char* bytes_;
    qint64 size_;
    bool little_;
};

} // namespace

bool eraseGps(QByteArray& bytes, qint64 tiff, qint64 end)
{
    if (tiff < 0 || end > bytes.size() || end - tiff < 8) return false;
    const char* head = bytes.constData() + tiff;
    bool little = false;
    if (head[0] == 'I' && head[1] == 'I')
        little = true;
    else if (!(head[0] == 'M' && head[1] == 'M'))
        return false;
    Tiff structure(bytes.data() + tiff, end - tiff, little);
    if (structure.u16(2) != 42) return false;

    std::vector<qint64> queue{structure.u32(4)};
    std::set<qint64> visited;
    bool erased = false;
    for (std::size_t i = 0; i < queue.size() && i < kMaxDirectories; ++i) {
        const qint64 directory = queue[i];
        if (directory < 8 || directory + 2 > structure.size() || !visited.insert(directory).second) continue;
        const qint64 count = structure.u16(directory);
        const qint64 entriesEnd = directory + 2 + 12 * count;
        if (entriesEnd > structure.size()) continue;
        for (qint64 entry = directory + 2; entry < entriesEnd; entry += 12) {
            const std::uint32_t tag = structure.u16(entry);
            if (tag == kGpsPointer && structure.eraseDirectory(structure.u32(entry + 8))) erased = true;
            else if (tag == kExifPointer) queue.push_back(structure.u32(entry + 8));
        }
        // The first directory links to the thumbnail's.
        if (i == 0 && entriesEnd + 4 <= structure.size()) queue.push_back(structure.u32(entriesEnd));
    }
    return erased;
}

bool eraseGpsInExif(QByteArray& bytes, qint64 start, qint64 end)
{
    static constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    const qint64 tiff = hasPrefixAt(bytes, start, QByteArrayView(kExifHeader, 6), end) ? start + 6 : start;
    return eraseGps(bytes, tiff, end);
}

} // namespace kavo::media
