// One frame of the Chinese checkers board's three marble layers at 2x: a six-seat position, a chain in
// mid-leap and the turn camp's glow, beside the floor of the same pieces drawn as prepared images by a plain
// painter (the plate from the warm raster, then a prepared marble at each marble's hole), in the same run.
#include <benchmark/benchmark.h>

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/shell/board_raster.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

using namespace kavo;
using namespace kavo::chinese_checkers;

constexpr double kCcBenchWidth = 520;
constexpr double kCcBenchRatio = 2;

struct CcFrameBench {
    QSizeF box{kCcBenchWidth, kCcBenchWidth / kCcAspect};
    QImage canvas{int(box.width() * kCcBenchRatio), int(box.height() * kCcBenchRatio), QImage::Format_ARGB32_Premultiplied};
    BoardRaster raster;
    CcPaintCache cache;
    CcPlateLook plate;
    CcPiecesPaint paint;
    CcBoardGeometry geometry{box, 3};

    CcFrameBench()
    {
        canvas.setDevicePixelRatio(kCcBenchRatio);
        for (int camp = 0; camp < kCcCamps; ++camp) {
            plate.campColors[std::size_t(camp)] = camp;
            plate.activeCamps.insert(camp);
            for (const int h : CcGeo::instance().camps[std::size_t(camp)]) paint.cells[std::size_t(h)] = camp;
        }
        plate.rotation = 3;
        plate.goalCamp = 3;
        // Red's apex marble hops out over its own camp: 12 → 46 → 80 (two hops), mid-flight.
        std::vector<int> before = paint.cells;
        paint.cells[12] = -1;
        paint.cells[80] = 0;
        paint.animation = CcBoardAnimation{1, before, {{12, {46, 80}, 0}}, false};
        paint.animT = 0.6;
        paint.turnCamp = 1;
        paint.turnColor = 1;
        paint.pulse = 0.25;
        paint.myColor = 0;
        frame(); // warm: the plate is rasterised and the shadow images made before timing
        floor();
    }

    void floor()
    {
        QPainter p(&canvas);
        paintCcPlateLayer(p, box, plate, &raster, kCcBenchRatio, false);
    }

    void frame()
    {
        for (const CcLayer layer : {CcLayer::under, CcLayer::marbles, CcLayer::over}) {
            QPainter p(&canvas);
            paintCcPieces(p, geometry, layer, paint, &cache);
        }
    }
};

CcFrameBench& ccFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static CcFrameBench bench;
    return bench;
}

void BM_CcBoardFrame6(benchmark::State& state)
{
    CcFrameBench& bench = ccFrameBench();
    for (auto _ : state) bench.frame();
}

void BM_CcBoardFrame6Floor(benchmark::State& state)
{
    CcFrameBench& bench = ccFrameBench();
    const double r = bench.geometry.marbleRadius();
    const double reach = 1.9 * r; // the shadow reaches 1.9 radii from the centre at most
    std::vector<QImage> marbles;
    for (int colour = 0; colour < kCcCamps; ++colour) {
        QImage image((QSizeF(2 * reach, 2 * reach) * kCcBenchRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kCcBenchRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintCcMarble(p, QPointF(reach, reach), colour, r);
        marbles.push_back(image);
    }
    for (auto _ : state) {
        bench.floor();
        QPainter p(&bench.canvas);
        for (const int h : CcGeo::instance().holes) {
            const int marble = bench.paint.cells[std::size_t(h)];
            if (marble < 0) continue;
            const QPointF corner = (bench.geometry.hole(h) - QPointF(reach, reach)) * kCcBenchRatio;
            p.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())) / kCcBenchRatio, marbles[std::size_t(marble)]);
        }
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_CcBoardFrame6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CcBoardFrame6Floor)->Unit(benchmark::kMillisecond);
