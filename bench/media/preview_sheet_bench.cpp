// The preview sheet's thumbnails beside their floor, timed alternately in the same run: 24 drafts of a
// 4000 × 3000 JPEG decoded at the grid's 240 px on the media workers, as the sheet asks for them (all at
// once, the interface thread only waiting), beside QImageReader with the same scaled size, one after the
// other on this thread (aim: within 1.3×). The longest stall of the waiting thread's event loop is printed.
#include <benchmark/benchmark.h>

#include "base/async.h"
#include "base/workers.h"
#include "media/chat_picture_decode.h"
#include "median_limit.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace kavo;

constexpr int kDrafts = 24;
constexpr int kThumbnail = 240;

struct Drafts {
    bench::ScratchFolder folder;
    QStringList paths;
};

const Drafts& drafts()
{
    static Drafts* made = [] {
        auto* drafts = new Drafts;
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(80, 140, 210));
        sky.setColorAt(1, QColor(250, 210, 150));
        painter.fillRect(photo.rect(), sky);
        for (int i = 0; i < 300; ++i) {
            painter.setBrush(QColor::fromHsv((i * 53) % 360, 130, 210));
            painter.drawEllipse(QPointF((i * 977) % 4000, (i * 613) % 3000), 40 + i % 90, 30 + i % 70);
        }
        painter.end();
        const QString first = QDir(drafts->folder.path()).filePath(QStringLiteral("d0.jpg"));
        QImageWriter writer(first, "JPEG");
        writer.setQuality(90);
        writer.write(photo);
        drafts->paths << first;
        for (int index = 1; index < kDrafts; ++index) {
            const QString path = QDir(drafts->folder.path()).filePath(QStringLiteral("d%1.jpg").arg(index));
            QFile::copy(first, path);
            drafts->paths << path;
        }
        std::printf("drafts: %d of 4000 x 3000, %.1f MB each\n", kDrafts, QFile(first).size() / 1e6);
        return drafts;
    }();
    return *made;
}

qsizetype thumbnailsFloor()
{
    qsizetype bytes = 0;
    for (const QString& path : drafts().paths) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(kThumbnail, kThumbnail * 3000 / 4000));
        bytes += reader.read().sizeInBytes();
    }
    return bytes;
}

double longestStallMs = 0;

QCoro::Task<qsizetype> decodeAll(QThreadPool& media)
{
    std::vector<SharedTask<media::PictureRead>> decodes;
    for (const QString& path : drafts().paths) decodes.emplace_back(media::decodeChatPictureOffThread(media, path, kThumbnail));
    qsizetype bytes = 0;
    for (const auto& decode : decodes) bytes += (co_await decode.join()).image.sizeInBytes();
    co_return bytes;
}

qsizetype thumbnailsThroughTheSheet(WorkerPools& workers)
{
    // A ticking timer tells how long the waiting thread's loop went without a turn.
    QElapsedTimer since;
    since.start();
    double stall = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, since.nsecsElapsed() / 1e6);
        since.restart();
    });
    tick.start();
    const qsizetype bytes = QCoro::waitFor(decodeAll(workers.pool("media")));
    tick.stop();
    longestStallMs = std::max(longestStallMs, stall);
    return bytes;
}

void PreviewSheetThumbnailsFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 10000, thumbnailsFloor);
}

void PreviewSheetThumbnails(benchmark::State& state)
{
    longestStallMs = 0;
    // The program's pools, made once for the run as the program makes them once.
    WorkerPools workers;
    kavo::bench::timeRatioAgainstLimit(state, 1.3, thumbnailsFloor, [&] { return thumbnailsThroughTheSheet(workers); });
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["sheet_ms"] = state.counters["worst_ms"];
    state.counters["longest_stall_ms"] = longestStallMs;
    std::printf("PreviewSheetThumbnails: longest interface-thread stall %.2f ms\n", longestStallMs);
}

} // namespace

BENCHMARK(PreviewSheetThumbnailsFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewSheetThumbnails)->Iterations(8)->Unit(benchmark::kMillisecond);
