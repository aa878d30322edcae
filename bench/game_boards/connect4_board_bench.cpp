// One frame of the connect four board at 2x (560 points wide): 30 discs, the last one falling half way and
// the winning four glowing, through the view's warm raster; beside the floor of the same pieces drawn as
// prepared images by a plain painter (the board's back, a prepared disc at each disc's place, then the face
// with its holes over them, as the board lays them), in the same run.
#include <benchmark/benchmark.h>

#include "games/connect4/connect4_board_painter.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

using namespace kavo;
using namespace kavo::connect4;

constexpr double kConnect4Width = 560;
constexpr double kConnect4Ratio = 2;

struct Connect4FrameBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    Connect4Paint paint;
    QImage canvas;

    Connect4FrameBench()
    {
        paint.raster = &raster;
        paint.pixelRatio = kConnect4Ratio;
        paint.geometry = Connect4Geometry(kConnect4Width, 6, 7);
        paint.cells.assign(42, 0);
        // The bottom four rows full, two more in the middle column; the last one falling.
        for (int cell = 14; cell < 42; ++cell) paint.cells[std::size_t(cell)] = std::uint8_t((cell + cell / 7) % 2 + 1);
        paint.cells[10] = 1;
        paint.cells[3] = 2;
        paint.lastMove = 3;
        paint.fallStart = {{3, 0}};
        paint.dropMs = connect4FallMs(1) + kConnect4BounceMs;
        paint.drop = 0.5;
        paint.dropping = true;
        paint.winningLine = {14, 22, 30, 38};
        paint.line = 1;
        paint.pulse = 0.5;
        canvas = QImage(QSizeF(kConnect4Width * kConnect4Ratio, paint.geometry.height() * kConnect4Ratio).toSize(),
                        QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(kConnect4Ratio);
        frame(); // warm: the face is rasterised before timing
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintConnect4(p, Connect4Layer::all, paint);
    }
};

Connect4FrameBench& connect4FrameBench()
{
    // One prepared board for both benchmarks of the run.
    static Connect4FrameBench bench;
    return bench;
}

void BM_Connect4BoardFrame(benchmark::State& state)
{
    Connect4FrameBench& bench = connect4FrameBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_Connect4BoardFrameFloor(benchmark::State& state)
{
    Connect4FrameBench& bench = connect4FrameBench();
    const Connect4Geometry& g = bench.paint.geometry;
    const auto prepared = [&](const auto& paint, QSizeF size) {
        QImage image((size * kConnect4Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kConnect4Ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(p);
        return image;
    };
    // Each half with the half cell around the board its layer keeps.
    const double bleed = std::ceil(0.5 * g.cell * kConnect4Ratio) / kConnect4Ratio;
    const QSizeF layer(g.width + 2 * bleed, g.height() + 2 * bleed);
    const QImage back = prepared([&](QPainter& p) { p.translate(bleed, bleed); paintConnect4Back(p, g, false); }, layer);
    const QImage face = prepared([&](QPainter& p) { p.translate(bleed, bleed); paintConnect4Face(p, g, false); }, layer);
    const double r = g.discRadius();
    QImage discs[2];
    for (int disc = 1; disc <= 2; ++disc)
        discs[disc - 1] = prepared([&](QPainter& p) { paintConnect4Disc(p, QPointF(r, r), disc, r); }, QSizeF(2 * r, 2 * r));
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        p.drawImage(QPointF(-bleed, -bleed), back);
        for (int cell = 0; cell < 42; ++cell) {
            const int disc = bench.paint.cells[std::size_t(cell)];
            if (disc == 0) continue;
            p.drawImage(g.centreOf(cell) + QPointF(0, connect4FallOffset(bench.paint, cell)) - QPointF(r, r), discs[disc - 1]);
        }
        p.drawImage(QPointF(-bleed, -bleed), face);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_Connect4BoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Connect4BoardFrameFloor)->Unit(benchmark::kMillisecond);
