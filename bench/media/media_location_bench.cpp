// Location removal beside its floors, each pair timed alternately in the same run: cleaning a 12-megapixel
// JPEG of about 5 MB in memory beside copying its bytes with QFile (aim: within 2×) and beside decoding and
// re-encoding it at quality 85 (aim: under a tenth); and the media cipher with the location planner on a
// 60 MiB JPEG beside the same cipher without one (aim: within 1.3×).
#include <benchmark/benchmark.h>

#include "crypto/media_file_codec.h"
#include "median_limit.h"
#include "media/chat_image_location.h"
#include "media/media_location.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace kavo;

QByteArray be16(int v)
{
    QByteArray out(2, Qt::Uninitialized);
    out[0] = char((v >> 8) & 0xFF);
    out[1] = char(v & 0xFF);
    return out;
}

QByteArray segment(unsigned char marker, const QByteArray& payload)
{
    QByteArray out(2, Qt::Uninitialized);
    out[0] = '\xFF';
    out[1] = char(marker);
    return out + be16(int(payload.size()) + 2) + payload;
}

// EXIF with an orientation and a GPS directory of a latitude (three rationals out of line), little-endian.
QByteArray exifWithGps()
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto le16 = [](int v) -> QByteArray { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); };
    auto le32 = [&](quint32 v) -> QByteArray { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); };
    tiff += le16(2) + le16(0x0112) + le16(3) + le32(1) + le32(1) + le16(0x8825) + le16(4) + le32(1) + le32(38) + le32(0);
    tiff += le16(2) + le16(1) + le16(2) + le32(2) + QByteArray("N\0\0\0", 4) + le16(2) + le16(5) + le32(3) + le32(68) + le32(0);
    tiff += le32(52) + le32(1) + le32(30) + le32(1) + le32(58) + le32(1);
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray xmpWithGps()
{
    return QByteArray("http://ns.adobe.com/xap/1.0/", 29)
           + "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description exif:GPSLatitude=\"52,30.978N\" "
             "exif:GPSLongitude=\"13,22.662E\"/></rdf:RDF></x:xmpmeta>";
}

// A JPEG of a noisy picture with EXIF GPS and XMP after its start marker, padded with comment segments
// to at least minimum bytes.
QByteArray photo(int width, int height, int noise, int quality, qint64 minimum)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 24) % (noise + 1);
            line[x] = qRgb((x * 255 / width + n) & 0xFF, (y * 255 / height + n) & 0xFF, ((x + y) / 16 + n) & 0xFF);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) std::abort();
    const QByteArray encoded = buffer.data();
    QByteArray head = segment(0xE1, exifWithGps()) + segment(0xE1, xmpWithGps());
    for (qint64 size = encoded.size() + head.size(); size < minimum; size += 65537)
        head += segment(0xFE, QByteArray(int(std::min<qint64>(65533, std::max<qint64>(0, minimum - size - 4))), 'c'));
    return encoded.left(2) + head + encoded.mid(2);
}

struct Workspace {
    QTemporaryDir dir;
    QString still = dir.filePath(QStringLiteral("still.jpg"));
    QString large = dir.filePath(QStringLiteral("large.jpg"));
    QString out = dir.filePath(QStringLiteral("out.jpg"));

    Workspace()
    {
        auto save = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
        };
        const QByteArray stillBytes = photo(4000, 3000, 40, 85, 0);
        save(still, stillBytes);
        save(large, photo(6000, 4500, 255, 97, 60ll << 20));
        std::printf("still picture: %.1f MB, large picture: %.1f MiB\n", stillBytes.size() / 1e6,
                    QFile(large).size() / double(1 << 20));
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

bool copyFloor()
{
    Workspace& w = workspace();
    QFile in(w.still);
    QFile out(w.out);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    return out.write(in.readAll()) > 0;
}

bool locationInMemory()
{
    Workspace& w = workspace();
    return media::writeChatImageWithoutLocation(w.still, w.out);
}

bool reencodeFloor()
{
    Workspace& w = workspace();
    QImageReader reader(w.still);
    const QImage image = reader.read();
    QImageWriter writer(w.out, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

crypto::EncryptedFileDraft encrypt(const crypto::MediaLocationPlanner& planner)
{
    Workspace& w = workspace();
    QFile::remove(w.out);
    return crypto::encryptMediaFileNow(QStringLiteral("image"), w.large, w.out, planner, crypto::secureRandomSource());
}

void StillImageCopyFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 1000, copyFloor);
}

void StillImageReencodeFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 10000, reencodeFloor);
}

void StillImageLocationInMemory(benchmark::State& state)
{
    if (!locationInMemory()) state.SkipWithError("the picture was not cleaned");
    kavo::bench::timeRatioAgainstLimit(state, 2.0, copyFloor, locationInMemory);
    state.counters["copy_floor_ms"] = state.counters["normal_ms"];
    state.counters["location_ms"] = state.counters["worst_ms"];
}

// The same cleaning beside the re-encode, whose tenth it should stay under.
void StillImageLocationBesideReencode(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 0.1, reencodeFloor, locationInMemory);
    state.counters["reencode_floor_ms"] = state.counters["normal_ms"];
    state.counters["location_ms"] = state.counters["worst_ms"];
}

void PictureEncryptNoPlanFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 10000, [] { return encrypt(crypto::noLocationPlanner()).facts.plaintextSize; });
}

void PictureEncryptLocationPlan(benchmark::State& state)
{
    const auto without = [] { return encrypt(crypto::noLocationPlanner()).facts.plaintextSize; };
    const auto with = [] { return encrypt(media::mediaLocationPlan).facts.plaintextSize; };
    kavo::bench::timeRatioAgainstLimit(state, 1.3, without, with);
    state.counters["no_plan_floor_ms"] = state.counters["normal_ms"];
    state.counters["plan_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(StillImageCopyFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(StillImageReencodeFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(StillImageLocationInMemory)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(StillImageLocationBesideReencode)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureEncryptNoPlanFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureEncryptLocationPlan)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    workspace();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
