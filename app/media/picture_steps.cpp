// Every reader shares the one allocation limit, and the pixel budget is checked on the header, so a
// picture that claims too many pixels never reaches the decoder.
#include "media/picture_steps.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kavo::media {
namespace {

void limitAllocations()
{
    // Process-wide: the picture reader's limit is Qt's own, set once.
    static std::once_flag once;
    // Readers on several threads may arrive together: one sets the limit and the others wait until
    // it is set.
    std::call_once(once, [] { QImageReader::setAllocationLimit(kPictureAllocationLimitMiB); });
}

bool quarterTurned(QImageIOHandler::Transformations transformation)
{
    // Qt's mirrored quarter turns and the 270 degree turn contain the Rotate90 bit, so this one
    // test finds all four transformations that swap the sides.
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

PictureRead readWith(QImageReader& reader, int longestSide, bool upright = true)
{
    limitAllocations();
    reader.setAutoTransform(upright);
    const QSize stored = reader.size();
    // Multiplied as qint64, since 65536 by 65536 would overflow an int. Exactly 120,000,000
    // pixels, such as 12000 by 10000, still pass. A header without a size skips this check and the
    // scaling, leaving the allocation limit to bound the decode.
    if (stored.isValid() && qint64(stored.width()) * stored.height() > kPicturePixelBudget)
        return {{}, PictureRefusal::overBudget};
    // The target is in stored orientation because the reader turns the picture after scaling: 4000
    // by 3000 at longestSide 1000 decodes to 1000 by 750, and a quarter turn makes it 750 by 1000.
    if (longestSide > 0 && stored.isValid() && std::max(stored.width(), stored.height()) > longestSide)
        reader.setScaledSize(sizeForLongestSide(stored, longestSide));
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {{}, PictureRefusal::unreadable};
    return {std::move(image), std::nullopt};
}

} // namespace

PictureRead readUprightPicture(const QString& path, int longestSide)
{
    QImageReader reader(path);
    return readWith(reader, longestSide);
}

namespace {

PictureRead readBytes(const QByteArray& bytes, int longestSide, bool upright)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader pulls from the buffer while decoding, so the buffer is declared first and
    // outlives it.
    QImageReader reader(&buffer);
    return readWith(reader, longestSide, upright);
}

} // namespace

PictureRead readUprightPicture(const QByteArray& bytes, int longestSide)
{
    return readBytes(bytes, longestSide, true);
}

PictureRead readPictureAsStored(const QByteArray& bytes)
{
    return readBytes(bytes, 0, false);
}

namespace {

std::optional<QSize> uprightSizeOf(QImageReader& reader)
{
    limitAllocations();
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.width() < 1 || stored.height() < 1) return std::nullopt;
    // A quarter-turned 4000 by 3000 gives 3000 by 4000.
    return quarterTurned(reader.transformation()) ? stored.transposed() : stored;
}

} // namespace

std::optional<QSize> uprightPictureSize(const QString& path)
{
    QImageReader reader(path);
    return uprightSizeOf(reader);
}

std::optional<QSize> uprightPictureSize(QIODevice& device, const QByteArray& format)
{
    {
        QImageReader named(&device, format);
        if (const std::optional<QSize> size = uprightSizeOf(named)) return size;
    }
    // The first attempt may have moved the position, so the second starts from 0. An empty format
    // already meant detection, so trying again would change nothing.
    if (format.isEmpty() || !device.seek(0)) return std::nullopt;
    QImageReader detected(&device);
    return uprightSizeOf(detected);
}

QImage withoutMetadata(const QImage& picture)
{
    // Built over the pixels alone, the copy starts without text keys; the colour space goes explicitly.
    const QImage bare(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    // bare only borrows the picture's pixels; the deep copy lets the result outlive the picture.
    QImage fresh = bare.copy();
    // These formats store indices into a colour table, which the raw pixels don't bring along.
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono
        || picture.format() == QImage::Format_MonoLSB)
        fresh.setColorTable(picture.colorTable());
    // The colour space is dropped, not converted: pixel values stay as they were.
    fresh.setColorSpace(QColorSpace());
    return fresh;
}

QSize sizeForLongestSide(QSize size, int side)
{
    // An empty size has no aspect to keep and gives a square, which also avoids dividing by zero.
    if (size.width() < 1 || size.height() < 1) return {side, side};
    if (size.width() < size.height()) {
        // 3000 by 4000 at side 1280 gives 960 by 1280. For 1 by 5000 at side 1000 the width rounds
        // to 0 and is raised to 1.
        const int width = int(std::lround(double(size.width()) * side / size.height()));
        return {std::max(width, 1), side};
    }
    const int height = int(std::lround(double(size.height()) * side / size.width()));
    return {side, std::max(height, 1)};
}

QImage scaledToLongestSide(const QImage& picture, int side, Qt::TransformationMode mode)
{
    const QSize target = sizeForLongestSide(picture.size(), side);
    if (target == picture.size()) return picture;
    // The target already carries the aspect; keeping it again could shift a rounded side. A
    // smaller picture is enlarged here, which limitedToLongestSide avoids.
    return picture.scaled(target, Qt::IgnoreAspectRatio, mode);
}

QImage limitedToLongestSide(const QImage& picture, int side, Qt::TransformationMode mode)
{
    if (std::max(picture.width(), picture.height()) <= side) return picture;
    return scaledToLongestSide(picture, side, mode);
}

QByteArray encodePicture(const QImage& picture, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Zero or the default -1 leaves the writer's own quality.
    if (quality > 0) writer.setQuality(quality);
    // Whatever was written before a failure is discarded.
    if (!writer.write(picture)) return {};
    return bytes;
}

} // namespace kavo::media
