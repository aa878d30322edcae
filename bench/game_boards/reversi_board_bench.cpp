// The reversi felt rasterised from a cold cache (a 640-point felt at 2x) beside the floor of its plain form
// (a prepared smooth layer drawn up and 5,000 prepared fibre images), the kept felt drawn alone, and one
// motion-layer frame of a five-ring flip half way at 2x, in the same run.
#include <benchmark/benchmark.h>

#include "games/reversi/reversi_board_painter.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>

#include <cmath>
#include <random>
#include <vector>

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

// The plain form of making the felt: its smooth cloth and sheen, prepared small, drawn up to size, and as many
// fibres of the same sizes as the felt has, each a prepared image drawn at its place by a plain painter.
void BM_ReversiFeltPictureFloor(benchmark::State& state)
{
    const int side = int(kReversiSide * kReversiRatio);
    QImage smooth(side / 8 + 2, side / 8 + 2, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&smooth);
        QRadialGradient cloth(QPointF(0.4 * smooth.width(), 0.33 * smooth.height()), 1.1 * smooth.width());
        cloth.setColorAt(0, QColor(0xFF2A9160));
        cloth.setColorAt(1, QColor(0xFF186B43));
        p.fillRect(smooth.rect(), cloth);
    }
    // 5,000 fibres 1.2–3.6 units long and 0.35–0.85 wide, a unit being a 300th of the felt's side.
    const double unit = kReversiSide / 300 * kReversiRatio;
    std::mt19937 random(8);
    std::uniform_real_distribution<double> any(0, 1);
    struct Fibre {
        QPoint at;
        QImage image;
    };
    std::vector<Fibre> fibres;
    for (int i = 0; i < 5000; ++i) {
        const double direction = any(random) * 3.14159265;
        const double length = (any(random) * 2.4 + 1.2) * unit;
        const double width = (any(random) * 0.5 + 0.35) * unit;
        const int reach = int(std::ceil(length + width)) + 2;
        QImage image(2 * reach, 2 * reach, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QPen pen(QColor(255, 255, 255, 20), width);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(reach, reach), QPointF(reach + std::cos(direction) * length, reach + std::sin(direction) * length));
        }
        fibres.push_back({QPoint(int(any(random) * side) - reach, int(any(random) * side) - reach), std::move(image)});
    }
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, smooth.width() * 8, smooth.height() * 8), smooth);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const Fibre& fibre : fibres) p.drawImage(fibre.at, fibre.image);
    }
}

// The kept felt image drawn alone.
void BM_ReversiFeltImageDraw(benchmark::State& state)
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
BENCHMARK(BM_ReversiFeltImageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiBoardFrame)->Unit(benchmark::kMillisecond);
