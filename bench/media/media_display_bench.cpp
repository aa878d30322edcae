// The received pictures' display roads beside their floors, each pair timed alternately in the same run:
// the aspect ratios of 200 distinct 12-megapixel JPEGs through ImageMetadataCache::load (a fresh cache each
// time, so every header is read) beside QImageReader::size() on the same files (aim: within 1.5×), and the
// bubble's decode of one at imageDecodeWidth of 0.72 of a 1280 px window (at most 1024) beside QImageReader
// with the same scaled size (aim: within 1.2×).
#include <benchmark/benchmark.h>

#include "base/async.h"
#include "base/workers.h"
#include "media/chat_picture_decode.h"
#include "media/image_decode_width.h"
#include "media/image_metadata_cache.h"
#include "median_limit.h"
#include "scratch_folder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace kavo;

constexpr int kPictures = 200;

struct Pictures {
    bench::ScratchFolder folder;
    QStringList paths;
};

// 200 files of a 4000 × 3000 JPEG, each its own file (copies of one encoding: only headers are read).
const Pictures& pictures()
{
    static Pictures* made = [] {
        auto* pictures = new Pictures;
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(90, 150, 220));
        sky.setColorAt(1, QColor(240, 200, 140));
        painter.fillRect(photo.rect(), sky);
        for (int i = 0; i < 300; ++i) {
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200));
            painter.drawEllipse(QPointF((i * 977) % 4000, (i * 613) % 3000), 40 + i % 90, 30 + i % 70);
        }
        painter.end();
        const QString first = QDir(pictures->folder.path()).filePath(QStringLiteral("p0.jpg"));
        QImageWriter writer(first, "JPEG");
        writer.setQuality(90);
        writer.write(photo);
        pictures->paths << first;
        for (int index = 1; index < kPictures; ++index) {
            const QString path = QDir(pictures->folder.path()).filePath(QStringLiteral("p%1.jpg").arg(index));
            QFile::copy(first, path);
            pictures->paths << path;
        }
        std::printf("pictures: %d of 4000 x 3000, %.1f MB each\n", kPictures, QFile(first).size() / 1e6);
        return pictures;
    }();
    return *made;
}

double aspectsFloor()
{
    double sum = 0;
    for (const QString& path : pictures().paths) {
        const QSize size = QImageReader(path).size();
        sum += double(size.width()) / size.height();
    }
    return sum;
}

QCoro::Task<double> loadAll(media::ImageMetadataCache& cache)
{
    std::vector<SharedTask<std::optional<double>>> loads;
    for (int index = 0; index < kPictures; ++index)
        loads.emplace_back(cache.load(QStringLiteral("m%1").arg(index), pictures().paths[index]));
    double sum = 0;
    for (const auto& load : loads) sum += (co_await load.join()).value_or(0);
    co_return sum;
}

double aspectsThroughTheCache(const std::shared_ptr<WorkerPools>& workers)
{
    media::ImageMetadataCache cache(workers);
    return QCoro::waitFor(loadAll(cache));
}

int bubbleWidth()
{
    return imageDecodeWidth(1.0, 1280 * 0.72, 1024);
}

qsizetype decodeFloor()
{
    QImageReader reader(pictures().paths.front());
    reader.setAutoTransform(true);
    const int width = bubbleWidth();
    reader.setScaledSize(QSize(width, width * 3000 / 4000));
    return reader.read().sizeInBytes();
}

qsizetype bubbleDecode()
{
    return media::decodeChatPicture(pictures().paths.front(), bubbleWidth()).image.sizeInBytes();
}

void ImageAspectQImageReaderFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, aspectsFloor);
}

void ImageAspectHeaders(benchmark::State& state)
{
    // The program's pools, made once for the run as the program makes them once.
    const auto workers = std::make_shared<WorkerPools>();
    kavo::bench::timeRatioAgainstLimit(state, 1.5, aspectsFloor, [&] { return aspectsThroughTheCache(workers); });
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["cache_ms"] = state.counters["worst_ms"];
}

void BubbleImageDecodeFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, decodeFloor);
}

void BubbleImageDecode(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.2, decodeFloor, bubbleDecode);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["decode_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(ImageAspectQImageReaderFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageAspectHeaders)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BubbleImageDecodeFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BubbleImageDecode)->Iterations(20)->Unit(benchmark::kMillisecond);
