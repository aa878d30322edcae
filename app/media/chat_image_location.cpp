// The in-memory cleaners: the output is assembled from views of the input and copies of the few
// segments or chunks that change.
#include "media/chat_image_location.h"

#include "base/errors.h"
#include "media/exif_gps.h"
#include "media/image_bytes.h"
#include "media/location_markers.h"

#include <QByteArrayView>
#include <QFile>

#include <cstring>
#include <exception>
#include <vector>

namespace kavo::media {
namespace {

// The kept parts of the input, in order: views of it, or changed copies. Each piece is at most as long as
// the part of the input it stands for, so the output is assembled in the input's own buffer.
class Pieces {
public:
    explicit Pieces(QByteArray& input) : input_(input) {}

    void keep(qint64 from, qint64 length) { pieces_.push_back({from, length, {}, false}); }
    void keepCopy(QByteArray copy) { pieces_.push_back({0, copy.size(), std::move(copy), true}); }
    [[nodiscard]] std::size_t count() const { return pieces_.size(); }
    void drop(std::size_t index) { pieces_[index].length = 0; }
    // Only valid for a copy.
    QByteArray& copyAt(std::size_t index) { return pieces_[index].copy; }
    [[nodiscard]] qint64 size() const
    {
        qint64 total = 0;
        for (const Piece& piece : pieces_) total += piece.length;
        return total;
    }

    // The head (no longer than the input before the first piece) and the pieces, moved forward in place.
    [[nodiscard]] QByteArray join(QByteArrayView head)
    {
        char* out = input_.data();
        std::memcpy(out, head.data(), static_cast<std::size_t>(head.size()));
        qint64 written = head.size();
        for (const Piece& piece : pieces_) {
            if (piece.length == 0) continue;
            if (piece.owned) std::memcpy(out + written, piece.copy.constData(), static_cast<std::size_t>(piece.length));
            else if (piece.from != written) std::memmove(out + written, out + piece.from, static_cast<std::size_t>(piece.length));
            written += piece.length;
        }
        input_.resize(written);
        return std::move(input_);
    }

private:
    struct Piece {
        qint64 from;
        qint64 length;
        QByteArray copy;
        bool owned;
    };
    QByteArray& input_;
    std::vector<Piece> pieces_;
};

bool standAlone(std::uint32_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The offset just after the end-of-image marker that closes the scan starting at from; -1 without one.
qint64 jpegEnd(const QByteArray& bytes, qint64 from)
{
    const char* data = bytes.constData();
    const qint64 n = bytes.size();
    qint64 i = from;
    while (i < n) {
        const void* found = std::memchr(data + i, 0xFF, static_cast<std::size_t>(n - i));
        if (!found) return -1;
        i = static_cast<const char*>(found) - data;
        if (i + 1 >= n) return -1;
        const std::uint32_t next = byteAt(data, i + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) i += 2;
        else if (next == 0xD9) return i + 2;
        else if (next == 0xFF) i += 1;
        else {
            if (i + 4 > n) return -1;
            const qint64 length = bigEndian16(data, i + 2);
            if (length < 2) return -1;
            i += length + 2;
        }
    }
    return -1;
}

std::optional<QByteArray> cleanJpeg(QByteArray& in)
{
    const char* data = in.constData();
    const qint64 n = in.size();
    Pieces pieces(in);
    bool changed = false;
    std::optional<std::size_t> mpf;
    qint64 pos = 2;
    while (pos < n) {
        if (byteAt(data, pos) != 0xFF) return std::nullopt;
        qint64 m = pos;
        while (m < n && byteAt(data, m) == 0xFF) ++m;
        if (m >= n) return std::nullopt;
        const std::uint32_t marker = byteAt(data, m);
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return std::nullopt;
        if (standAlone(marker)) {
            pieces.keep(pos, m + 1 - pos);
            pos = m + 1;
            continue;
        }
        if (m + 3 > n) return std::nullopt;
        const qint64 length = bigEndian16(data, m + 1);
        const qint64 segmentEnd = m + 1 + length;
        if (length < 2 || segmentEnd > n) return std::nullopt;
        const QByteArrayView payload(data + m + 3, length - 2);
        if (marker == 0xDA) {
            qint64 end = jpegEnd(in, segmentEnd);
            if (end < 0) end = n;
            pieces.keep(pos, end - pos);
            if (end < n) {
                if (mpf) pieces.drop(*mpf);
                return pieces.join(markers::jpegStart.first(2));
            }
            if (changed) return pieces.join(markers::jpegStart.first(2));
            return std::nullopt;
        }
        if (marker == 0xE1 && length > 7 && payload.startsWith(markers::exifHeader)) {
            QByteArray copy = in.mid(pos, segmentEnd - pos);
            if (eraseGps(copy, m + 9 - pos, copy.size())) changed = true;
            pieces.keepCopy(std::move(copy));
        } else if (marker == 0xE1 && length > 21 && payload.startsWith(markers::xmpPrefix)) {
            changed = true;
        } else if (marker == 0xED && length > 14 && payload.startsWith(markers::photoshop)) {
            changed = true;
        } else {
            if (marker == 0xE2 && length > 5 && payload.startsWith(markers::mpf)) mpf = pieces.count();
            pieces.keep(pos, segmentEnd - pos);
        }
        pos = segmentEnd;
    }
    return std::nullopt;
}

std::optional<QByteArray> cleanPng(QByteArray& in)
{
    const char* data = in.constData();
    const qint64 n = in.size();
    Pieces pieces(in);
    bool changed = false;
    qint64 pos = 8;
    while (pos + 12 <= n) {
        const qint64 length = bigEndian32(data, pos);
        const QByteArrayView type(data + pos + 4, 4);
        const qint64 chunkEnd = pos + 12 + length;
        if (chunkEnd > n) return std::nullopt;
        const QByteArrayView chunkData(data + pos + 8, length);
        if (type == QByteArrayView("eXIf")) {
            QByteArray copy = in.mid(pos, length + 12);
            const qint64 tiff = length > 5 && chunkData.startsWith(markers::exifHeader) ? 14 : 8;
            if (eraseGps(copy, tiff, length + 8)) {
                const std::uint32_t crc = crc32Finish(crc32Update(crc32Start(), QByteArrayView(copy).sliced(4, length + 4)));
                std::memcpy(copy.data() + length + 8, bigEndian32Bytes(crc).constData(), 4);
                changed = true;
            }
            pieces.keepCopy(std::move(copy));
        } else if (markers::pngTextChunk(type) && markers::locationTextKeyword(chunkData)) {
            changed = true;
        } else {
            pieces.keep(pos, length + 12);
        }
        if (type == QByteArrayView("IEND")) {
            if (chunkEnd < n || changed) return pieces.join(markers::pngSignature);
            return std::nullopt;
        }
        pos = chunkEnd;
    }
    return std::nullopt;
}

std::optional<QByteArray> cleanWebp(QByteArray& in)
{
    const char* data = in.constData();
    const qint64 n = in.size();
    if (n < 12) return std::nullopt;
    const qint64 containerEnd = qint64(littleEndian32(data, 4)) + 8;
    if (containerEnd < 12 || containerEnd > n) return std::nullopt;
    bool changed = containerEnd < n;
    Pieces pieces(in);
    std::optional<std::size_t> vp8x;
    qint64 pos = 12;
    while (pos < containerEnd) {
        if (pos + 8 > containerEnd) return std::nullopt;
        const qint64 size = littleEndian32(data, pos + 4);
        const qint64 dataEnd = pos + 8 + size;
        if (dataEnd > containerEnd) return std::nullopt;
        const qint64 spanEnd = std::min(dataEnd + (size & 1), containerEnd);
        const QByteArrayView type(data + pos, 4);
        if (type == QByteArrayView("EXIF")) {
            QByteArray copy = in.mid(pos, spanEnd - pos);
            const qint64 tiff = size > 5 && QByteArrayView(data + pos + 8, size).startsWith(markers::exifHeader) ? 14 : 8;
            if (eraseGps(copy, tiff, size + 8)) changed = true;
            pieces.keepCopy(std::move(copy));
        } else if (type == QByteArrayView("XMP ")) {
            changed = true;
        } else if (type == QByteArrayView("VP8X") && pos == 12 && size != 0) {
            vp8x = pieces.count();
            pieces.keepCopy(in.mid(pos, spanEnd - pos));
        } else {
            pieces.keep(pos, spanEnd - pos);
        }
        pos = spanEnd;
    }
    if (!changed || !vp8x) return std::nullopt;
    QByteArray& header = pieces.copyAt(*vp8x);
    header[8] = static_cast<char>(header[8] & ~0x04);
    QByteArray head = QByteArray("RIFF") + littleEndian32Bytes(static_cast<std::uint32_t>(4 + pieces.size())) + "WEBP";
    return pieces.join(head);
}

} // namespace

std::optional<QByteArray> withoutChatImageLocation(QByteArray bytes)
{
    try {
        if (bytes.startsWith(markers::jpegStart)) return cleanJpeg(bytes);
        if (bytes.startsWith(markers::pngSignature)) return cleanPng(bytes);
        if (bytes.startsWith("RIFF") && hasPrefixAt(bytes, 8, "WEBP", bytes.size())) return cleanWebp(bytes);
        // ISO-BMFF pictures ("ftyp" at 4) have no in-memory cleaner yet: they go as they are.
    } catch (const std::exception&) {
        // Whatever went wrong, the picture is used as it is.
    }
    return std::nullopt;
}

bool writeChatImageWithoutLocation(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw StateError("Cannot open " + sourcePath.toStdString() + ": " + source.errorString().toStdString());
    const std::optional<QByteArray> cleaned = withoutChatImageLocation(source.readAll());
    source.close();
    if (!cleaned) return false;
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(*cleaned) != cleaned->size()
        || !target.flush())
        throw StateError("Cannot write " + targetPath.toStdString() + ": " + target.errorString().toStdString());
    return true;
}

} // namespace kavo::media
