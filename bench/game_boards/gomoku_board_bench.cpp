// One frame of the gomoku board's moving layers at 2x: a full board of 225 stones with the numbers off, the
// winning line glowing and a flash, over the wood blitted from the warm raster, beside the floor of the same
// pieces drawn as prepared images by a plain painter (the wood, then a prepared stone at each stone's
// place), in the same run.
#include <benchmark/benchmark.h>

#include "games/gomoku/gomoku_board_painter.h"
#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

using namespace kavo;
using namespace kavo::gomoku;

constexpr double kGomokuSide = 600;
constexpr double kGomokuRatio = 2;

struct GomokuFrameBench {
    QImage canvas{int(kGomokuSide * kGomokuRatio), int(kGomokuSide * kGomokuRatio), QImage::Format_ARGB32_Premultiplied};
    BoardRaster raster;
    RecordedPictureCache woods{kGomokuWoodPictures};
    GomokuStoneImages stones;
    GomokuPaint paint;

    GomokuFrameBench()
    {
        canvas.setDevicePixelRatio(kGomokuRatio);
        paint.raster = &raster;
        paint.woods = &woods;
        paint.stones = &stones;
        paint.pixelRatio = kGomokuRatio;
        for (int p = 0; p < kGomokuPoints; ++p) paint.board[p] = (p + p / kGomokuSize) % 2 == 0 ? kGomokuBlack : kGomokuWhite;
        paint.lastMove = 112;
        paint.winLine = {0, 16, 32, 48, 64};
        paint.line = 1;
        paint.pulse = 0.5;
        paint.flashPoint = 200;
        paint.flash = 0.4;
        frame(); // warm: the wood is rasterised and the stone images made before timing
    }

    void layer(GomokuLayer which)
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintGomokuLayer(p, which, paint, kGomokuSide);
    }

    void frame()
    {
        layer(GomokuLayer::wood);
        layer(GomokuLayer::stones);
        layer(GomokuLayer::effects);
    }
};

GomokuFrameBench& gomokuFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static GomokuFrameBench bench;
    return bench;
}

void BM_GomokuBoardFrame(benchmark::State& state)
{
    GomokuFrameBench& bench = gomokuFrameBench();
    for (auto _ : state) bench.frame();
}

void BM_GomokuBoardFrameFloor(benchmark::State& state)
{
    GomokuFrameBench& bench = gomokuFrameBench();
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kGomokuSide);
    const double r = 0.47 * g.cell;
    const double reach = 1.1 * r; // the stone and its shadow lie within -1.1 r .. 1.7 r of the centre
    QImage stones[2];
    for (int stone = kGomokuBlack; stone <= kGomokuWhite; ++stone) {
        QImage& image = stones[stone - kGomokuBlack];
        image = QImage((QSizeF(2.8 * r, 2.8 * r) * kGomokuRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kGomokuRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintGomokuStone(p, QPointF(reach, reach), stone, r);
    }
    for (auto _ : state) {
        bench.layer(GomokuLayer::wood);
        QPainter p(&bench.canvas);
        for (int point = 0; point < kGomokuPoints; ++point) {
            const int stone = bench.paint.board[point];
            if (stone == 0) continue;
            const QPointF corner = (g.point(point) - QPointF(reach, reach)) * kGomokuRatio;
            p.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())) / kGomokuRatio, stones[stone - kGomokuBlack]);
        }
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_GomokuBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GomokuBoardFrameFloor)->Unit(benchmark::kMillisecond);
