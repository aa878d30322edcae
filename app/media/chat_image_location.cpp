// The in-memory cleaners: the output is assembled from views of the input and copies of the few
// segments or chunks that change.
#include "media/chat_image_location.h"

#include "base/errors.h"
#include "media/chat_image_location_scan.h"
#include "media/coordinates_text.h"
#include "media/exif_gps.h"
#include "media/image_bytes.h"
#include "media/iso_location.h"
#include "media/location_markers.h"
#include "media/media_location.h"
#include "media/media_location_source.h"
#include "media/png_text_location.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace kavo::media {
namespace {

// The kept parts of the source after a head of new bytes, in order: ranges of the source, or changed
// copies. Each piece is at most as long as the part of the source it stands for, so a picture in memory is
// assembled in its own buffer.
class Pieces {
public:
    void setHead(QByteArray head) { head_ = std::move(head); }
    void keep(qint64 from, qint64 length) { pieces_.push_back({from, length, {}, false}); }
    // Braces are evaluated left to right, so the size is read before the copy is moved away.
    void keepCopy(QByteArray copy) { pieces_.push_back({0, copy.size(), std::move(copy), true}); }
    [[nodiscard]] std::size_t count() const { return pieces_.size(); }
    // The entry stays with length 0 instead of being erased, so indexes taken earlier remain
    // valid; join, planned and size then count it as absent.
    void drop(std::size_t index) { pieces_[index].length = 0; }
    // Only valid for a copy.
    QByteArray& copyAt(std::size_t index) { return pieces_[index].copy; }
    // The length without the head, as cleanWebp needs it for the container size.
    [[nodiscard]] qint64 size() const
    {
        qint64 total = 0;
        for (const Piece& piece : pieces_) total += piece.length;
        return total;
    }

    // The head (no longer than the input before the first piece) and the pieces, moved forward in the
    // buffer the pieces were found in.
    [[nodiscard]] QByteArray join(QByteArray& input) const
    {
        char* out = input.data();
        std::memcpy(out, head_.constData(), static_cast<std::size_t>(head_.size()));
        qint64 written = head_.size();
        // Works only because written never passes the start of the next kept range; otherwise
        // bytes still to be read would be overwritten. After a 100-byte segment at 20 is left out,
        // the range from 120 moves to 20. Source and destination may overlap, hence memmove.
        for (const Piece& piece : pieces_) {
            if (piece.length == 0) continue;
            if (piece.owned) std::memcpy(out + written, piece.copy.constData(), static_cast<std::size_t>(piece.length));
            else if (piece.from != written) std::memmove(out + written, out + piece.from, static_cast<std::size_t>(piece.length));
            written += piece.length;
        }
        input.resize(written);
        return std::move(input);
    }

    // Describes the same output as join without building it: an entry with bytes is new data, one
    // without is a range to take from the source. The head comes first.
    [[nodiscard]] std::vector<crypto::MediaPiece> planned() const
    {
        std::vector<crypto::MediaPiece> out;
        out.reserve(pieces_.size() + 1);
        out.push_back({0, head_.size(), head_});
        for (const Piece& piece : pieces_) {
            if (piece.length == 0) continue;
            if (piece.owned) out.push_back({0, piece.length, piece.copy});
            else out.push_back({piece.from, piece.length, std::nullopt});
        }
        return out;
    }

private:
    struct Piece {
        qint64 from;
        qint64 length;
        QByteArray copy;
        bool owned;
    };
    QByteArray head_;
    std::vector<Piece> pieces_;
};

// These markers have no length field, so cleanJpeg must step over the marker alone instead of
// reading a length after it.
bool standAlone(std::uint32_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Exactly count bytes of the source at offset, as a buffer of their own; none when the source ends first.
std::optional<QByteArray> copyOf(MediaSource& source, qint64 offset, qint64 count)
{
    QByteArray bytes = source.read(offset, count);
    if (bytes.size() != count) return std::nullopt;
    // The callers edit the copy in place, and without a buffer of its own the edit could reach
    // data shared with the source.
    bytes.detach();
    return bytes;
}

// The first bytes of a range (at most a prefix's worth) from the window, empty when they are missing.
QByteArrayView headOf(SourceWindow& window, qint64 offset, qint64 length)
{
    // Enough for comparing the segment identifiers; the payload itself is not loaded for that.
    constexpr qint64 kPrefixBytes = 32;
    const qint64 count = std::min(length, kPrefixBytes);
    if (count <= 0 || !window.cover(offset, count)) return {};
    return QByteArrayView(window.at(offset), count);
}

// Walks the segments up to the first scan, keeping or leaving out each one. None means that
// nothing changed or that the structure is not understood; in both cases the caller has no cleaned
// picture.
std::optional<Pieces> cleanJpeg(MediaSource& in)
{
    const qint64 n = in.length();
    SourceWindow window(in);
    Pieces pieces;
    pieces.setHead(markers::jpegStart.first(2).toByteArray());
    bool changed = false;
    // Index of the multi-picture segment, remembered because whether it must go is known only once
    // the end of the first picture is found.
    std::optional<std::size_t> mpf;
    qint64 pos = 2;
    while (pos < n) {
        if (!window.cover(pos, 1) || byteAt(window.at(pos), 0) != 0xFF) return std::nullopt;
        // Several 0xFF bytes may precede a marker as filling. They are skipped here but stay part
        // of the segment, whose kept range starts at pos.
        qint64 m = pos;
        while (true) {
            if (!window.cover(m, 1)) return std::nullopt;
            if (byteAt(window.at(m), 0) != 0xFF) break;
            ++m;
        }
        const std::uint32_t marker = byteAt(window.at(m), 0);
        // A stuffed zero, a second start of image or an end of image before any scan is not a
        // valid segment here, so the walk gives up.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return std::nullopt;
        if (standAlone(marker)) {
            pieces.keep(pos, m + 1 - pos);
            pos = m + 1;
            continue;
        }
        if (!window.cover(m + 1, 2)) return std::nullopt;
        const qint64 length = bigEndian16(window.at(m + 1), 0);
        // The length counts its own two bytes but not the marker: with the marker byte at 3 and a
        // length of 16, the segment ends at 20 and its payload has 14 bytes from 6.
        const qint64 segmentEnd = m + 1 + length;
        if (length < 2 || segmentEnd > n) return std::nullopt;
        const QByteArrayView payload = headOf(window, m + 3, length - 2);
        if (marker == 0xDA) {
            qint64 end = jpegPictureEnd(in, segmentEnd);
            // When no end is found, everything to the end of the file is kept as picture data.
            if (end < 0) end = n;
            pieces.keep(pos, end - pos);
            // Bytes after the picture are cut off, which is a change by itself. The multi-picture
            // segment goes too, since it would point to pictures that are no longer there.
            if (end < n) {
                if (mpf) pieces.drop(*mpf);
                return pieces;
            }
            if (changed) return pieces;
            return std::nullopt;
        }
        if (marker == 0xE1 && length > 7 && payload.startsWith(markers::exifHeader)) {
            std::optional<QByteArray> copy = copyOf(in, pos, segmentEnd - pos);
            if (!copy) return std::nullopt;
            // The TIFF data start after the marker byte, two length bytes and the six-byte Exif
            // header, so 9 bytes from m; offsets are relative to the copy, which begins at pos.
            const GpsErasure erased = eraseGps(*copy, m + 9 - pos, copy->size());
            // A block whose directories run past the walk goes whole.
            if (erased || erased.beyondReach) changed = true;
            if (!erased.beyondReach) pieces.keepCopy(std::move(*copy));
        } else if (marker == 0xE1 && length > 21 && payload.startsWith(markers::xmpPrefix)) {
            // Leaving out a segment means not adding a piece for it; the whole XMP packet goes,
            // whether or not it holds a location.
            changed = true;
        } else if (marker == 0xED && length > 14 && payload.startsWith(markers::photoshop)) {
            changed = true;
        } else if (marker == 0xFE && textCarriesLocation(in.read(m + 3, length - 2))) {
            changed = true;
        } else {
            // The index is taken before keep adds the segment, so it is the one that the segment
            // is about to get.
            if (marker == 0xE2 && length > 5 && payload.startsWith(markers::mpf)) mpf = pieces.count();
            pieces.keep(pos, segmentEnd - pos);
        }
        pos = segmentEnd;
    }
    // The file ended without a scan, so it is left alone even if segments were to change.
    return std::nullopt;
}

std::optional<Pieces> cleanPng(MediaSource& in)
{
    const qint64 n = in.length();
    SourceWindow window(in);
    Pieces pieces;
    pieces.setHead(markers::pngSignature.toByteArray());
    bool changed = false;
    qint64 pos = 8;
    while (pos + 12 <= n) {
        if (!window.cover(pos, 8)) return std::nullopt;
        const qint64 length = bigEndian32(window.at(pos), 0);
        const QByteArray type(window.at(pos) + 4, 4);
        // The 12 bytes are the length, type and checksum around the data.
        const qint64 chunkEnd = pos + 12 + length;
        if (chunkEnd > n) return std::nullopt;
        if (type == QByteArrayView("eXIf")) {
            std::optional<QByteArray> copy = copyOf(in, pos, length + 12);
            if (!copy) return std::nullopt;
            // Some writers put the JPEG-style Exif header before the TIFF data. The data then
            // start at 8 + 6 = 14 instead of 8.
            const qint64 tiff = length > 5 && QByteArrayView(*copy).sliced(8).startsWith(markers::exifHeader) ? 14 : 8;
            const GpsErasure erased = eraseGps(*copy, tiff, length + 8);
            if (erased.beyondReach) {
                changed = true;
            } else {
                if (erased) {
                    // The checksum covers type and data but not the length, so it runs from 4 for
                    // length + 4 bytes and is stored right after them, at length + 8. Without the
                    // update a decoder would find the chunk damaged.
                    const std::uint32_t crc = crc32Finish(crc32Update(crc32Start(), QByteArrayView(*copy).sliced(4, length + 4)));
                    std::memcpy(copy->data() + length + 8, bigEndian32Bytes(crc).constData(), 4);
                    changed = true;
                }
                pieces.keepCopy(std::move(*copy));
            }
        } else if (markers::pngTextChunk(type) && pngTextCarriesLocation(type, in.read(pos + 8, length))) {
            changed = true;
        } else {
            pieces.keep(pos, length + 12);
        }
        if (type == QByteArrayView("IEND")) {
            // Bytes after IEND are not added to the pieces, so their presence alone is enough for
            // a cleaned copy.
            if (chunkEnd < n || changed) return pieces;
            return std::nullopt;
        }
        pos = chunkEnd;
    }
    return std::nullopt;
}

std::optional<Pieces> cleanWebp(MediaSource& in)
{
    const qint64 n = in.length();
    if (n < 12) return std::nullopt;
    SourceWindow window(in);
    if (!window.cover(0, 12)) return std::nullopt;
    // The RIFF size field leaves out the first 8 bytes, so they are added to get the end of the
    // container.
    const qint64 containerEnd = qint64(littleEndian32(window.at(0), 4)) + 8;
    if (containerEnd < 12 || containerEnd > n) return std::nullopt;
    // Data behind the container are dropped, which already counts as a change.
    bool changed = containerEnd < n;
    Pieces pieces;
    std::optional<std::size_t> vp8x;
    bool exifDropped = false;
    qint64 pos = 12;
    while (pos < containerEnd) {
        if (pos + 8 > containerEnd || !window.cover(pos, 8)) return std::nullopt;
        const qint64 size = littleEndian32(window.at(pos), 4);
        const QByteArray type(window.at(pos), 4);
        const qint64 dataEnd = pos + 8 + size;
        if (dataEnd > containerEnd) return std::nullopt;
        // Chunks of odd size are followed by a padding byte: 5 bytes of data in a chunk at 12 end
        // at 25 and the next chunk starts at 26. The minimum tolerates a last chunk without
        // padding.
        const qint64 spanEnd = std::min(dataEnd + (size & 1), containerEnd);
        if (type == QByteArrayView("EXIF")) {
            std::optional<QByteArray> copy = copyOf(in, pos, spanEnd - pos);
            if (!copy) return std::nullopt;
            const qint64 tiff = size > 5 && QByteArrayView(*copy).sliced(8).startsWith(markers::exifHeader) ? 14 : 8;
            const GpsErasure erased = eraseGps(*copy, tiff, size + 8);
            if (erased || erased.beyondReach) changed = true;
            if (erased.beyondReach) exifDropped = true;
            else pieces.keepCopy(std::move(*copy));
        } else if (type == QByteArrayView("XMP ")) {
            changed = true;
        } else if (type == QByteArrayView("VP8X") && pos == 12 && size != 0) {
            std::optional<QByteArray> copy = copyOf(in, pos, spanEnd - pos);
            if (!copy) return std::nullopt;
            // Kept as a copy because its flags can be corrected only after all the chunks have
            // been seen.
            vp8x = pieces.count();
            pieces.keepCopy(std::move(*copy));
        } else {
            pieces.keep(pos, spanEnd - pos);
        }
        pos = spanEnd;
    }
    // A result needs both a change and the VP8X chunk, whose flags must agree with the metadata
    // chunks that remain.
    if (!changed || !vp8x) return std::nullopt;
    QByteArray& header = pieces.copyAt(*vp8x);
    // Byte 8 is the first data byte and holds the flags: 0x08 for EXIF, 0x04 for XMP. XMP is
    // always cleared, EXIF only when its chunk was dropped: 0x2C becomes 0x28 or, without EXIF,
    // 0x20.
    header[8] = static_cast<char>(header[8] & ~(exifDropped ? 0x0C : 0x04));
    // Built last, when the final lengths are known; the 4 stands for the "WEBP" tag, which the
    // size field includes.
    pieces.setHead(QByteArray("RIFF") + littleEndian32Bytes(static_cast<std::uint32_t>(4 + pieces.size())) + "WEBP");
    return pieces;
}

std::optional<Pieces> cleanedPieces(MediaSource& source)
{
    // Twelve bytes cover the longest test, "RIFF" at 0 with "WEBP" at 8.
    const QByteArray head = source.read(0, 12);
    if (head.startsWith(markers::jpegStart)) return cleanJpeg(source);
    if (head.startsWith(markers::pngSignature)) return cleanPng(source);
    if (head.startsWith("RIFF") && hasPrefixAt(head, 8, "WEBP", head.size())) return cleanWebp(source);
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> withoutChatImageLocation(QByteArray bytes)
{
    try {
        // A view that does not share the buffer, which the pieces are then assembled in.
        MemoryMediaSource source(QByteArray::fromRawData(bytes.constData(), bytes.size()));
        const std::optional<Pieces> pieces = cleanedPieces(source);
        // Reuses the picture's own buffer, so bytes must not be used after this; the later
        // branches run only when no pieces were found.
        if (pieces) return pieces->join(bytes);
        if (hasPrefixAt(bytes, 4, "ftyp", bytes.size())) return withoutIsoLocation(bytes);
        // GIF and TIFF pictures are cleaned by their same-length edits.
        std::optional<crypto::MediaLocationEdits> edits;
        if (bytes.startsWith("GIF8")) edits = gifLocationEdits(source);
        else if (bytes.startsWith(markers::tiffLittleEndian) || bytes.startsWith(markers::tiffBigEndian))
            edits = tiffLocationEdits(source);
        if (edits) return streamedWithEdits(bytes, std::move(*edits), std::max<qint64>(bytes.size(), 1));
    } catch (const std::exception&) {
        // Whatever went wrong, the picture is used as it is.
    }
    return std::nullopt;
}

// Plans the cleaning of JPEG, PNG and WebP only; other formats give none here, unlike in
// withoutChatImageLocation.
std::optional<std::vector<crypto::MediaPiece>> chatImageLocationPieces(MediaSource& source)
{
    try {
        const std::optional<Pieces> pieces = cleanedPieces(source);
        if (pieces) return pieces->planned();
    } catch (const StateError&) {
        // Passed on to the caller instead of being taken for a structural problem; the clause must
        // stand before the general one, which would otherwise catch it.
        throw;
    } catch (const std::exception&) {
        // Whatever went wrong in the structure, the picture is used as it is.
    }
    return std::nullopt;
}

// False means there was nothing to write, and the target is then not even created. After an
// exception a partial target may remain, which chatImageWithoutLocation removes.
bool writeChatImageWithoutLocation(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw StateError("Cannot open " + sourcePath.toStdString() + ": " + source.errorString().toStdString());
    // The whole file is held in memory, which the size limit in chatImageWithoutLocation bounds
    // for its calls.
    const std::optional<QByteArray> cleaned = withoutChatImageLocation(source.readAll());
    source.close();
    if (!cleaned) return false;
    QFile target(targetPath);
    // Writes are buffered, so the flush is needed to notice an error, such as a full disk, before
    // success is reported.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(*cleaned) != cleaned->size()
        || !target.flush())
        throw StateError("Cannot write " + targetPath.toStdString() + ": " + target.errorString().toStdString());
    return true;
}

} // namespace kavo::media
