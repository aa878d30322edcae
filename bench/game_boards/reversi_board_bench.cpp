// The reversi felt rasterised from a cold cache (a 640-point felt at 2x) beside the floor of its plain form
// (a prepared smooth layer drawn up and 5,000 prepared fibre images), the kept felt drawn alone, and one
// frame of a five-ring flip half way at 2x as the view shows it (its still layer, kept as one image, under
// its motion layer: the motion layer is translucent, so each of its frames repaints the still layer below it
// too) beside the floor of the same pieces drawn as prepared images by a plain painter (the empty board, a
// prepared disc at each resting disc's place, each turning disc's prepared face squashed along its axis, the
// last move's mark), in the same run; and the first frame of a flip, when the still layer is made anew for
// the discs it holds (as at each flip's start and end), from the board's kept frame, felt, grid and discs.
#include <benchmark/benchmark.h>

#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_still_image.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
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

// A disc placed on a3 turning b3..f3, five rings, 263 ms into its 526 ms run, on a board of 31 discs.
ReversiPaint reversiFlipFrame()
{
    ReversiPaint paint;
    paint.pixelRatio = kReversiRatio;
    for (int c = 0; c < 7; ++c) paint.board[16 + c] = kReversiBlack;
    for (int point = 24; point < 48; ++point) paint.board[point] = (point * 7 / 3) % 2 == 0 ? kReversiWhite : kReversiBlack;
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
    ReversiStillImage still;
    const auto frame = [&] {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        still.paint(p, paint, kReversiSide);
        paintReversiLayer(p, ReversiLayer::motion, paint, kReversiSide);
    };
    frame(); // warm: the felt and the still layer are made before timing, as the floor prepares its own
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["still_made"] = still.makes();
}

// The first frame of the flip: the still layer is made again before the motion layer is drawn over it. The
// board keeps its still layer from move to move, so the frames alternate between a flip's start (its turning
// discs out of the layer) and its end (all discs in it), each making the layer anew.
void BM_ReversiFlipFirstFrame(benchmark::State& state)
{
    QImage canvas = reversiCanvas();
    ReversiFelts felts;
    ReversiPaint start = reversiFlipFrame();
    start.felts = &felts;
    start.flip.value = 0;
    ReversiPaint end = start;
    end.flip = {1, false, start.flip.durationMillis};
    ReversiStillImage still;
    const auto frame = [&](const ReversiPaint& paint) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        still.paint(p, paint, kReversiSide);
        paintReversiLayer(p, ReversiLayer::motion, paint, kReversiSide);
    };
    frame(end); // the board the flip starts from, painted before
    bool atStart = true;
    for (auto _ : state) {
        frame(atStart ? start : end);
        atStart = !atStart;
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["still_made"] = still.makes() - 1;
}

// The part of the image that is not clear, with where it lies.
std::pair<QPoint, QImage> reversiCropped(const QImage& image)
{
    QRect shown;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) shown |= QRect(x, y, 1, 1);
    }
    QImage part = image.copy(shown);
    part.setDevicePixelRatio(kReversiRatio);
    return {shown.topLeft() / int(kReversiRatio), part};
}

void BM_ReversiBoardFrameFloor(benchmark::State& state)
{
    ReversiFelts felts;
    const ReversiPaint paint = reversiFlipFrame();
    const ReversiGeometry g = ReversiGeometry::of(kReversiSide);
    const double r = g.discRadius();
    const auto prepared = [](const auto& draw) {
        QImage image = reversiCanvas();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        return image;
    };
    ReversiPaint empty = paint;
    empty.felts = &felts;
    empty.board = {};
    const QImage board = prepared([&](QPainter& p) { paintReversiStill(p, empty, kReversiSide); });
    // The last move's mark alone: the motion layer of a board whose only disc is the one it marks.
    ReversiPaint marked = empty;
    marked.board[*paint.lastMove] = kReversiBlack;
    marked.flips.clear();
    marked.flip.running = false;
    QImage mark = prepared([&](QPainter& p) { paintReversiMotion(p, marked, kReversiSide); });
    // The mark over its disc: drawn where the disc lies, after the discs.
    const auto [markAt, markImage] = reversiCropped(mark);
    // A disc with its shadow in a box of four radii about its centre, for each colour.
    const double half = 2 * r;
    const auto disc = [&](int colour) {
        QImage image(int(2 * half * kReversiRatio), int(2 * half * kReversiRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kReversiRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintReversiDisc(p, QPointF(half, half), colour, r);
        return image;
    };
    const std::array<QImage, 3> discs{QImage(), disc(kReversiBlack), disc(kReversiWhite)};
    QImage canvas = reversiCanvas();
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.drawImage(QPointF(0, 0), board);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double elapsed = std::floor(paint.flip.value * paint.flip.durationMillis);
        for (int point = 0; point < 64; ++point) {
            const int colour = paint.board[std::size_t(point)];
            if (colour == 0) continue;
            const QPointF c = g.centre(point);
            const auto flip = paint.flips.find(point);
            if (flip == paint.flips.end()) {
                p.drawImage(c - QPointF(half, half), discs[std::size_t(colour)]);
                continue;
            }
            // A turning disc: the face it shows, squashed along the turn's axis.
            const double t = reversiFlipProgress(flip->second.ring, elapsed);
            const int face = t < 0.5 ? flip->second.from : colour;
            p.save();
            p.translate(c);
            p.rotate((flip->second.angle - std::numbers::pi / 2) * 180 / std::numbers::pi);
            p.scale(1, std::max(std::abs(std::cos(std::numbers::pi * t)), 0.02));
            p.drawImage(QPointF(-half, -half), discs[std::size_t(face)]);
            p.restore();
        }
        p.drawImage(markAt, markImage);
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_ReversiFeltPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiFeltPictureFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiFeltImageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiBoardFrameFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversiFlipFirstFrame)->Unit(benchmark::kMillisecond);
