// A warm board layer drawn through BoardRaster (a 600 x 600 layer at ratio 2) beside the floor: drawing
// the same prepared image with the same filtering straight onto the canvas, timed alternately in the
// same run. Aim: within 1.3x the floor.
#include <benchmark/benchmark.h>

#include "games/shell/board_raster.h"
#include "median_limit.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace kavo;

constexpr double kSide = 600;
constexpr double kRatio = 2;

// A wooden plate with a 19 x 19 grid and star points: the kind of layer the boards cache.
void paintPlate(QPainter& p)
{
    p.fillRect(QRectF(0, 0, kSide, kSide), QColor(0xDC, 0xB3, 0x5C));
    p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), 1.2));
    const double step = kSide / 20;
    for (int i = 1; i < 20; ++i) {
        p.drawLine(QPointF(step, i * step), QPointF(kSide - step, i * step));
        p.drawLine(QPointF(i * step, step), QPointF(i * step, kSide - step));
    }
    p.setBrush(QColor(0x3A, 0x2A, 0x10));
    for (int x : {4, 10, 16})
        for (int y : {4, 10, 16})
            p.drawEllipse(QPointF(x * step, y * step), 3.5, 3.5);
}

struct Bench {
    QImage canvas{int(kSide * kRatio), int(kSide * kRatio), QImage::Format_ARGB32_Premultiplied};
    BoardRaster raster;
    QImage prepared;

    Bench()
    {
        canvas.setDevicePixelRatio(kRatio);
        // The prepared image of the floor, drawn exactly as the cache draws its own.
        prepared = QImage(int(kSide * kRatio), int(kSide * kRatio), QImage::Format_ARGB32_Premultiplied);
        prepared.fill(Qt::transparent);
        QPainter p(&prepared);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kRatio, kRatio);
        paintPlate(p);
        p.end();
        cached(); // warm: the layer is rasterised once before timing
    }

    int cached()
    {
        QPainter p(&canvas);
        return int(raster.paint(p, paintPlate, QStringLiteral("go|19|light"), QStringLiteral("plate"), QSizeF(kSide, kSide), kRatio));
    }

    int floor()
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, kSide, kSide), prepared, QRectF(0, 0, prepared.width(), prepared.height()));
        return prepared.width();
    }
};

Bench& shellBench()
{
    static Bench instance;
    return instance;
}

void BoardRasterBlitFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 20, [] { return shellBench().floor(); });
}

void BoardRasterCachedPaint(benchmark::State& state)
{
    if (shellBench().cached() != int(VeradRasterOutcome::reused))
        state.SkipWithError("the layer was not cached");
    kavo::bench::timeRatioAgainstLimit(state, 1.3, [] { return shellBench().floor(); }, [] { return shellBench().cached(); });
    state.counters["blit_floor_ms"] = state.counters["normal_ms"];
    state.counters["cached_paint_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(BoardRasterBlitFloor)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardRasterCachedPaint)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    shellBench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
