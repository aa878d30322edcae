// Seventeen hall covers at 160 x 90 and ratio 2 painted through a raster cache (warm), beside the
// floor: the same seventeen prepared images drawn into the same rectangles, timed alternately in the same
// run. Aim: within 1.5x the floor.
#include <benchmark/benchmark.h>

#include "games/shell/game_cover_art.h"
#include "median_limit.h"
#include "verad/verad_game_art.h"
#include "verad/verad_paint_caches.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using namespace kavo;

constexpr double kRatio = 2;
constexpr QSizeF kTile(160, 90);
constexpr int kCovers = 17;

struct Bench {
    VeradPaintCaches caches;
    // Room for four columns and five rows of 170 x 100 cells: 680 x 500 points, or 1360 x 1000
    // pixels at ratio 2.
    QImage canvas{int(4 * 170 * kRatio), int(5 * 100 * kRatio), QImage::Format_ARGB32_Premultiplied};
    std::vector<VeradGameArtPainter> painters;
    std::vector<QImage> prepared;

    Bench()
    {
        canvas.setDevicePixelRatio(kRatio);
        const VeradTokens tokens = VeradTokens::light();
        for (int i = 0; i < kCovers; ++i) {
            // Kinds wrap round when there are fewer than the covers, and tones repeat every five:
            // cover 7 has tone 2.
            const VeradGameArtKind kind = veradGameArtKindAt(i % kVeradGameArtKindCount);
            const auto tone = static_cast<VeradGameTone>(i % 5);
            painters.emplace_back(kind, tokens.gameColors(tone), false, kRatio);
            QImage image(int(kTile.width() * kRatio), int(kTile.height() * kRatio), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            // The image keeps a device ratio of 1 and the painter is scaled instead, so the
            // image's own size stays in pixels, 320 x 180, as the floor's source rectangle
            // expects.
            p.scale(kRatio, kRatio);
            VeradGameArtPainter(kind, tokens.gameColors(tone), false).paint(p, kTile);
            p.end();
            prepared.push_back(image);
        }
        cached(); // warm: every cover is rasterised once before timing
    }

    // Fills row by row; the integer division picks the row: cover 6 lies at column 2, row 1, which
    // is (340, 100).
    static QPointF at(int i) { return {(i % 4) * 170.0, (i / 4) * 100.0}; }

    int cached()
    {
        QPainter p(&canvas);
        for (int i = 0; i < kCovers; ++i) {
            p.save();
            p.translate(at(i));
            painters[std::size_t(i)].paint(p, kTile, caches.raster());
            p.restore();
        }
        return kCovers;
    }

    int floor()
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false); // as the cache draws its images
        for (int i = 0; i < kCovers; ++i) {
            const QImage& image = prepared[std::size_t(i)];
            // The target is 160 x 90 points on a canvas of ratio 2, and the source is 320 x 180
            // pixels, so pixels map one to one and the floor pays for no scaling.
            p.drawImage(QRectF(at(i), kTile), image, QRectF(0, 0, image.width(), image.height()));
        }
        return kCovers;
    }
};

Bench& artBench()
{
    static Bench instance;
    return instance;
}

void GameCoverBlitFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 20, [] { return artBench().floor(); });
}

void GameCoverHallCached(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.5, [] { return artBench().floor(); }, [] { return artBench().cached(); });
    // Read only after the helper has run, since it fills these counters; a name it had not set
    // would read as zero rather than fail.
    state.counters["blit_floor_ms"] = state.counters["normal_ms"];
    state.counters["hall_cached_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(GameCoverBlitFloor)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(GameCoverHallCached)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application object is built, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds and warms the shared bench now, so that the first benchmark does not time it.
    artBench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
