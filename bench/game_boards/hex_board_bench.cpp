// One frame of the 11 × 11 hex board at 2x in a 640-point square: 60 stones, a stone dropping half way and
// the winning path glowing, the plate from the view's warm raster; beside the floor of the same pieces drawn
// as prepared images by a plain painter (the plate, the path's glow and line, a prepared stone at each stone's
// place, the last move's dot), in the same run; and the first frame after a resize, when nothing is kept yet
// at the new size.
#include <benchmark/benchmark.h>

#include "games/hex/hex_board_painter.h"
#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/support/virtual_clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace kavo;
using namespace kavo::hex;

constexpr double kHexSide = 640;
constexpr double kHexRatio = 2;

struct HexFrameBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    RecordedPictureCache statics{kHexStaticPictures};
    HexPaint paint;
    QImage canvas{int(kHexSide * kHexRatio), int(kHexSide * kHexRatio), QImage::Format_ARGB32_Premultiplied};

    HexFrameBench()
    {
        canvas.setDevicePixelRatio(kHexRatio);
        paint.raster = &raster;
        paint.statics = &statics;
        paint.pixelRatio = kHexRatio;
        paint.area = QSizeF(kHexSide, kHexSide);
        paint.fontFamily = QApplication::font().family(); // as the view passes its own
        paint.layout = HexLayout(11, paint.area);
        paint.cells.assign(121, 0);
        for (int cell = 0; cell < 121; cell += 2) paint.cells[std::size_t(cell)] = std::uint8_t(cell % 4 == 0 ? 1 : 2);
        for (int row = 0; row < 11; ++row) paint.path.push_back(row * 11 + 5);
        for (const int cell : paint.path) paint.cells[std::size_t(cell)] = 1;
        paint.lastMove = 60;
        paint.drop = 60;
        paint.dropRunning = true;
        paint.dropValue = 0.5;
        paint.pathValue = 1;
        paint.pulseValue = 0.5;
        frame(); // warm: the plate is recorded and rasterised before timing
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintHexPlate(p, paint);
        paintHexLive(p, paint);
    }
};

HexFrameBench& hexFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static HexFrameBench bench;
    return bench;
}

void BM_HexBoardFrame(benchmark::State& state)
{
    HexFrameBench& bench = hexFrameBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_HexBoardFrameFloor(benchmark::State& state)
{
    HexFrameBench& bench = hexFrameBench();
    const HexLayout& layout = bench.paint.layout;
    const double r = 0.4 * layout.scale();
    const double pad = 0.2 * r;
    QImage stones[2];
    for (int stone = 1; stone <= 2; ++stone) {
        QImage& image = stones[stone - 1];
        image = QImage((QSizeF(2 * (r + pad), 2 * (r + pad)) * kHexRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kHexRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintHexStone(p, QPointF(r + pad, r + pad), stone, r);
    }
    // The winning path's glow and line, prepared as one image cropped to what they cover: the live layer of
    // the same board with no stones.
    QImage overlay(bench.canvas.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.setDevicePixelRatio(kHexRatio);
    overlay.fill(Qt::transparent);
    {
        HexPaint bare = bench.paint;
        bare.cells.assign(bare.cells.size(), 0);
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        paintHexLive(p, bare);
    }
    QRect covered;
    for (int y = 0; y < overlay.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(overlay.constScanLine(y));
        for (int x = 0; x < overlay.width(); ++x)
            if (qAlpha(row[x]) != 0) covered |= QRect(x, y, 1, 1);
    }
    QImage glow = overlay.copy(covered);
    glow.setDevicePixelRatio(kHexRatio);
    const QPointF glowAt = QPointF(covered.topLeft()) / kHexRatio;
    const QPointF last = layout.cell(*bench.paint.lastMove);
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        paintHexPlate(p, bench.paint);
        p.drawImage(glowAt, glow);
        for (int cell = 0; cell < 121; ++cell) {
            const int stone = bench.paint.cells[std::size_t(cell)];
            if (stone != 0) p.drawImage(layout.cell(cell) - QPointF(r + pad, r + pad), stones[stone == 1 ? 0 : 1]);
        }
        // The last move's dot, plainly.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(last, 0.26 * r * 0.5, 0.26 * r * 0.5);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

// The first frame after a resize: every iteration an area not drawn before, so the plate is rasterised
// anew, and the stones and rings are made anew each time the scale passes an eighth of a device pixel (every
// few iterations); the clock moves a second between frames, as a settled resize would.
void BM_HexBoardFirstFrame(benchmark::State& state)
{
    const HexFrameBench& warm = hexFrameBench();
    test::VirtualClock clock;
    BoardRaster raster{clock};
    RecordedPictureCache statics{kHexStaticPictures};
    HexPaint paint = warm.paint;
    paint.raster = &raster;
    paint.statics = &statics;
    QImage canvas(int(kHexSide * kHexRatio), int(kHexSide * kHexRatio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kHexRatio);
    int frames = 0;
    for (auto _ : state) {
        const double side = kHexSide - 0.5 * (++frames % 400);
        paint.area = QSizeF(side, side);
        paint.layout = HexLayout(11, paint.area);
        clock.advance(std::chrono::seconds(1));
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintHexPlate(p, paint);
        paintHexLive(p, paint);
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_HexBoardFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBoardFrameFloor)->Unit(benchmark::kMillisecond);
