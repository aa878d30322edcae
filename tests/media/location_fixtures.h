// What the location tests share: the committed fixture pictures, byte builders for the structures the
// fixtures cannot show, the independent checks of a cleaned picture, and the exiftool oracle.
#pragma once

#include "crypto/media_location_plan.h"
#include "media/chat_image_location.h"
#include "media/media_location.h"
#include "media/media_location_source.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// The fixture folder comes from the test target's definitions; the header compiled alone sees none.
#ifndef KAVO_MEDIA_FIXTURES
#define KAVO_MEDIA_FIXTURES ""
#endif

namespace kavo::test {

inline QByteArray bytesOf(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

inline QString mediaFixture(const QString& name)
{
    return QDir(QStringLiteral(KAVO_MEDIA_FIXTURES)).filePath(name);
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile in(mediaFixture(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes);
    return path;
}

// The pixels of the first picture in the bytes, in one format, so that two decodes compare.
inline QImage pixelsOf(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// The edits applied to the bytes in chunks of the given size, up to the new length.
inline QByteArray appliedInChunks(const QByteArray& input, const crypto::MediaLocationEdits& edits, qint64 chunk)
{
    return media::streamedWithEdits(input, edits, chunk);
}

// Our own re-scan of cleaned bytes: neither road of the cleaners finds anything left to remove.
inline bool nothingLeft(const QByteArray& bytes)
{
    media::MemoryMediaSource source(bytes);
    return !media::withoutChatImageLocation(bytes) && !media::mediaSourceLocationEdits(source);
}

// The oracle: what `exiftool -n -gps:all -xmp:all` prints for the file (empty when it finds nothing);
// none when exiftool is not installed.
inline std::optional<QString> exiftoolLocation(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("-n"), QStringLiteral("-gps:all"), QStringLiteral("-xmp:all"), path});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A little-endian TIFF structure built directory by directory; offsets count from its start.
class TiffBuilder {
public:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;
    };

    TiffBuilder() { bytes_ = QByteArray("II*\0", 4) + le32(8); }

    // Appends a directory at the current end and answers its offset; links are patched with setLink.
    std::uint32_t directory(const std::vector<Entry>& entries, std::uint32_t next = 0)
    {
        const auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_ += le16(static_cast<std::uint16_t>(entries.size()));
        for (const Entry& e : entries) bytes_ += le16(e.tag) + le16(e.type) + le32(e.count) + le32(e.value);
        bytes_ += le32(next);
        return at;
    }
    std::uint32_t data(const QByteArray& bytes)
    {
        const auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_ += bytes;
        return at;
    }
    void put32(std::uint32_t at, std::uint32_t value) { bytes_.replace(at, 4, le32(value)); }
    // The offset of the value field of entry index of the directory at dir.
    static std::uint32_t valueField(std::uint32_t dir, int index) { return dir + 2 + 12 * index + 8; }
    static std::uint32_t linkField(std::uint32_t dir, int count) { return dir + 2 + 12 * count; }
    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }

    static QByteArray le16(std::uint16_t v) { return bytesOf({char(v & 0xFF), char(v >> 8)}); }
    static QByteArray le32(std::uint32_t v)
    {
        return bytesOf({char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)});
    }

private:
    QByteArray bytes_;
};

// A GPS directory of two entries, one rational value out of line: the TIFF and where the value lies.
struct GpsTiff {
    QByteArray tiff;
    std::uint32_t gps = 0;
    std::uint32_t value = 0;
};

inline QByteArray be16(int v)
{
    return bytesOf({char((v >> 8) & 0xFF), char(v & 0xFF)});
}

// A JPEG segment: marker, big-endian length, payload.
inline QByteArray jpegSegment(unsigned char marker, const QByteArray& payload)
{
    return bytesOf({'\xFF', char(marker)}) + be16(int(payload.size()) + 2) + payload;
}

// A JPEG of the fixture's picture with the given segments right after its start marker.
inline QByteArray jpegWith(const QByteArray& segments, const QByteArray& base = fixtureBytes(QStringLiteral("plain.jpg")))
{
    return base.left(2) + segments + base.mid(2);
}

} // namespace kavo::test
