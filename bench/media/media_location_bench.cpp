// Location removal beside its floors, each pair timed alternately in the same run: cleaning a 12-megapixel
// JPEG of about 5 MB in memory beside copying its bytes with QFile (aim: within 2×) and beside decoding and
// re-encoding it at quality 85 (aim: under a tenth); and the media cipher with the location planner on a
// 60 MiB JPEG beside the same cipher without one (aim: within 1.3×); the box scan of a 1 GiB MP4-shaped
// file beside plain reads of the header bytes and tables it reads (aim: within 3×), and the cipher with
// the planner on a 256 MiB one beside the cipher without it (aim: within 1.1×).
#include <benchmark/benchmark.h>

#include "base/worker_pools.h"
#include "crypto/media_file_codec.h"
#include "median_limit.h"
#include "scratch_folder.h"
#include "media/chat_image_location.h"
#include "media/iso_location.h"
#include "media/media_location.h"
#include "media/media_location_source.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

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

QByteArray be32(quint32 v)
{
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}

QByteArray box(const char* type, const QByteArray& payload)
{
    return be32(quint32(payload.size() + 8)) + QByteArray(type, 4) + payload;
}

QByteArray fullBox(const char* type, const QByteArray& payload)
{
    return box(type, be32(0) + payload);
}

QByteArray track(const char* handler, const char* format, const QByteArray& sizes, const QByteArray& offsets, quint32 count)
{
    const QByteArray stsd = fullBox("stsd", be32(1) + box(format, QByteArray(6, '\0') + be16(1)));
    const QByteArray stbl = stsd + fullBox("stsz", be32(0) + be32(count) + sizes) + fullBox("stco", be32(count) + offsets)
                            + fullBox("stsc", be32(1) + be32(1) + be32(1) + be32(1));
    const QByteArray hdlr = fullBox("hdlr", be32(0) + QByteArray(handler, 4) + QByteArray(13, '\0'));
    return box("trak", box("mdia", hdlr + box("minf", box("stbl", stbl))));
}

// An MP4-shaped file of the length: "ftyp", a "moov" whose GPS metadata track has tables of 1,000,000
// samples and chunks (one GPS sample of 256 bytes in every thousand, the others empty) beside a video track,
// and an "mdat" over the rest, left sparse but for the GPS samples. Answers where the header bytes end and
// the GPS samples lie.
struct Movie {
    qint64 headerEnd = 0;
    std::vector<qint64> gps;
};

Movie writeMovie(const QString& path, qint64 length)
{
    constexpr quint32 kSamples = 1000000;
    const QByteArray ftyp = box("ftyp", QByteArray("isom") + be32(0) + "isom");
    // The moov's size does not depend on the offsets inside it: lay it out once with zeros.
    auto moov = [&](qint64 dataAt, std::vector<qint64>* gps) {
        const qint64 step = (length - dataAt) / kSamples;
        QByteArray sizes;
        QByteArray offsets;
        QByteArray videoSizes;
        QByteArray videoOffsets;
        for (quint32 i = 0; i < kSamples; ++i) {
            const bool located = i % 1000 == 0;
            sizes += be32(located ? 256 : 0);
            offsets += be32(quint32(dataAt + i * step));
            if (located && gps) gps->push_back(dataAt + i * step);
            if (i < 1000) {
                videoSizes += be32(quint32(step));
                videoOffsets += be32(quint32(dataAt + i * step + 256));
            }
        }
        return box("moov", track("vide", "avc1", videoSizes, videoOffsets, 1000) + track("meta", "gpmd", sizes, offsets, kSamples));
    };
    const qint64 dataAt = ftyp.size() + moov(0, nullptr).size() + 16;
    Movie movie;
    const QByteArray header = ftyp + moov(dataAt, &movie.gps) + be32(1) + "mdat" + be32(quint32(quint64(length - dataAt + 16) >> 32))
                              + be32(quint32((length - dataAt + 16) & 0xFFFFFFFF));
    movie.headerEnd = header.size();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header) != header.size() || !file.resize(length))
        std::abort();
    QByteArray sample(256, 'g');
    for (const qint64 at : movie.gps)
        if (!file.seek(at) || file.write(sample) != sample.size()) std::abort();
    return movie;
}

// The run's folder; each input in it is written the first time a benchmark that reads it runs, so a
// filtered run writes only what it reads. The cipher's stages run on the run's own pools.
struct Workspace {
    WorkerPools workers;
    bench::ScratchFolder dir;
    QString out = dir.filePath(QStringLiteral("out.jpg"));
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

void save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

const QString& stillPicture()
{
    static const QString path = [] {
        const QString file = workspace().dir.filePath(QStringLiteral("still.jpg"));
        const QByteArray bytes = photo(4000, 3000, 40, 85, 0);
        save(file, bytes);
        std::printf("still picture: %.1f MB\n", bytes.size() / 1e6);
        return file;
    }();
    return path;
}

const QString& largePicture()
{
    static const QString path = [] {
        const QString file = workspace().dir.filePath(QStringLiteral("large.jpg"));
        save(file, photo(6000, 4500, 255, 97, 60ll << 20));
        std::printf("large picture: %.1f MiB\n", QFile(file).size() / double(1 << 20));
        return file;
    }();
    return path;
}

struct MovieFile {
    QString path;
    Movie layout;
};

const MovieFile& movie()
{
    static const MovieFile made = [] {
        MovieFile file{workspace().dir.filePath(QStringLiteral("movie.mp4")), {}};
        file.layout = writeMovie(file.path, qint64(1) << 30);
        std::printf("movie: %.0f MiB (header %.1f MiB)\n", QFile(file.path).size() / double(1 << 20),
                    file.layout.headerEnd / double(1 << 20));
        return file;
    }();
    return made;
}

const QString& video()
{
    static const QString path = [] {
        const QString file = workspace().dir.filePath(QStringLiteral("video.mp4"));
        writeMovie(file, qint64(256) << 20);
        std::printf("video: %.0f MiB\n", QFile(file).size() / double(1 << 20));
        return file;
    }();
    return path;
}

bool copyFloor()
{
    QFile in(stillPicture());
    QFile out(workspace().out);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    return out.write(in.readAll()) > 0;
}

bool locationInMemory()
{
    return media::writeChatImageWithoutLocation(stillPicture(), workspace().out);
}

bool reencodeFloor()
{
    QImageReader reader(stillPicture());
    const QImage image = reader.read();
    QImageWriter writer(workspace().out, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

crypto::EncryptedFileDraft encrypt(const crypto::MediaLocationPlanner& planner)
{
    const QString& out = workspace().out;
    QFile::remove(out);
    return crypto::encryptMediaFileNow(workspace().workers.pool("media-stage"), QStringLiteral("image"), largePicture(), out, planner, crypto::secureRandomSource());
}

void StillImageCopyFloor(benchmark::State& state)
{
    (void)stillPicture();
    kavo::bench::timeAgainstLimit(state, 1000, copyFloor);
}

void StillImageReencodeFloor(benchmark::State& state)
{
    (void)stillPicture();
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
    (void)stillPicture();
    kavo::bench::timeRatioAgainstLimit(state, 0.1, reencodeFloor, locationInMemory);
    state.counters["reencode_floor_ms"] = state.counters["normal_ms"];
    state.counters["location_ms"] = state.counters["worst_ms"];
}

void PictureEncryptNoPlanFloor(benchmark::State& state)
{
    (void)largePicture();
    kavo::bench::timeAgainstLimit(state, 10000, [] { return encrypt(crypto::noLocationPlanner()).facts.plaintextSize; });
}

void PictureEncryptLocationPlan(benchmark::State& state)
{
    (void)largePicture();
    const auto without = [] { return encrypt(crypto::noLocationPlanner()).facts.plaintextSize; };
    const auto with = [] { return encrypt(media::mediaLocationPlan).facts.plaintextSize; };
    kavo::bench::timeRatioAgainstLimit(state, 1.3, without, with);
    state.counters["no_plan_floor_ms"] = state.counters["normal_ms"];
    state.counters["plan_ms"] = state.counters["worst_ms"];
}

qint64 isoEdits()
{
    QFile file(movie().path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    media::FileMediaSource source(file);
    const std::optional<crypto::MediaLocationEdits> edits = media::isoLocationEdits(source);
    return edits ? qint64(edits->edits().size()) : 0;
}

// The same header bytes and tables read plainly, in one go, and the GPS samples one by one: what the scan
// reads, without parsing.
qint64 headerReadFloor()
{
    const MovieFile& m = movie();
    QFile file(m.path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    qint64 total = file.read(m.layout.headerEnd).size();
    char sample[256];
    for (const qint64 at : m.layout.gps)
        if (file.seek(at)) total += file.read(sample, sizeof sample);
    return total;
}

qint64 encryptVideo(const crypto::MediaLocationPlanner& planner)
{
    const QString& out = workspace().out;
    QFile::remove(out);
    return crypto::encryptMediaFileNow(workspace().workers.pool("media-stage"), QStringLiteral("video"), video(), out, planner, crypto::secureRandomSource())
        .facts.plaintextSize;
}

void IsoHeaderReadFloor(benchmark::State& state)
{
    (void)movie();
    kavo::bench::timeAgainstLimit(state, 10000, headerReadFloor);
}

void IsoLocationEdits(benchmark::State& state)
{
    if (isoEdits() == 0) state.SkipWithError("the movie was not cleaned");
    kavo::bench::timeRatioAgainstLimit(state, 3.0, headerReadFloor, isoEdits);
    state.counters["header_read_floor_ms"] = state.counters["normal_ms"];
    state.counters["edits_ms"] = state.counters["worst_ms"];
}

void VideoEncryptNoPlanFloor(benchmark::State& state)
{
    (void)video();
    kavo::bench::timeAgainstLimit(state, 10000, [] { return encryptVideo(crypto::noLocationPlanner()); });
}

void VideoEncryptLocationPlan(benchmark::State& state)
{
    (void)video();
    const auto without = [] { return encryptVideo(crypto::noLocationPlanner()); };
    const auto with = [] { return encryptVideo(media::mediaLocationPlan); };
    kavo::bench::timeRatioAgainstLimit(state, 1.1, without, with);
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
BENCHMARK(IsoHeaderReadFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(IsoLocationEdits)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(VideoEncryptNoPlanFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(VideoEncryptLocationPlan)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
