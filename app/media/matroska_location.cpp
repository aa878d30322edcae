// The walk reads element headers only, skipping clusters by their size (or, when their size is unknown,
// element by element up to the next top-level element), and reads whole only tag names and the heads of
// attached files.
#include "media/matroska_location.h"

#include "media/coordinates_text.h"
#include "media/embedded_picture.h"
#include "media/image_bytes.h"
#include "media/location_markers.h"
#include "media/media_location_source.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kavo::media {
namespace {

using crypto::MediaEdit;

constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kTags = 0x1254C367;
constexpr std::uint32_t kTag = 0x7373;
constexpr std::uint32_t kSimpleTag = 0x67C8;
constexpr std::uint32_t kTagName = 0x45A3;
constexpr std::uint32_t kAttachments = 0x1941A469;
constexpr std::uint32_t kAttachedFile = 0x61A7;
constexpr std::uint32_t kFileData = 0x465C;
constexpr std::uint32_t kVoid = 0xEC;
// The elements that may follow a cluster of unknown size at the top level of a segment.
constexpr std::array<std::uint32_t, 10> kTopLevel = {0x1F43B675, 0x1C53BB6B, kTags,      kAttachments, 0x1043A770,
                                                     0x114D9B74, 0x1549A966, 0x1654AE6B, kSegment,     kEbml};
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr qint64 kMaxElements = 33554432;
constexpr qint64 kTagNameBytes = 256;
constexpr int kMaxElementDepth = 8;

struct FaultyStructure {};

struct Element {
    std::uint32_t id;
    qint64 start;
    qint64 sizeAt;   // offset of the size field
    qint64 sizeBytes;
    qint64 data;     // offset of the data
    qint64 end;      // end of the data, cut at the parent's end; for an unknown size, the parent's end
    bool unknownSize;
};

class MatroskaScan {
public:
    explicit MatroskaScan(MediaSource& source) : source_(source), length_(source.length()) {}

    std::optional<crypto::MediaLocationEdits> run()
    {
        try {
            const std::optional<Element> header = element(0, length_);
            if (!header || header->id != kEbml) return std::nullopt;
            for (qint64 pos = header->end; pos < length_;) {
                const std::optional<Element> top = element(pos, length_);
                if (!top) break;
                if (top->id == kSegment) segment(*top);
                pos = top->end;
            }
        } catch (const FaultyStructure&) {
            // What was found before the fault stays.
        }
        if (edits_.empty()) return std::nullopt;
        return crypto::MediaLocationEdits(std::move(edits_));
    }

private:
    // A variable-length number at pos: its value and length; the marker bit stays in IDs.
    std::optional<std::pair<std::uint64_t, qint64>> vint(qint64 pos, bool keepMarker, bool& allOnes)
    {
        const QByteArray head = source_.read(pos, 8);
        if (head.isEmpty()) return std::nullopt;
        const std::uint32_t first = byteAt(head.constData(), 0);
        if (first == 0) throw FaultyStructure{};
        qint64 width = 1;
        while (!(first & (0x80u >> (width - 1)))) ++width;
        if (width > head.size()) return std::nullopt;
        std::uint64_t value = keepMarker ? first : first & (0xFFu >> width);
        allOnes = (first & (0xFFu >> width)) == (0xFFu >> width);
        for (qint64 k = 1; k < width; ++k) {
            const std::uint32_t next = byteAt(head.constData(), k);
            allOnes = allOnes && next == 0xFF;
            value = (value << 8) | next;
        }
        return std::pair<std::uint64_t, qint64>{value, width};
    }

    std::optional<Element> element(qint64 pos, qint64 to)
    {
        if (pos >= to) return std::nullopt;
        if (++elements_ > kMaxElements) throw FaultyStructure{};
        bool ignored = false;
        const auto id = vint(pos, true, ignored);
        if (!id || id->second > 4) throw FaultyStructure{};
        bool unknown = false;
        const auto size = vint(pos + id->second, false, unknown);
        if (!size) throw FaultyStructure{};
        const qint64 data = pos + id->second + size->second;
        if (data > to) throw FaultyStructure{};
        const qint64 end = unknown || size->first > std::uint64_t(to - data) ? to : data + qint64(size->first);
        return Element{std::uint32_t(id->first), pos, pos + id->second, size->second, data, end, unknown};
    }

    void segment(const Element& segment)
    {
        for (qint64 pos = segment.data; pos < segment.end;) {
            const std::optional<Element> child = element(pos, segment.end);
            if (!child) return;
            if (child->id == kTags) tags(*child, 0);
            else if (child->id == kAttachments) attachments(*child);
            pos = child->unknownSize ? afterUnknown(*child, segment.end) : child->end;
        }
    }

    // Where an element of unknown size ends: at the first top-level element after its children.
    qint64 afterUnknown(const Element& parent, qint64 to)
    {
        qint64 pos = parent.data;
        while (pos < to) {
            bool ignored = false;
            const auto id = vint(pos, true, ignored);
            if (!id) return to;
            if (std::find(kTopLevel.begin(), kTopLevel.end(), std::uint32_t(id->first)) != kTopLevel.end()) return pos;
            const std::optional<Element> child = element(pos, to);
            if (!child) return to;
            // Only a cluster holds children of unknown size that end the same way.
            pos = child->unknownSize && parent.id == kCluster ? afterUnknown(*child, to) : child->end;
        }
        return to;
    }

    template <class Use>
    void children(const Element& parent, Use use)
    {
        for (qint64 pos = parent.data; pos < parent.end;) {
            const std::optional<Element> child = element(pos, parent.end);
            if (!child) return;
            use(*child);
            pos = child->end;
        }
    }

    void tags(const Element& parent, int depth)
    {
        if (depth > kMaxElementDepth) return;
        children(parent, [&](const Element& child) {
            if (child.id == kTag || (child.id == kSimpleTag && !located(child))) tags(child, depth + 1);
            else if (child.id == kSimpleTag) voided(child);
        });
    }

    bool located(const Element& simpleTag)
    {
        bool found = false;
        children(simpleTag, [&](const Element& child) {
            if (child.id == kTagName && namesLocation(source_.read(child.data, std::min(kTagNameBytes, child.end - child.data))))
                found = true;
        });
        return found;
    }

    // The element becomes a void element of the same length, its data zeros: its one-byte ID and a size
    // field one byte longer take the place of the two-byte ID and the size field.
    void voided(const Element& simpleTag)
    {
        const qint64 width = simpleTag.sizeBytes + 1;
        if (width > 8) {
            if (simpleTag.end > simpleTag.data) edits_.push_back(MediaEdit{simpleTag.data, simpleTag.end - simpleTag.data, std::nullopt, 0});
            return;
        }
        const auto size = std::uint64_t(simpleTag.end - simpleTag.data);
        QByteArray header(1 + width, '\0');
        header[0] = char(kVoid);
        for (qint64 k = 0; k < width; ++k) header[1 + width - 1 - k] = char((size >> (8 * k)) & 0xFF);
        header[1] = char(byteAt(header.constData(), 1) | (0x80u >> (width - 1)));
        edits_.push_back(MediaEdit{simpleTag.start, header.size(), header, 0});
        if (simpleTag.end > simpleTag.data) edits_.push_back(MediaEdit{simpleTag.data, simpleTag.end - simpleTag.data, std::nullopt, 0});
    }

    void attachments(const Element& parent)
    {
        children(parent, [&](const Element& file) {
            if (file.id != kAttachedFile) return;
            children(file, [&](const Element& data) {
                if (data.id != kFileData) return;
                for (MediaEdit& edit : embeddedPictureEdits(source_, data.data, data.end - data.data)) edits_.push_back(std::move(edit));
            });
        });
    }

    MediaSource& source_;
    qint64 length_;
    qint64 elements_ = 0;
    std::vector<MediaEdit> edits_;
};

} // namespace

std::optional<crypto::MediaLocationEdits> matroskaLocationEdits(MediaSource& source)
{
    return MatroskaScan(source).run();
}

} // namespace kavo::media
