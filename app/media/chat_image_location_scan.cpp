// The file scanners read bounded heads (64 bytes per JPEG segment, 8 per chunk), the few payloads that may
// carry location, and compressed JPEG data in 1 MiB windows.
#include "media/chat_image_location_scan.h"

#include "base/errors.h"
#include "media/coordinates_text.h"
#include "media/exif_gps.h"
#include "media/image_bytes.h"
#include "media/location_markers.h"
#include "media/media_location.h"
#include "media/media_location_source.h"
#include "media/png_text_location.h"

#include <QByteArrayView>

#include <cstring>
#include <vector>

namespace kavo::media {
namespace {

using crypto::MediaEdit;
using crypto::MediaLocationEdits;

// This limit counts standalone markers as well as segments, so a file stuffed with tiny markers
// cannot keep the walk going; reaching it answers none.
constexpr int kMaxJpegMarkers = 65536;
// One head must hold the fill bytes, the marker code and the two length bytes. With 64 bytes, up
// to 61 leading 0xFF bytes are accepted before a segment; more count as a structure not
// understood.
constexpr qint64 kHeadBytes = 64;
constexpr qint64 kWindowBytes = SourceWindow::windowBytes;
// A metadata payload larger than this is not read whole: a picture's EXIF block is far smaller.
constexpr qint64 kMaxPayloadBytes = 64 << 20;
// A chunk type no decoder knows, which every decoder skips: ancillary, private, safe to copy.
constexpr QByteArrayView kSkippedPngType("blNk", 4);
// This has the same four-byte width as the type it overwrites, so the chunk's size field and every
// later offset stay valid.
constexpr QByteArrayView kSkippedWebpType("JUNK", 4);

// An edit without bytes means zeros over the range, so wiping a long payload needs no buffer of
// that length.
MediaEdit zeros(qint64 offset, qint64 length)
{
    return MediaEdit{offset, length, std::nullopt, 0};
}

// The length is taken before the bytes are moved away. It makes the edit cover exactly as many
// bytes as it writes, which is what keeps file offsets unchanged.
MediaEdit replacement(qint64 offset, QByteArray bytes)
{
    const qint64 length = bytes.size();
    return MediaEdit{offset, length, std::move(bytes), 0};
}

// Exactly count bytes at offset, or none.
std::optional<QByteArray> readExactly(MediaSource& source, qint64 offset, qint64 count)
{
    // The bound is tested before reading, because count comes from a length field in the file and
    // may claim up to 4 GiB.
    if (count > kMaxPayloadBytes) return std::nullopt;
    QByteArray bytes = source.read(offset, count);
    if (bytes.size() != count) return std::nullopt;
    // Views of a buffer are detached before they are changed.
    bytes.detach();
    return bytes;
}

// None tells the caller to use the file as it is. A cut alone is still a result: a picture with
// clean metadata but trailing data yields no edits and a new length.
std::optional<MediaLocationEdits> editsOrNone(std::vector<MediaEdit> edits, std::optional<qint64> newLength)
{
    if (edits.empty() && !newLength) return std::nullopt;
    return MediaLocationEdits(std::move(edits), newLength);
}

} // namespace

// Jumps from one 0xFF to the next with memchr, since no other byte of compressed data can start a
// marker. Tables and further scan headers of a progressive picture are stepped over by their
// length, so the search goes on through all scans to the end-of-image marker.
qint64 jpegPictureEnd(MediaSource& source, qint64 from)
{
    SourceWindow window(source);
    const qint64 n = source.length();
    qint64 i = from;
    while (i < n) {
        if (!window.cover(i, 1)) return -1;
        const qint64 left = window.heldFrom(i);
        const void* found = std::memchr(window.at(i), 0xFF, static_cast<std::size_t>(left));
        if (!found) {
            i += left;
            continue;
        }
        i += static_cast<const char*>(found) - window.at(i);
        // The 0xFF may be the last byte held, so the window is asked again before the byte after
        // it is looked at. Pointers are fetched anew with at() after each cover, as the held bytes
        // may have changed.
        if (!window.cover(i, 2)) return -1;
        const std::uint32_t next = byteAt(window.at(i), 1);
        // FF 00 is a data byte of value 0xFF, and FF D0 to FF D7 are restart markers; neither has
        // a length field to jump over.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) i += 2;
        else if (next == 0xD9) return i + 2;
        else if (next == 0xFF) i += 1;
        else {
            if (!window.cover(i, 4)) return -1;
            const qint64 length = bigEndian16(window.at(i), 2);
            // The length counts its own two bytes, so a smaller value is broken. The two added
            // below are for the marker: FF C4 00 1F at 500 has length 31 and leads on to 533. A
            // jump past the end leaves the loop and answers -1.
            if (length < 2) return -1;
            i += length + 2;
        }
    }
    return -1;
}

std::optional<MediaLocationEdits> jpegLocationEdits(MediaSource& source)
{
    return nestedJpegLocationEdits(source, 0);
}

// Walks the segments up to the start of scan, collecting edits, then looks for the picture's end
// to decide on a cut. Every fault before the scan drops the edits gathered so far, so a file is
// never half cleaned. The first two bytes must be the start-of-image marker: the walk begins right
// after them.
std::optional<MediaLocationEdits> nestedJpegLocationEdits(MediaSource& source, int nesting)
{
    const qint64 n = source.length();
    std::vector<MediaEdit> edits;
    // Held back until the picture's end is known. The index is wiped only if the pictures it
    // points to are cut off; otherwise it stays valid and is left alone.
    std::optional<MediaEdit> mpf;
    qint64 pos = 2;
    for (int markersWalked = 0; markersWalked < kMaxJpegMarkers; ++markersWalked) {
        const QByteArray head = source.read(pos, kHeadBytes);
        if (head.isEmpty() || byteAt(head.constData(), 0) != 0xFF) return std::nullopt;
        qint64 k = 0;
        while (k < head.size() && byteAt(head.constData(), k) == 0xFF) ++k;
        if (k == head.size()) return std::nullopt;
        const std::uint32_t marker = byteAt(head.constData(), k);
        // The offset of the marker code itself, after any fill bytes; the positions below count
        // from it, not from pos.
        const qint64 m = pos + k;
        // A stuffed zero, a second start of image or an end of image cannot come before the scan
        // in a structure this walk understands.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos = m + 1;
            continue;
        }
        if (k + 3 > head.size()) return std::nullopt;
        const qint64 length = bigEndian16(head.constData(), k + 1);
        // With FF E1 at offset 2 and length 100, m is 3, the payload takes 98 bytes from 6, and
        // the next segment starts at 104.
        const qint64 segmentEnd = m + 1 + length;
        if (length < 2 || segmentEnd > n) return std::nullopt;
        // Just the application segments 1, 2 and 13 and comments are read whole; other segments
        // are passed over by length.
        if (marker == 0xE1 || marker == 0xE2 || marker == 0xED || marker == 0xFE) {
            const qint64 payloadAt = m + 3;
            const qint64 payloadLength = length - 2;
            std::optional<QByteArray> payload = readExactly(source, payloadAt, payloadLength);
            if (!payload) return std::nullopt;
            if (marker == 0xE1 && payload->startsWith(markers::exifHeader)) {
                // The GPS data is erased inside payload itself, which then becomes the
                // replacement. The nesting depth is handed on for pictures embedded in the block.
                const GpsErasure erased = eraseGpsInExif(*payload, 0, payload->size(), nesting);
                // A block whose directories run past the walk becomes zeros whole.
                if (erased.beyondReach) edits.push_back(zeros(payloadAt, payloadLength));
                else if (erased) edits.push_back(replacement(payloadAt, std::move(*payload)));
            } else if (marker == 0xE1 && payload->startsWith(markers::xmpPrefix)) {
                edits.push_back(zeros(payloadAt, payloadLength));
            } else if (marker == 0xED && payload->startsWith(markers::photoshop)) {
                edits.push_back(zeros(payloadAt, payloadLength));
            } else if (marker == 0xE2 && payload->startsWith(markers::mpf)) {
                mpf = zeros(payloadAt, payloadLength);
            } else if (marker == 0xFE && textCarriesLocation(*payload)) {
                edits.push_back(zeros(payloadAt, payloadLength));
            }
        }
        if (marker == 0xDA) {
            const qint64 end = jpegPictureEnd(source, segmentEnd);
            // A scan without an end marker still gets its metadata edits, but nothing is cut,
            // since it is unknown where the picture stops. When the picture fills the file there
            // is nothing to cut.
            if (end < 0 || end == n) return editsOrNone(std::move(edits), std::nullopt);
            if (mpf) edits.push_back(*mpf);
            return MediaLocationEdits(std::move(edits), end);
        }
        pos = segmentEnd;
    }
    // The marker limit ran out before a scan was found, so the collected edits are discarded.
    return std::nullopt;
}

std::optional<MediaLocationEdits> pngLocationEdits(MediaSource& source)
{
    const qint64 n = source.length();
    if (source.read(0, 8) != markers::pngSignature) return std::nullopt;
    std::vector<MediaEdit> edits;
    qint64 pos = 8;
    // Twelve bytes are the least a chunk takes: length, type and CRC of four bytes each. Leaving
    // this loop means that no IEND was met, and the answer is none.
    while (pos + 12 <= n) {
        const QByteArray head = source.read(pos, 8);
        if (head.size() != 8) return std::nullopt;
        const qint64 length = bigEndian32(head.constData(), 0);
        const QByteArrayView type = QByteArrayView(head).sliced(4, 4);
        // A 13-byte chunk at 8 has its type at 12, its data at 16, its CRC at 29 and ends at 33.
        const qint64 chunkEnd = pos + 12 + length;
        if (chunkEnd > n) return std::nullopt;
        // The chunk becomes one of a type decoders skip, its data zeros under a fresh CRC.
        const auto skipChunk = [&] {
            std::uint32_t crc = crc32Update(crc32Start(), kSkippedPngType);
            // The CRC is fed in blocks of at most 1 MiB, so a huge chunk needs no buffer of its
            // size: 2.5 MiB of zeros go in as 1, 1 and 0.5 MiB.
            const QByteArray block(std::min<qint64>(std::max<qint64>(length, 1), kWindowBytes), '\0');
            for (qint64 done = 0; done < length; done += block.size())
                crc = crc32Update(crc, QByteArrayView(block).first(std::min<qint64>(block.size(), length - done)));
            // The length field before the type is left untouched. The type changes, so the CRC
            // must as well, because it covers type and data.
            edits.push_back(replacement(pos + 4, kSkippedPngType.toByteArray()));
            if (length > 0) edits.push_back(zeros(pos + 8, length));
            edits.push_back(replacement(pos + 8 + length, bigEndian32Bytes(crc32Finish(crc))));
        };
        if (type == QByteArrayView("eXIf")) {
            std::optional<QByteArray> data = readExactly(source, pos + 8, length);
            if (!data) return std::nullopt;
            const GpsErasure erased = eraseGpsInExif(*data, 0, length);
            if (erased.beyondReach) {
                skipChunk();
            } else if (erased) {
                // The CRC has to be computed before the data is moved into its edit, and over the
                // erased data, or decoders would reject the chunk.
                const std::uint32_t crc = crc32Finish(crc32Update(crc32Update(crc32Start(), type), *data));
                edits.push_back(replacement(pos + 8, std::move(*data)));
                edits.push_back(replacement(pos + 8 + length, bigEndian32Bytes(crc)));
            }
        } else if (markers::pngTextChunk(type)) {
            // Text too long to read goes unread.
            const std::optional<QByteArray> data = readExactly(source, pos + 8, length);
            // Text that cannot be read within the bound is dropped unseen instead of failing the
            // picture, unlike an EXIF chunk of that size.
            if (!data || pngTextCarriesLocation(type, *data)) skipChunk();
        } else if (type == QByteArrayView("IEND")) {
            return editsOrNone(std::move(edits), chunkEnd < n ? std::optional<qint64>(chunkEnd) : std::nullopt);
        }
        pos = chunkEnd;
    }
    return std::nullopt;
}

std::optional<MediaLocationEdits> webpLocationEdits(MediaSource& source)
{
    const qint64 n = source.length();
    const QByteArray riff = source.read(0, 12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || QByteArrayView(riff).sliced(8) != QByteArrayView("WEBP"))
        return std::nullopt;
    // The RIFF size leaves out the first eight bytes: a value of 1000 puts the end at 1008.
    // Widening before the addition keeps a size near 4 GiB from wrapping.
    const qint64 containerEnd = qint64(littleEndian32(riff.constData(), 4)) + 8;
    if (containerEnd < 12 || containerEnd > n) return std::nullopt;
    std::vector<MediaEdit> edits;
    std::optional<qint64> vp8xFlags;
    bool xmp = false;
    bool exifDropped = false;
    qint64 pos = 12;
    while (pos < containerEnd) {
        if (pos + 8 > containerEnd) return std::nullopt;
        // The ninth byte is the first of the chunk's data, needed for the VP8X flags. An empty
        // chunk at the end of the file gives eight, which is enough for the header.
        const QByteArray head = source.read(pos, 9);
        if (head.size() < 8) return std::nullopt;
        const qint64 size = littleEndian32(head.constData(), 4);
        const qint64 dataEnd = pos + 8 + size;
        if (dataEnd > containerEnd) return std::nullopt;
        const QByteArrayView type = QByteArrayView(head).first(4);
        if (type == QByteArrayView("EXIF")) {
            std::optional<QByteArray> data = readExactly(source, pos + 8, size);
            if (!data) return std::nullopt;
            const GpsErasure erased = eraseGpsInExif(*data, 0, size);
            if (erased.beyondReach) {
                // Set only when the whole chunk goes. If just the GPS data is erased, the EXIF
                // chunk remains and its flag must stay.
                exifDropped = true;
                edits.push_back(replacement(pos, kSkippedWebpType.toByteArray()));
                if (size > 0) edits.push_back(zeros(pos + 8, size));
            } else if (erased) {
                edits.push_back(replacement(pos + 8, std::move(*data)));
            }
        } else if (type == QByteArrayView("XMP ")) {
            xmp = true;
            edits.push_back(replacement(pos, kSkippedWebpType.toByteArray()));
            if (size > 0) edits.push_back(zeros(pos + 8, size));
        } else if (type == QByteArrayView("VP8X") && pos == 12 && size != 0 && head.size() == 9) {
            vp8xFlags = byteAt(head.constData(), 8);
        }
        // Chunks of odd size are followed by a padding byte: 5 data bytes from offset 20 end at
        // 25, and the next chunk starts at 26. The minimum accepts a last chunk whose padding is
        // absent.
        pos = std::min(dataEnd + (size & 1), containerEnd);
    }
    // The flags of the extended header stop announcing the chunks that went.
    const qint64 gone = (xmp ? 0x04 : 0) | (exifDropped ? 0x08 : 0);
    // The flags byte lies at 20, after the 12-byte file header and the 8-byte chunk header. Flags
    // 0x0C with XMP gone become 0x08; a flag that was not set needs no edit.
    if (vp8xFlags && (*vp8xFlags & gone))
        edits.push_back(replacement(20, QByteArray(1, static_cast<char>(*vp8xFlags & ~gone))));
    return editsOrNone(std::move(edits), containerEnd < n ? std::optional<qint64>(containerEnd) : std::nullopt);
}

std::optional<MediaLocationEdits> gifLocationEdits(MediaSource& source)
{
    const qint64 n = source.length();
    SourceWindow window(source);
    if (!window.cover(0, 13)) return std::nullopt;
    const QByteArrayView signature(window.at(0), 6);
    if (signature != QByteArrayView("GIF87a") && signature != QByteArrayView("GIF89a")) return std::nullopt;
    // The top bit says whether a table exists, the low three bits give its size at three bytes a
    // colour: 0xF7 means 3 << 8, or 768 bytes.
    const auto colourTable = [](std::uint32_t packed) { return packed & 0x80 ? qint64(3) << ((packed & 7) + 1) : 0; };
    // The position after the terminator of the sub-blocks starting at at; -1 when the source ends first.
    const auto afterBlocks = [&](qint64 at) -> qint64 {
        while (window.cover(at, 1)) {
            const qint64 length = byteAt(window.at(at), 0);
            at += 1 + length;
            if (length == 0) return at;
        }
        return -1;
    };
    // The bytes of the sub-blocks from at to end, joined; none past the payload bound.
    const auto blockText = [&](qint64 at, qint64 end) -> std::optional<QByteArray> {
        QByteArray text;
        // The byte at end - 1 is the terminator, so the loop stops before it. Joining the
        // sub-blocks lets text be recognised that is split between two of them.
        while (at + 1 < end) {
            if (!window.cover(at, 1)) return std::nullopt;
            const qint64 length = byteAt(window.at(at), 0);
            if (text.size() + length > kMaxPayloadBytes || !window.cover(at + 1, length)) return std::nullopt;
            text.append(window.at(at + 1), length);
            at += 1 + length;
        }
        return text;
    };
    std::vector<MediaEdit> edits;
    // Sub-blocks of zeros over length bytes at at (a sub-block takes at least two bytes, so no single
    // byte is ever left over).
    const auto zeroBlocks = [&](qint64 at, qint64 length) {
        QByteArray blocks(length, '\0');
        for (qint64 i = 0; i < length;) {
            qint64 size = std::min<qint64>(255, length - i - 1);
            // A single byte left over could only be a zero length, which would end the data early,
            // so this sub-block gives one up. For 257 bytes the sizes are 254 and 1, taking 255
            // and 2 bytes.
            if (length - i - 1 - size == 1) --size;
            blocks[i] = static_cast<char>(size);
            i += 1 + size;
        }
        if (length > 0) edits.push_back(replacement(at, std::move(blocks)));
    };
    qint64 pos = 13 + colourTable(byteAt(window.at(0), 10));
    while (window.cover(pos, 1)) {
        const std::uint32_t block = byteAt(window.at(pos), 0);
        if (block == 0x3B)
            return editsOrNone(std::move(edits), pos + 1 < n ? std::optional<qint64>(pos + 1) : std::nullopt);
        qint64 dataAt = 0;
        bool xmp = false;
        bool comment = false;
        if (block == 0x2C) {
            if (!window.cover(pos, 10)) return std::nullopt;
            // The image descriptor, its colour table, and the code size before the data.
            dataAt = pos + 10 + colourTable(byteAt(window.at(pos), 9)) + 1;
        } else if (block == 0x21) {
            if (!window.cover(pos, 2)) return std::nullopt;
            dataAt = pos + 2;
            // The twelve bytes compared are the size byte of the first sub-block and the eleven
            // bytes of the application's name.
            xmp = byteAt(window.at(pos), 1) == 0xFF && window.cover(pos + 2, 12)
                  && QByteArrayView(window.at(pos + 2), 12) == markers::gifXmpApplication;
            comment = byteAt(window.at(pos), 1) == 0xFE;
        } else {
            return std::nullopt;
        }
        const qint64 end = afterBlocks(dataAt);
        if (end < 0) return std::nullopt;
        if (xmp) {
            // The name goes, and the packet becomes sub-blocks of zeros of the same total length.
            const qint64 length = end - 1 - (pos + 14);
            // The length leaves out the terminator at end - 1, which is kept. It is bounded
            // because the replacement sub-blocks are built in memory.
            if (length > kMaxPayloadBytes) return std::nullopt;
            // The size byte before the name is kept, so the extension still parses.
            edits.push_back(zeros(pos + 3, 11));
            zeroBlocks(pos + 14, length);
        } else if (comment) {
            const std::optional<QByteArray> text = blockText(dataAt, end);
            if (!text) return std::nullopt;
            if (textCarriesLocation(*text)) zeroBlocks(dataAt, end - 1 - dataAt);
        }
        pos = end;
    }
    return std::nullopt;
}

// Erases in a copy of the file and derives the edits by comparing it with the untouched bytes.
// Failures throw here, so they cannot be mistaken for a picture with nothing to remove.
std::optional<MediaLocationEdits> tiffLocationEdits(MediaSource& source)
{
    const QByteArray head = source.read(0, 4);
    if (head != QByteArrayView("II*\0", 4) && head != QByteArrayView("MM\0*", 4)) return std::nullopt;
    // The directories may lie anywhere in the file: it is held whole, so its length is bounded.
    if (source.length() > maxInMemoryStillImage) throw FormatError("Picture too large to remove its location");
    const QByteArray before = source.read(0, source.length());
    if (before.size() != source.length()) throw StateError("Media source changed");
    // A deep copy: before must keep the old bytes for the comparison below.
    QByteArray after(before.constData(), before.size());
    const GpsErasure erased = eraseGps(after, 0, after.size(), TiffWalk::tiffFile);
    if (erased.beyondReach) throw FormatError("Picture location cannot be removed");
    if (!erased) return std::nullopt;
    // One replacement per run of changed bytes, runs a few bytes apart joined.
    constexpr qint64 kJoinedGap = 16;
    std::vector<MediaEdit> edits;
    for (qint64 i = 0; i < after.size();) {
        if (after[i] == before[i]) {
            ++i;
            continue;
        }
        // With changes at 100 and 110, the nine equal bytes between them are bridged. The scan
        // stops after 16 equal bytes at 127, trimming brings end back to 111, and one edit of 11
        // bytes results. Trimming cannot pass i, since that byte differs.
        qint64 end = i + 1;
        for (qint64 same = 0; end < after.size() && same < kJoinedGap; ++end) same = after[end] == before[end] ? same + 1 : 0;
        while (after[end - 1] == before[end - 1]) --end;
        edits.push_back(replacement(i, after.mid(i, end - i)));
        i = end;
    }
    return MediaLocationEdits(std::move(edits));
}

} // namespace kavo::media
