// The reversi felt recorded and rasterised from a cold cache (a 640-point felt at 2x), and one motion-layer
// frame of a five-ring flip half way at 2x, beside the floor of the cached felt image drawn alone, in the
// same run.
#include <benchmark/benchmark.h>

#include "games/reversi/reversi_board_painter.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace kavo;
using namespace kavo::reversi;

constexpr double kReversiSide = 640;
constexpr double kReversiRatio = 2;

QImage reversiCanvas()
{
    QImage canvas(int(kReversiSide * kReversiRatio), int(kReversiSide * kReversiRatio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kReversiRatio);
    canvas.fill(Qt::transparent);
    return canvas;
}

// A disc placed on a3 turning b3..f3, five rings, 263 ms into its 526 ms run.
ReversiPaint reversiFlipFrame()
{
    ReversiPaint paint;
    paint.pixelRatio = kReversiRatio;
    for (int c = 0; c < 7; ++c) paint.board[16 + c] = kReversiBlack;
    paint.board[27] = kReversiWhite;
    paint.board[28] = kReversiBlack;
    paint.placed = {16};
    for (int ring = 1; ring <= 5; ++ring) paint.flips[16 + ring] = {ring, kReversiWhite, 0};
    paint.place = {1, false, 165};
    paint.flip = {0.5, true, reversiFlipRunMillis(5)};
    paint.lastMove = 16;
    return paint;
}

void BM_ReversiFeltPicture(benchmark::State& state)
{
    ReversiFelts felts;
    for (auto _ : state) {
        felts.release();
        benchmark::DoNotOptimize(reversiFeltImage(felts, QSizeF(kReversiSide, kReversiSide), false, kReversiRatio).constBits());
    }
}

void BM_ReversiFeltPictureFloor(benchmark::State& state)
{
    QImage canvas = reversiCanvas();
    ReversiFelts felts;
    const QImage& felt = reversiFeltImage(felts, QSizeF(kReversiSide, kReversiSide), false, kReversiRatio);
    for (auto _ : state) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, kReversiSide, kReversiSide), felt);
    }
}

void BM_ReversiBoardFrame(benchmark::State& state)
{
    QImage canvas = reversiCanvas();
    ReversiFelts felts;
    ReversiPaint paint = reversiFlipFrame();
    paint.felts = &felts;
    for (auto _ : state) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintReversiLayer(p, ReversiLayer::motion, paint, kReversiSide);
    }
}

} // namespace

BENCHMARK(BM_ReversiFeltPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiFeltPictureFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiBoardFrame)->Unit(benchmark::kMillisecond);
