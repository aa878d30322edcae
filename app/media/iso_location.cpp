// The box walk: headers and tables are read with caps, every read counts against a budget and every
// header, entry, item and sample against a work limit; only ranges about to be blanked are read whole, in
// 1 MiB pieces, to see whether they already hold the fill.
#include "media/iso_location.h"

#include "base/errors.h"
#include "media/coordinates_text.h"
#include "media/embedded_picture.h"
#include "media/exif_gps.h"
#include "media/image_bytes.h"
#include "media/location_markers.h"
#include "media/media_location.h"
#include "media/media_location_source.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace kavo::media {
namespace {

using crypto::MediaEdit;
using Fourcc = std::uint32_t;

// The bytes are packed big-endian, first character highest, so "ftyp" gives 0x66747970 and
// compares directly with a type read by bigEndian32. The unsigned char casts matter for codes such
// as "\xA9xyz": a signed 0xA9 would spread its sign bit over the upper bytes.
constexpr Fourcc fourcc(const char (&code)[5])
{
    return (Fourcc(static_cast<unsigned char>(code[0])) << 24) | (Fourcc(static_cast<unsigned char>(code[1])) << 16)
           | (Fourcc(static_cast<unsigned char>(code[2])) << 8) | Fourcc(static_cast<unsigned char>(code[3]));
}

constexpr qint64 kHugeSize = qint64(1) << 60;
constexpr qint64 kPieceBytes = 1 << 20;
constexpr qint64 kStsdBytes = 65536;
constexpr qint64 kInfeBytes = 4096;
// Caps three payloads: the text of an "xml " box, the "keys" table and the "iloc" table.
constexpr qint64 kMetaTextBytes = 1 << 20;
constexpr qint64 kGpsTableBytes = 8 << 20;
constexpr qint64 kNameBytes = 256;
// Reads up to this size come from the window, so it must not exceed kReadAheadBytes: a freshly
// loaded window could then be shorter than the read it was loaded for.
constexpr qint64 kSmallReadBytes = 256;
constexpr qint64 kReadAheadBytes = 4096;
constexpr qint64 kSampleTextBytes = 65536;
constexpr qint64 kSubtitleBytes = 4194304;
constexpr qint64 kExifItemBytes = 1 << 20;
constexpr int kMaxDepth = 8;
// These two tags stand where seen_ otherwise holds a fill. Being negative they differ from the
// fills 0 and space, so an item noted as parsed Exif can still be blanked over the very same range
// afterwards.
constexpr int kFreedTag = -1;
constexpr int kExifTag = -2;

// The scan goes on only when the first box of the source has one of these types; otherwise file()
// returns at once and there are no edits.
constexpr std::array<Fourcc, 7> kFirstBoxes = {fourcc("ftyp"), fourcc("moov"), fourcc("mdat"), fourcc("wide"),
                                               fourcc("free"), fourcc("skip"), fourcc("pnot")};
// The same codes are matched against boxes and against the items of an "ilst".
constexpr std::array<Fourcc, 6> kLocationBoxes = {fourcc("\xA9xyz"), fourcc("loci"), fourcc("gps "),
                                                  fourcc("gps0"),    fourcc("CMT4"), fourcc("XMP_")};
// Boxes that walk() descends into besides "trak". The sample tables under "stbl" are not among
// them, because track() reads those itself.
constexpr std::array<Fourcc, 3> kContainers = {fourcc("mdia"), fourcc("minf"), fourcc("udta")};
constexpr std::array<Fourcc, 6> kSampleTables = {fourcc("stsd"), fourcc("stsz"), fourcc("stz2"),
                                                fourcc("stco"), fourcc("co64"), fourcc("stsc")};
constexpr std::array<Fourcc, 3> kSubtitleHandlers = {fourcc("text"), fourcc("sbtl"), fourcc("subt")};
// A "uuid" box that begins with this id is freed whole. One that begins with the id below is kept
// as a container, and just the location boxes inside it are removed.
constexpr QByteArrayView kXmpUuid("\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC", 16);
constexpr QByteArrayView kCanonUuid("\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48", 16);

template <std::size_t N>
bool among(const std::array<Fourcc, N>& set, Fourcc type)
{
    return std::find(set.begin(), set.end(), type) != set.end();
}

// A sum of non-negative offsets or sizes, none when it would not fit.
std::optional<qint64> sum(qint64 a, qint64 b)
{
    if (a < 0 || b < 0 || b > std::numeric_limits<qint64>::max() - a) return std::nullopt;
    return a + b;
}

// A 64-bit size or offset; values past 2^60 count as 2^60, so no sum of them wraps.
qint64 huge64(const char* bytes, qint64 at)
{
    // Testing the high half is enough: 0x10000000 there already stands for 2^28 * 2^32 = 2^60, and
    // any smaller high half gives a value below 2^60 that fits a qint64.
    const std::uint64_t high = bigEndian32(bytes, at);
    if (high >= 0x10000000u) return kHugeSize;
    return qint64((high << 32) | bigEndian32(bytes, at + 4));
}

// Neither of these derives from std::exception, so the handler for FormatError in itemExtents()
// lets them through and they end the whole scan in run().
struct TooMuch {};
struct TooManyTracks {};

// Positions are absolute in the source. nextBox() keeps start < end and payload <= end, with end
// never past the range the box was read from, so end - payload can be used as a length without a
// further check.
struct Box {
    Fourcc type;
    qint64 start;
    qint64 payload;
    qint64 end;
};

struct Extent {
    qint64 offset;
    qint64 length;
};

struct Sample {
    qint64 offset;
    qint64 size;
};

// A table as read, its entries decoded where they are used: a table of a million entries costs its bytes
// and nothing more.
struct Table {
    QByteArray bytes;
    qint64 count = 0;
    qint64 bits = 0;   // of one entry; 0 for sample sizes that are all one common size
    qint64 common = 0; // that size

    [[nodiscard]] qint64 at(qint64 index) const
    {
        const char* data = bytes.constData();
        switch (bits) {
        case 0: return common;
        // Two samples share a byte, the even index in the high half: for the byte 0x5A, index 0
        // gives 5 and index 1 gives 10.
        case 4: return (byteAt(data, index / 2) >> (index % 2 == 0 ? 4 : 0)) & 0xF;
        case 8: return byteAt(data, index);
        case 16: return bigEndian16(data, 2 * index);
        case 32: return bigEndian32(data, 4 * index);
        case 64: return huge64(data, 8 * index);
        // Run entries are 96 bits wide, so entry 2 starts at byte 24. Its first field is the
        // number of the first chunk of the run, counted from 1, and samplesPerChunk() reads the
        // field after it.
        default: return bigEndian32(data, (bits / 8) * index); // runs: the first field of each entry
        }
    }
    // Runs of the sample-to-chunk table: the samples per chunk of entry index.
    [[nodiscard]] qint64 samplesPerChunk(qint64 index) const { return bigEndian32(bytes.constData(), 12 * index + 4); }

    // Calls use with a reader of entry index whose width is chosen here once: a walk over a million
    // entries then decodes each without choosing it again. The readers give what at() gives.
    template <class Use>
    void withReader(Use use) const
    {
        const char* data = bytes.constData();
        switch (bits) {
        case 0: use([c = common](qint64) { return c; }); return;
        case 8: use([data](qint64 index) { return qint64(byteAt(data, index)); }); return;
        case 16: use([data](qint64 index) { return qint64(bigEndian16(data, 2 * index)); }); return;
        case 32: use([data](qint64 index) { return qint64(bigEndian32(data, 4 * index)); }); return;
        case 64: use([data](qint64 index) { return huge64(data, 8 * index); }); return;
        // Widths of 4 and 96 bits end up here and go through at(), which chooses the width again
        // on each call.
        default: use([this](qint64 index) { return at(index); }); return;
        }
    }
};

struct ItemType {
    Fourcc type = 0;
    QByteArray contentType;
};

// Walks the box tree of one source and gathers edits without changing anything. file() hands
// top-level boxes on to walk(), metaBox(), heif() or remove(), and these end in blank(), freeBox()
// or add(), which fill edits_. Removal keeps the length of what it replaces, so chunk and item
// offsets elsewhere in the file stay right; the one exception is a cut at the end, held in
// newLength_. The counters and seen_ run on through the scan, so an object serves a single run().
class IsoScan {
public:
    // The budget is the source length plus a fixed allowance, enough to read the content about
    // once with some repetition. If that sum does not fit, the length alone is the budget.
    explicit IsoScan(MediaSource& source)
        : source_(source), length_(source.length()), budget_(sum(length_, isoReadAllowance).value_or(length_))
    {
    }

    std::optional<crypto::MediaLocationEdits> run(IsoScanCost* cost)
    {
        try {
            file();
        } catch (const TooManyTracks&) {
            // Tracks past the bound would go unread: the file is refused, never sent with them.
            throw FormatError("Video has too many tracks to remove its location");
        } catch (const TooMuch&) {
            // The limits end the scan; what was found stays.
        } catch (const std::exception&) {
            // So does any fault of the structure.
        }
        if (cost) *cost = {steps_, bytesRead_};
        // None tells the caller that nothing needs to change. A cut at the end counts as a change
        // even when there are no edits.
        if (edits_.empty() && !newLength_) return std::nullopt;
        return crypto::MediaLocationEdits(withOverlapsZeroed(std::move(edits_)), newLength_);
    }

private:
    void step(qint64 count = 1)
    {
        // Comparing with what is left, instead of adding first, keeps a large count from
        // overflowing. On refusal steps_ is set to the limit, so the reported cost shows that the
        // scan used it up.
        if (count > isoMaxSteps - steps_) {
            steps_ = isoMaxSteps;
            throw TooMuch{};
        }
        steps_ += count;
    }

    // Up to count bytes at offset, counted against the budget. Box heads and small payloads come from a
    // window of a few KiB read ahead, so a movie of many small boxes costs a read per window, not per box.
    QByteArray bytes(qint64 offset, qint64 count)
    {
        // A read that starts outside the source gives an empty array, and one that runs past the
        // end is shortened. Callers therefore check the size they got before they decode fields.
        if (offset < 0 || offset >= length_ || count <= 0) return {};
        const qint64 wanted = std::min(count, length_ - offset);
        if (wanted <= kSmallReadBytes) {
            // The window is reloaded from the requested offset when the wanted bytes are not
            // wholly in it, which is also the case at the first read, when it is empty. The budget
            // is charged for the whole window, not for the few bytes asked for.
            if (offset < windowStart_ || offset + wanted > windowStart_ + window_.size()) {
                const qint64 span = std::min(kReadAheadBytes, length_ - offset);
                if (span > budget_ - bytesRead_) throw TooMuch{};
                window_ = source_.read(offset, span);
                windowStart_ = offset;
                bytesRead_ += window_.size();
            }
            // The second bound covers a source that returned less than the span: the result is
            // then shorter and does not reach past the window.
            return window_.mid(offset - windowStart_, std::min(wanted, windowStart_ + window_.size() - offset));
        }
        if (wanted > budget_ - bytesRead_) throw TooMuch{};
        QByteArray got = source_.read(offset, wanted);
        bytesRead_ += got.size();
        return got;
    }

    // Tests offset + length <= length_ without forming the sum, which could overflow for values
    // taken from the file.
    [[nodiscard]] bool inside(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= length_ && length <= length_ - offset;
    }

    // The box at pos, which then moves past it; none when the range ends or the header is broken. Boxes
    // are read one at a time, never gathered: a range may hold millions of them.
    std::optional<Box> nextBox(qint64& pos, qint64 to)
    {
        if (pos < 0 || to - pos < 8) return std::nullopt;
        // Each header costs a step, and a box that is returned moves pos on by at least 8 bytes,
        // so a walk over a range ends.
        step();
        const QByteArray head = bytes(pos, 16);
        if (head.size() < 8) return std::nullopt;
        const qint64 size32 = bigEndian32(head.constData(), 0);
        const Fourcc type = bigEndian32(head.constData(), 4);
        qint64 header = 8;
        qint64 size = size32;
        // A 32-bit size of 1 means that the real size follows as 64 bits, making the header 16
        // bytes long; a size of 0 means that the box reaches to the end of its range.
        if (size32 == 1) {
            if (head.size() < 16) return std::nullopt;
            header = 16;
            size = huge64(head.constData(), 8);
        } else if (size32 == 0) {
            size = to - pos;
        }
        // A size smaller than its own header would not move pos past the header, so it ends the
        // walk.
        if (size < header) return std::nullopt;
        // A box that claims more than its range is cut to the range. With 10 bytes left and a
        // 16-byte header, payload would lie past the end, so it is held at end and the payload is
        // empty.
        const qint64 end = size > to - pos ? to : pos + size;
        const Box box{type, pos, std::min(pos + header, end), end};
        pos = end;
        return box;
    }

    template <class Use>
    void forEachBox(qint64 from, qint64 to, Use use)
    {
        qint64 pos = from;
        while (const std::optional<Box> box = nextBox(pos, to)) use(*box);
    }

    // Gives the first direct child of the type. It starts at the payload, so it suits boxes
    // without version and flags in front of their children.
    std::optional<Box> child(const Box& box, Fourcc type)
    {
        qint64 pos = box.payload;
        while (const std::optional<Box> inner = nextBox(pos, box.end))
            if (inner->type == type) return inner;
        return std::nullopt;
    }

    QByteArray payloadOf(const Box& box, qint64 cap) { return bytes(box.payload, std::min(cap, box.end - box.payload)); }

    void add(MediaEdit edit) { edits_.push_back(std::move(edit)); }

    // Edits that overlap (crafted files let boxes and items share bytes) become one of zeros over them
    // all: every one of them removed something there, and zeros leave a second scan nothing to find.
    static std::vector<MediaEdit> withOverlapsZeroed(std::vector<MediaEdit> edits)
    {
        // With the edits in order of offset, comparing each one with the end of the current group
        // is enough to find overlaps.
        std::sort(edits.begin(), edits.end(), [](const MediaEdit& a, const MediaEdit& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.end() < b.end();
        });
        std::vector<MediaEdit> out;
        qint64 groupEnd = -1;
        bool grouped = false;
        for (MediaEdit& edit : edits) {
            // Edits that merely touch stay apart, because the test is strict. freeBox() relies on
            // this: for an 8-byte header its type edit ends exactly where its payload edit begins,
            // and merging them would turn "free" into zeros.
            if (!out.empty() && edit.offset < groupEnd) {
                MediaEdit& last = out.back();
                groupEnd = std::max(groupEnd, edit.end());
                // The first overlap drops the replacement bytes and the fill of the edit that
                // opened the group. Edits over 10 to 20 and 15 to 30 become zeros from 10 to 30.
                if (!grouped) last = MediaEdit{last.offset, 0, std::nullopt, 0};
                last.length = groupEnd - last.offset;
                grouped = true;
                continue;
            }
            groupEnd = edit.end();
            grouped = false;
            out.push_back(std::move(edit));
        }
        return out;
    }

    void blank(qint64 offset, qint64 length, int fill = 0)
    {
        if (length <= 0 || !inside(offset, length)) return;
        // A range already looked at with this fill is not read again, which saves budget when
        // several paths lead to the same bytes.
        if (!seen_.insert({offset, length, fill}).second) return;
        for (qint64 done = 0; done < length;) {
            const QByteArray piece = bytes(offset + done, std::min(kPieceBytes, length - done));
            if (piece.isEmpty()) return;
            // Zeros and spaces both count as blank: where blanks of the two fills overlap (items of a
            // crafted file sharing bytes) they became zeros, and a second scan finds nothing to do.
            if (std::any_of(piece.begin(), piece.end(), [](char c) { return c != '\0' && c != ' '; })) {
                // One byte that is not blank is enough: the edit covers the whole range and the
                // rest of it is not read.
                add(MediaEdit{offset, length, std::nullopt, static_cast<char>(fill)});
                return;
            }
            done += piece.size();
        }
    }

    // Turns a box into a "free" box of the same size: the size field stays, the type is
    // overwritten and the payload becomes zeros. Readers skip it, and what follows keeps its
    // place.
    void freeBox(const Box& box)
    {
        // Without this a box freed twice would give two equal edits, and withOverlapsZeroed()
        // would merge them into zeros, wiping out the new type.
        if (!seen_.insert({box.start, box.end - box.start, kFreedTag}).second) return;
        add(MediaEdit{box.start + 4, 4, QByteArray("free"), 0});
        if (box.end > box.payload) add(MediaEdit{box.payload, box.end - box.payload, std::nullopt, 0});
    }

    bool uuidBegins(const Box& box, QByteArrayView uuid)
    {
        if (box.type != fourcc("uuid") || box.end - box.payload < 16) return false;
        return bytes(box.payload, 16) == uuid;
    }

    bool located(const Box& box) { return among(kLocationBoxes, box.type) || uuidBegins(box, kXmpUuid); }

    void removeLocated(const Box& box)
    {
        if (box.type == fourcc("gps ")) novatekGps(box);
        else freeBox(box);
    }

    void remove(const Box& box)
    {
        if (located(box)) {
            removeLocated(box);
            return;
        }
        if (uuidBegins(box, kCanonUuid)) {
            // The children start after the 16 bytes of the id.
            forEachBox(box.payload + 16, box.end, [this](const Box& inner) {
                if (located(inner)) removeLocated(inner);
            });
        }
    }

    // A dashcam's table of GPS blocks, each a "free" box whose payload begins "GPS ".
    void novatekGps(const Box& box)
    {
        const QByteArray table = payloadOf(box, kGpsTableBytes);
        // The first 8 bytes of the payload are passed over, then come entries of 8 bytes with the
        // block's offset in front. The second half of an entry is not used: the size comes from
        // the header of the block itself.
        for (qint64 at = 8; at + 8 <= table.size(); at += 8) {
            step();
            const qint64 offset = bigEndian32(table.constData(), at);
            const QByteArray head = bytes(offset, 12);
            if (head.size() < 12) continue;
            const qint64 size = bigEndian32(head.constData(), 0);
            if (bigEndian32(head.constData(), 4) == fourcc("free") && QByteArrayView(head).sliced(8) == QByteArrayView("GPS ")
                && size >= 12 && inside(offset, size))
                blank(offset + 8, size - 8);
        }
        freeBox(box);
    }

    void file()
    {
        // The walk reads one box ahead, since "mpvd" is treated differently when nothing readable
        // follows it.
        qint64 pos = 0;
        std::optional<Box> next = nextBox(pos, length_);
        if (!next || !among(kFirstBoxes, next->type)) return;
        while (next) {
            const Box box = *next;
            next = nextBox(pos, length_);
            if (box.type == fourcc("moov")) {
                walk(box.payload, box.end, 0);
            } else if (box.type == fourcc("meta")) {
                metaBox(box);
                heif(box);
            } else if (box.type == fourcc("mpvd")) {
                // As the last box it can be cut off by shortening the file. With boxes behind it a
                // cut would lose them, so it is freed in place.
                if (!next) newLength_ = box.start;
                else freeBox(box);
            } else if (box.type == fourcc("free") || box.type == fourcc("skip")) {
                // Finds GPS blocks even when no table points to them. For a block with an 8-byte
                // header this is the same range that novatekGps() blanks, so seen_ keeps it to one
                // edit.
                if (bytes(box.payload, 4) == QByteArrayView("GPS ")) blank(box.payload, box.end - box.payload);
            } else {
                remove(box);
            }
        }
    }

    // The depth limit bounds the recursion, since a file may nest containers as deep as it likes.
    // "moov" starts at 0, so a "udta" inside a "trak" is walked at depth 2.
    void walk(qint64 from, qint64 to, int depth)
    {
        if (depth > kMaxDepth) return;
        forEachBox(from, to, [&](const Box& box) {
            if (box.type == fourcc("trak")) {
                if (++tracks_ > isoMaxTracks) throw TooManyTracks{};
                track(box);
                // track() deals with the samples; this second walk finds location boxes kept
                // beside them, such as those in the track's "udta".
                walk(box.payload, box.end, depth + 1);
            } else if (box.type == fourcc("meta")) {
                metaBox(box);
            } else if (among(kContainers, box.type)) {
                walk(box.payload, box.end, depth + 1);
            } else {
                remove(box);
            }
        });
    }

    void metaBox(const Box& meta)
    {
        // QuickTime's "meta" has no version and flags: its first child, "hdlr", starts at once.
        const QByteArray head = bytes(meta.payload, 8);
        // In the form with version and flags, bytes 4 to 7 hold the size of the first child;
        // without them the child's type stands there.
        const bool quickTime = head.size() >= 8 && QByteArrayView(head).sliced(4, 4) == QByteArrayView("hdlr");
        const qint64 childrenAt = quickTime ? meta.payload : meta.payload + 4;
        // No set means that item types are plain codes, a set means that they are numbers into the
        // key table. An "mdta" handler makes an empty set even before or without a "keys" box.
        std::optional<std::set<Fourcc>> keys;
        forEachBox(childrenAt, meta.end, [&](const Box& box) {
            if (box.type == fourcc("hdlr")) {
                const QByteArray handler = payloadOf(box, 12);
                if (handler.size() >= 12 && bigEndian32(handler.constData(), 8) == fourcc("mdta") && !keys) keys.emplace();
            } else if (box.type == fourcc("keys")) {
                if (!keys) keys.emplace();
                keyIndexes(box, *keys);
            }
        });
        // A second pass is needed because the "ilst" may stand before the "keys" box that gives
        // its items their meaning.
        forEachBox(childrenAt, meta.end, [&](const Box& box) {
            if (box.type == fourcc("ilst")) {
                items(box, keys ? &*keys : nullptr);
            } else if (box.type == fourcc("xml ")) {
                const QByteArray text = payloadOf(box, kMetaTextBytes);
                if (namesLocation(text) || text.contains("xmpmeta")) freeBox(box);
                else remove(box);
            } else {
                remove(box);
            }
        });
    }

    // Adds the numbers of the keys whose name tells of a location, counted from 1. When the third
    // key does, 3 goes into the set, and items() then matches an item whose type field holds the
    // number 3.
    void keyIndexes(const Box& box, std::set<Fourcc>& keys)
    {
        const QByteArray table = payloadOf(box, kMetaTextBytes);
        if (table.size() < 8) return;
        const qint64 count = bigEndian32(table.constData(), 4);
        qint64 at = 8;
        for (qint64 index = 1; index <= count && at + 8 <= table.size(); ++index) {
            step();
            const qint64 size = bigEndian32(table.constData(), at);
            // An entry's size includes its 8 bytes of size and namespace. A size below that, or
            // past the table, ends the parse, and the keys found before it stay in the set.
            if (size < 8 || size > table.size() - at) return;
            if (namesLocation(QByteArrayView(table).sliced(at + 8, size - 8))) keys.insert(Fourcc(index));
            at += size;
        }
    }

    void items(const Box& list, const std::set<Fourcc>* keys)
    {
        forEachBox(list.payload, list.end, [&](const Box& item) {
            bool location = among(kLocationBoxes, item.type);
            if (!location && keys) location = keys->count(item.type) > 0;
            // These items carry their name in a "name" child, after 4 bytes of version and flags.
            // The name is looked up in a pass of its own, so it counts even when it stands after
            // the "data" box.
            if (!location && !keys && item.type == fourcc("----")) {
                forEachBox(item.payload, item.end, [&](const Box& part) {
                    if (part.type != fourcc("name") || part.end - part.payload <= 4) return;
                    if (namesLocation(bytes(part.payload + 4, std::min(kNameBytes, part.end - part.payload - 4)))) location = true;
                });
            }
            forEachBox(item.payload, item.end, [&](const Box& part) {
                if (part.type != fourcc("data")) return;
                // The first 8 bytes of a "data" payload describe the value and stay as they are.
                // The value behind them is blanked, and the item keeps its place in the list. A
                // box too short for them gives a negative length, which blank() and picture()
                // refuse.
                if (location) blank(part.payload + 8, part.end - part.payload - 8);
                else picture(part.payload + 8, part.end - part.payload - 8);
            });
        });
    }

    // A value that may be a picture (cover art, artwork) is cleaned as one; its reading counts whole.
    void picture(qint64 offset, qint64 length)
    {
        if (length < 12 || !inside(offset, length)) return;
        const QByteArray head = bytes(offset, 12);
        if (!head.startsWith(markers::jpegStart) && !head.startsWith(markers::pngSignature) && !head.startsWith("RIFF")) return;
        // embeddedPictureEdits() reads the source directly and not through bytes(), so the full
        // length is charged here beforehand.
        if (length > budget_ - bytesRead_) throw TooMuch{};
        bytesRead_ += length;
        for (MediaEdit& edit : embeddedPictureEdits(source_, offset, length)) add(std::move(edit));
    }

    // Works on a top-level "meta" after metaBox() has been through it. "iinf" tells what an item
    // is and "iloc" where its bytes lie, so without both of them nothing can be done.
    void heif(const Box& meta)
    {
        std::optional<Box> info;
        std::optional<Box> locations;
        std::optional<Box> data;
        forEachBox(meta.payload + 4, meta.end, [&](const Box& box) {
            if (box.type == fourcc("iinf")) info = box;
            else if (box.type == fourcc("iloc")) locations = box;
            else if (box.type == fourcc("idat")) data = box;
        });
        if (!info || !locations) return;
        const std::map<std::uint32_t, ItemType> types = itemTypes(*info);
        if (types.empty()) return;
        for (const auto& [id, extents] : itemExtents(*locations, data)) {
            const auto type = types.find(id);
            if (type == types.end() || extents.empty()) continue;
            if (type->second.type == fourcc("Exif")) {
                // The offsets inside Exif data count across the whole item, so it is parsed only
                // when it lies in one piece. An item split over several extents is blanked in each
                // of them.
                if (extents.size() == 1) exifItem(extents.front());
                else
                    for (const Extent& extent : extents) blank(extent.offset, extent.length);
            } else if (type->second.type == fourcc("mime") && type->second.contentType == "application/rdf+xml") {
                // Spaces instead of zeros, because the content is XML text.
                for (const Extent& extent : extents) blank(extent.offset, extent.length, ' ');
            }
        }
    }

    std::map<std::uint32_t, ItemType> itemTypes(const Box& info)
    {
        std::map<std::uint32_t, ItemType> out;
        const QByteArray head = payloadOf(info, 8);
        if (head.size() < 8) return out;
        // Version 0 has a 16-bit entry count after the 4 bytes of version and flags, later
        // versions a 32-bit one, which puts the first entry at 6 or 8.
        const qint64 childrenAt = info.payload + (byteAt(head.constData(), 0) == 0 ? 6 : 8);
        forEachBox(childrenAt, info.end, [&](const Box& entry) {
            if (entry.type != fourcc("infe")) return;
            const QByteArray p = payloadOf(entry, kInfeBytes);
            if (p.size() <= 11) return;
            const std::uint32_t version = byteAt(p.constData(), 0);
            if (version < 2) return;
            // Version 2 has a 16-bit item id and later versions a 32-bit one; with the 2
            // protection bytes behind it, the type stands at 8 or 10.
            const qint64 typeAt = version == 2 ? 8 : 10;
            if (p.size() < typeAt + 4) return;
            const std::uint32_t id = version == 2 ? bigEndian16(p.constData(), 4) : bigEndian32(p.constData(), 4);
            ItemType item{bigEndian32(p.constData(), typeAt), {}};
            if (item.type == fourcc("mime")) {
                // The item's name and its content type follow as strings ended by a zero byte. If
                // the second end is missing, the rest of what was read is taken.
                const qsizetype nameEnd = p.indexOf('\0', typeAt + 4);
                if (nameEnd < 0) return;
                const qsizetype typeEnd = p.indexOf('\0', nameEnd + 1);
                item.contentType = p.mid(nameEnd + 1, typeEnd < 0 ? -1 : typeEnd - nameEnd - 1);
            }
            out[id] = item;
        });
        return out;
    }

    // Fields of an "iloc" box, read front to back; running past the bytes ends the parse.
    class Fields {
    public:
        // Keeps a reference, so the array must outlive the object; a temporary must not be passed.
        explicit Fields(const QByteArray& bytes) : bytes_(bytes) {}
        std::optional<qint64> take(qint64 size)
        {
            // A width of 0 is allowed: it reads as the value 0 and uses no bytes, which is how
            // "iloc" leaves a field out. An odd width throws, while running out of bytes gives
            // none.
            if (size != 0 && size != 2 && size != 4 && size != 8) throw FormatError("iloc field size");
            if (size > bytes_.size() - at_) return std::nullopt;
            const char* p = bytes_.constData() + at_;
            at_ += size;
            if (size == 0) return 0;
            if (size == 2) return bigEndian16(p, 0);
            if (size == 4) return bigEndian32(p, 0);
            return huge64(p, 0);
        }

    private:
        const QByteArray& bytes_;
        qint64 at_ = 0;
    };

    std::map<std::uint32_t, std::vector<Extent>> itemExtents(const Box& locations, const std::optional<Box>& data)
    {
        std::map<std::uint32_t, std::vector<Extent>> out;
        const QByteArray p = payloadOf(locations, kMetaTextBytes);
        if (p.size() < 8) return out;
        const std::uint32_t version = byteAt(p.constData(), 0);
        const std::uint32_t sizes = bigEndian16(p.constData(), 4);
        // The widths are packed four bits each: 0x4480 means offsets of 4 bytes, lengths of 4, a
        // base of 8 and no extent index. The lowest four bits count as the index width from
        // version 1 on.
        const qint64 offsetSize = sizes >> 12;
        const qint64 lengthSize = (sizes >> 8) & 0xF;
        const qint64 baseSize = (sizes >> 4) & 0xF;
        const qint64 indexSize = version >= 1 ? sizes & 0xF : 0;
        if (version > 2 || lengthSize == 0) return out;
        QByteArray rest = p.mid(6);
        Fields fields(rest);
        try {
            const std::optional<qint64> count = fields.take(version < 2 ? 2 : 4);
            for (qint64 item = 0; count && item < *count; ++item) {
                step();
                const std::optional<qint64> id = fields.take(version < 2 ? 2 : 4);
                qint64 method = 0;
                if (version >= 1) {
                    const std::optional<qint64> field = fields.take(2);
                    if (!field) return out;
                    method = *field & 0xF;
                }
                const std::optional<qint64> reference = fields.take(2);
                const std::optional<qint64> base = fields.take(baseSize);
                const std::optional<qint64> extentCount = fields.take(2);
                if (!id || !reference || !base || !extentCount) return out;
                std::vector<Extent> extents;
                for (qint64 e = 0; e < *extentCount; ++e) {
                    step();
                    if (indexSize > 0 && !fields.take(indexSize)) return out;
                    const std::optional<qint64> offset = fields.take(offsetSize);
                    const std::optional<qint64> length = fields.take(lengthSize);
                    if (!offset || !length) return out;
                    std::optional<qint64> position;
                    if (method == 0) position = sum(*base, *offset);
                    else if (method == 1 && data) {
                        if (const std::optional<qint64> at = sum(data->payload, *base)) position = sum(*at, *offset);
                    }
                    // What is kept has a positive length and lies inside the source, so heif() and
                    // exifItem() need no range check of their own.
                    if (*length > 0 && position && inside(*position, *length)) extents.push_back({*position, *length});
                }
                // This comes after the extents were read, because the cursor must pass them to
                // reach the next item.
                if (method == 2) continue;
                // An id listed twice collects the extents of both entries. An Exif item then
                // counts as split and is blanked.
                std::vector<Extent>& kept = out[std::uint32_t(*id)];
                kept.insert(kept.end(), extents.begin(), extents.end());
            }
        } catch (const FormatError&) {
            // A field of a size the box cannot have: the items before it stand.
        }
        return out;
    }

    void exifItem(const Extent& extent)
    {
        // Items too large to parse, or past the total for one scan, are blanked, which costs no
        // memory for a copy.
        if (extent.length > kExifItemBytes || extent.length > isoMaxExifBytes - exifBytes_) {
            blank(extent.offset, extent.length);
            return;
        }
        if (!seen_.insert({extent.offset, extent.length, kExifTag}).second) return;
        QByteArray copy = bytes(extent.offset, extent.length);
        // eraseGpsInExif() is given the copy to change, and a QByteArray may share its bytes with
        // the window, so it must own them first.
        copy.detach();
        exifBytes_ += extent.length;
        if (copy.size() <= 7) return;
        // The item starts with a 32-bit distance to the TIFF header, counted from behind that
        // field: a value of 6 leads to position 10. Some items start with the header itself;
        // "MM\0\x2A" read as a distance lies far outside, exifAt() refuses it and position 0 is
        // tried.
        for (const qint64 candidate : {qint64(bigEndian32(copy.constData(), 0)) + 4, qint64(0)}) {
            if (!exifAt(copy, candidate)) continue;
            const GpsErasure erased = eraseGpsInExif(copy, candidate, copy.size());
            // An item whose directories run past the walk becomes zeros whole.
            if (erased.beyondReach) blank(extent.offset, extent.length);
            else if (erased && copy.size() == extent.length) add(MediaEdit{extent.offset, extent.length, copy, 0});
            return;
        }
        // Neither position held a TIFF header, so the content cannot be parsed and is blanked
        // whole.
        blank(extent.offset, extent.length);
    }

    static bool exifAt(const QByteArray& bytes, qint64 at)
    {
        if (at < 0 || bytes.size() - at < 8) return false;
        // A TIFF header may have "Exif\0\0" in front of it. The 10 bytes asked for then are those
        // 6 and the 4 of the byte order mark.
        qint64 tiff = at;
        if (QByteArrayView(bytes).sliced(at).startsWith(QByteArrayView("Exif\0\0", 6))) {
            if (bytes.size() - at < 10) return false;
            tiff += 6;
        }
        const QByteArrayView order = QByteArrayView(bytes).sliced(tiff, 4);
        return order == QByteArrayView("II\x2A\0", 4) || order == QByteArrayView("MM\0\x2A", 4);
    }

    void track(const Box& trak)
    {
        const std::optional<Box> mdia = child(trak, fourcc("mdia"));
        if (!mdia) return;
        Fourcc handler = 0;
        if (const std::optional<Box> hdlr = child(*mdia, fourcc("hdlr"))) {
            const QByteArray head = payloadOf(*hdlr, 12);
            if (head.size() >= 12) handler = bigEndian32(head.constData(), 8);
        }
        const std::optional<Box> minf = child(*mdia, fourcc("minf"));
        const std::optional<Box> stbl = minf ? child(*minf, fourcc("stbl")) : std::nullopt;
        if (!stbl) return;
        std::map<Fourcc, Box> table;
        forEachBox(stbl->payload, stbl->end, [&](const Box& box) {
            // If a table occurs twice, the last one is used.
            if (among(kSampleTables, box.type)) table.insert_or_assign(box.type, box);
        });
        const auto stsd = table.find(fourcc("stsd"));
        if (stsd == table.end()) return;
        const QByteArray description = payloadOf(stsd->second, kStsdBytes);
        if (description.size() <= 15) return;
        // The type of the first sample description, behind version and flags, the entry count and
        // the size of that entry, 4 bytes each.
        const Fourcc format = bigEndian32(description.constData(), 12);
        bool metadata = false;
        // The first two formats count as location data whatever the handler says. A "mebx" track
        // does so when its description names a location key, and the remaining formats when the
        // handler is "meta".
        if (format == fourcc("camm") || format == fourcc("gpmd")) metadata = true;
        else if (format == fourcc("mebx")) metadata = namesLocation(description);
        else metadata = handler == fourcc("meta");
        const bool subtitles = !metadata && among(kSubtitleHandlers, handler)
                               && (format == fourcc("tx3g") || format == fourcc("text"));
        if (!metadata && !subtitles) return;

        const std::optional<Table> sizes = sampleSizes(table);
        const std::optional<Table> offsets = tableOf(table, "stco", "co64", 32, 64);
        const std::optional<Table> runs = tableOf(table, "stsc", "stsc", 96, 96);
        if (!sizes || !offsets || !runs) return;
        std::vector<Sample> samples;
        chunks(*sizes, *offsets, *runs, [&](qint64 offset, qint64 first, qint64 count, qint64 total) {
            if (metadata) {
                // Samples of a chunk lie back to back, so a metadata chunk is blanked in one
                // range. Subtitles need the place of each sample, as its text length stands at its
                // start.
                blank(offset, total);
                return;
            }
            qint64 at = offset;
            for (qint64 i = first; i < first + count; ++i) {
                samples.push_back({at, sizes->at(i)});
                at += sizes->at(i);
            }
        });
        if (subtitles) subtitleTexts(samples);
    }

    // The entries of a table whose count stands at payload offset countAt; none when the count passes
    // the limit or the entries are missing or run past the box.
    std::optional<Table> entries(const Box& box, qint64 countAt, qint64 bits)
    {
        const QByteArray head = bytes(box.payload + countAt, 4);
        if (head.size() < 4) return std::nullopt;
        Table out;
        out.bits = bits;
        out.count = bigEndian32(head.constData(), 0);
        if (out.count > isoMaxTableEntries) return std::nullopt;
        // The entries are charged before they are read, so a large table meets the work limit
        // first.
        step(out.count);
        // Rounded up to whole bytes: 3 entries of 4 bits are 12 bits and take 2 bytes. The length
        // must then fit in the box.
        const qint64 length = (out.count * bits + 7) / 8;
        if (length > box.end - (box.payload + countAt + 4)) return std::nullopt;
        out.bytes = bytes(box.payload + countAt + 4, length);
        if (out.bytes.size() != length) return std::nullopt;
        return out;
    }

    std::optional<Table> tableOf(const std::map<Fourcc, Box>& table, const char (&first)[5], const char (&second)[5],
                                 qint64 firstBits, qint64 secondBits)
    {
        if (const auto found = table.find(fourcc(first)); found != table.end()) return entries(found->second, 4, firstBits);
        if (const auto found = table.find(fourcc(second)); found != table.end()) return entries(found->second, 4, secondBits);
        return std::nullopt;
    }

    std::optional<Table> sampleSizes(const std::map<Fourcc, Box>& table)
    {
        if (const auto stsz = table.find(fourcc("stsz")); stsz != table.end()) {
            const QByteArray head = bytes(stsz->second.payload + 4, 8);
            if (head.size() < 8) return std::nullopt;
            const qint64 common = bigEndian32(head.constData(), 0);
            // A common size of 0 means that each sample has its own 32-bit size, in a table behind
            // the count. Otherwise there is no such table, and bits stays 0 so that at() gives the
            // common size.
            if (common == 0) return entries(stsz->second, 8, 32);
            Table sizes;
            sizes.common = common;
            sizes.count = bigEndian32(head.constData(), 4);
            if (sizes.count > isoMaxTableEntries) return std::nullopt;
            step(sizes.count);
            return sizes;
        }
        const auto stz2 = table.find(fourcc("stz2"));
        if (stz2 == table.end()) return std::nullopt;
        const QByteArray head = bytes(stz2->second.payload + 4, 4);
        if (head.size() < 4) return std::nullopt;
        // The width of an entry is the last of the 4 bytes after version and flags; the three
        // before it are not used.
        const qint64 bits = byteAt(head.constData(), 3);
        if (bits != 4 && bits != 8 && bits != 16) return std::nullopt;
        return entries(stz2->second, 8, bits);
    }

    // Hands on each chunk whose samples span a non-empty range inside the source: its offset, its first
    // sample, how many samples and their total size.
    template <class Use>
    void chunks(const Table& sizes, const Table& offsets, const Table& runs, Use use)
    {
        sizes.withReader([&](auto sizeAt) {
            // One reader inside the other builds chunksWith() for each pair of widths, so its
            // inner loop does not choose a width per sample.
            offsets.withReader([&](auto offsetAt) { chunksWith(sizeAt, sizes.count, offsetAt, offsets.count, runs, use); });
        });
    }

    // Expands the runs into chunks. With runs (first 1, 3 per chunk) and (first 4, 1 per chunk), 5
    // chunks and 11 samples, chunks 1 to 3 take samples 0 to 8 and chunks 4 and 5 take samples 9
    // and 10.
    template <class SizeAt, class OffsetAt, class Use>
    void chunksWith(SizeAt sizeAt, qint64 sizeCount, OffsetAt offsetAt, qint64 offsetCount, const Table& runs, Use& use)
    {
        qint64 sample = 0;
        qint64 previousFirst = 0;
        for (qint64 r = 0; r < runs.count && sample < sizeCount; ++r) {
            const qint64 first = runs.at(r);
            // Runs must start at rising chunk numbers, from 1 up to the number of chunks. The
            // first that does not ends the walk, and chunks handed on before it stand.
            if (first <= previousFirst || first > offsetCount) return;
            previousFirst = first;
            const qint64 last = r + 1 < runs.count ? std::min(runs.at(r + 1) - 1, offsetCount) : offsetCount;
            const qint64 perChunk = runs.samplesPerChunk(r);
            for (qint64 chunk = first; chunk <= last && sample < sizeCount; ++chunk) {
                const qint64 count = std::min(perChunk, sizeCount - sample);
                // The extra 1 makes a chunk cost something even when its run gives it no samples.
                step(1 + count);
                std::optional<qint64> total = 0;
                for (qint64 i = sample; i < sample + count && total; ++i) total = sum(*total, sizeAt(i));
                if (total && *total > 0) {
                    const qint64 offset = offsetAt(chunk - 1);
                    if (inside(offset, *total)) use(offset, sample, count, *total);
                }
                // Samples of a chunk that was passed over are counted too; otherwise later chunks
                // would be paired with the wrong sizes.
                sample += count;
            }
        }
    }

    // Works in two passes: the first looks for one sample that prints coordinates, the second
    // blanks the text of the whole track if there was one.
    void subtitleTexts(const std::vector<Sample>& samples)
    {
        qint64 scanned = 0;
        bool found = false;
        for (const Sample& sample : samples) {
            if (scanned > kSubtitleBytes) return;
            const QByteArray text = bytes(sample.offset, std::min(kSampleTextBytes, sample.size));
            scanned += text.size();
            // The first 2 bytes of a sample hold the length of its text, so the search starts
            // behind them.
            if (text.size() > 2 && printsCoordinates(QByteArrayView(text).sliced(2))) {
                found = true;
                break;
            }
        }
        if (!found) return;
        for (const Sample& sample : samples) {
            step();
            if (sample.size <= 2) continue;
            const QByteArray head = bytes(sample.offset, 2);
            if (head.size() < 2) continue;
            // The length field and what follows the text stay. In a sample of 40 bytes with a text
            // of 30, bytes 2 to 31 become spaces and the last 8 are kept. A length larger than the
            // sample is held to its end.
            blank(sample.offset + 2, std::min<qint64>(bigEndian16(head.constData(), 0), sample.size - 2), ' ');
        }
    }

    MediaSource& source_;
    qint64 length_;
    qint64 budget_;
    qint64 bytesRead_ = 0;
    qint64 steps_ = 0;
    qint64 tracks_ = 0;
    // The bytes read ahead, which start at windowStart_ in the source.
    QByteArray window_;
    qint64 windowStart_ = 0;
    qint64 exifBytes_ = 0;
    std::vector<MediaEdit> edits_;
    // Offset, length and either the fill or one of the negative tags, for ranges already dealt
    // with.
    std::set<std::tuple<qint64, qint64, int>> seen_;
    std::optional<qint64> newLength_;
};

} // namespace

// The edits come back sorted by offset and without overlaps. A file with too many tracks throws
// FormatError instead of giving a partial result.
std::optional<crypto::MediaLocationEdits> isoLocationEdits(MediaSource& source, IsoScanCost* cost)
{
    return IsoScan(source).run(cost);
}

std::optional<QByteArray> withoutIsoLocation(const QByteArray& bytes)
{
    // fromRawData() does not copy, so the source reads from the caller's array, which outlives it
    // here.
    MemoryMediaSource source(QByteArray::fromRawData(bytes.constData(), bytes.size()));
    std::optional<crypto::MediaLocationEdits> edits = isoLocationEdits(source);
    if (!edits) return std::nullopt;
    // The last argument is the full size, held to at least 1 so that it is not 0 for an empty
    // array.
    return streamedWithEdits(bytes, std::move(*edits), std::max<qint64>(bytes.size(), 1));
}

} // namespace kavo::media
