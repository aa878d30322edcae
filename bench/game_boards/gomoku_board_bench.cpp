// One frame of the gomoku board's moving layers at 2x: a full board of 225 stones with the numbers off, the
// winning line glowing and a flash, over the wood blitted from the warm raster, beside the floor of the
// wood image alone drawn at 2x, in the same run.
#include <benchmark/benchmark.h>

#include "games/gomoku/gomoku_board_painter.h"
#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"

#include <QImage>
#include <QPainter>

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
    for (auto _ : state) bench.layer(GomokuLayer::wood);
}

} // namespace

BENCHMARK(BM_GomokuBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GomokuBoardFrameFloor)->Unit(benchmark::kMillisecond);
