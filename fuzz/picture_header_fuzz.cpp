// Fuzzes the picture header reader of the ratio cache: the bytes are a picture file as received. A header
// gives a finite ratio above zero or none, the file's status is taken on both sides of the read, and the
// one-shot aspect read agrees with it.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "media/picture_header_read.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace {

QByteArray picture(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kavo::fuzz::emptyScratchFolder(QStringLiteral("picture")) + QStringLiteral("/picture");
    kavo::fuzz::writeFile(path, kavo::fuzz::bytesOf(data, size));
    const kavo::media::PictureHeaderRead read = kavo::media::readPictureHeader(path);
    kavo::fuzz::check(read.before.has_value() && read.after.has_value(), "an unchanged file read as changed");
    if (read.ratio) kavo::fuzz::check(std::isfinite(*read.ratio) && *read.ratio > 0, "a ratio that is no size");
    kavo::fuzz::check(kavo::media::readPictureAspect(path) == read.ratio, "two reads of one header disagree");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {picture("PNG", 3, 2), picture("JPEG", 16, 9), picture("GIF", 1, 7), picture("BMP", 5, 5),
            picture("WEBP", 4, 3), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\x01", 24)};
}
