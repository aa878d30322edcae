// The steps every picture preparation shares: reading a picture upright (its orientation applied) within
// a pixel budget, its upright size from the header alone, dropping the metadata the toolkit carries, scaling
// to a longest side, and encoding at a quality.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

namespace kavo::media {

// Pictures with more pixels than this are refused before any decoding: a few megabytes of file can claim
// billions of pixels.
inline constexpr qint64 kPicturePixelBudget = 120'000'000;
// What one reader may allocate, in MiB (the budget at four bytes a pixel, with room to spare).
inline constexpr int kPictureAllocationLimitMiB = 512;

enum class PictureRefusal { unreadable, overBudget };

// A decoded picture, or why there is none.
struct PictureRead {
    QImage image;
    std::optional<PictureRefusal> refusal;
};

// Decodes with format detection, the orientation applied, nothing left of it in the result. With
// longestSide > 0 a larger picture is decoded already reduced to that longer side by the codec.
[[nodiscard]] PictureRead readUprightPicture(const QString& path, int longestSide = 0);
[[nodiscard]] PictureRead readUprightPicture(const QByteArray& bytes, int longestSide = 0);
// Decodes as stored, no orientation step (video frames carry none); the same budget.
[[nodiscard]] PictureRead readPictureAsStored(const QByteArray& bytes);

// The upright size from the header alone (sides swapped for a quarter turn), or none when the header
// cannot be read or gives an empty side.
[[nodiscard]] std::optional<QSize> uprightPictureSize(const QString& path);
// The same from an open file: the format named first (a file name's suffix, as a path's reader takes
// it), the content deciding when that format cannot read it.
[[nodiscard]] std::optional<QSize> uprightPictureSize(QIODevice& device, const QByteArray& format);

// A copy without text keys and without a colour space; the toolkit's writers embed both, and it keeps no
// EXIF block of its own.
[[nodiscard]] QImage withoutMetadata(const QImage& picture);

// The picture scaled so that its longer side is exactly side (the height when it is the taller), aspect
// kept, at least 1 pixel a side.
[[nodiscard]] QImage scaledToLongestSide(const QImage& picture, int side, Qt::TransformationMode mode);
// The same, only when the longer side is over side; otherwise the picture as it is.
[[nodiscard]] QImage limitedToLongestSide(const QImage& picture, int side, Qt::TransformationMode mode);
// The size scaled to a longer side of exactly side, rounded to whole pixels.
[[nodiscard]] QSize sizeForLongestSide(QSize size, int side);

// The encoded bytes ("JPEG" or "PNG"; quality 1..100, ignored by PNG); empty when the writer fails.
[[nodiscard]] QByteArray encodePicture(const QImage& picture, const char* format, int quality = -1);

} // namespace kavo::media
