// Pictures made in the test: plain JPEGs and PNGs, a JPEG with a hand-written EXIF orientation segment, a
// PNG with text keys and a colour profile, a PNG whose header claims more pixels than it holds, and files
// padded to an exact length.
#pragma once

#include "base/resource_work.h"
#include "media/image_bytes.h"
#include "tests/support/pump_until.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace kavo::test {

inline QImage solidPicture(QSize size, QColor color = QColor(200, 40, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A picture whose left half is red and right half blue: where a crop or a turn put its pixels shows.
inline QImage halvesPicture(QSize size)
{
    QImage image = solidPicture(size, QColor(220, 30, 30));
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), QColor(30, 30, 220));
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A PNG's quality is its compression: left at the default, a large PNG stays small.
    if (QByteArray(format) != "PNG") writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The JPEG with an APP1 EXIF segment right after its start marker holding only the orientation tag.
inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray payload("Exif\0\0", 6);
    payload += QByteArray("MM\0\x2A", 4) + media::bigEndian32Bytes(8);
    payload += QByteArray("\x00\x01", 2);                            // one entry
    payload += QByteArray("\x01\x12\x00\x03", 4) + media::bigEndian32Bytes(1); // Orientation, SHORT, 1
    payload += char(orientation >> 8);
    payload += char(orientation & 0xFF);
    payload += QByteArray(2, '\0');
    payload += media::bigEndian32Bytes(0); // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline QByteArray pngWithTextAndProfile(QSize size)
{
    QImage image = halvesPicture(size);
    image.setText(QStringLiteral("Author"), QStringLiteral("Ann on Elm Street"));
    image.setText(QStringLiteral("Comment"), QStringLiteral("taken with a Pixel 7"));
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return encoded(image, "PNG");
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    std::uint32_t crc = media::crc32Start();
    crc = media::crc32Update(crc, type);
    crc = media::crc32Update(crc, data);
    return media::bigEndian32Bytes(std::uint32_t(data.size())) + type + data + media::bigEndian32Bytes(media::crc32Finish(crc));
}

// A PNG whose header claims width x height; its data is a few bytes only.
inline QByteArray pngClaiming(std::uint32_t width, std::uint32_t height)
{
    const QByteArray header = media::bigEndian32Bytes(width) + media::bigEndian32Bytes(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8))
           + pngChunk("IEND", {});
}

inline QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// The bytes followed by zeros up to exactly length (picture readers stop at the picture's end).
inline QString writePadded(const QString& folder, const QString& name, const QByteArray& bytes, qint64 length)
{
    const QString path = writeFile(folder, name, bytes);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.resize(length);
    return path;
}

inline QImage decoded(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

inline bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Waits until the program's media queue has nothing running or waiting, so no decode outlives the test (a
// worker still scaling when the process ends would wait on the toolkit's pool as it goes).
[[nodiscard]] inline bool settleMediaWork(WorkerPools& workers)
{
    ResourceWorkQueue& queue = workers.mediaWork();
    const bool idle = pumpUntil([&queue] { return queue.running() == 0 && queue.waiting() == 0; });
    QCoreApplication::processEvents();
    return idle;
}

} // namespace kavo::test
