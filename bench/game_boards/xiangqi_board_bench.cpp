// One frame of the xiangqi board at 2x with 60-point cells: the start position with the red cannon taking
// the horse half way (the horse fading under it) and the last move marked, the base from the view's warm
// raster; beside the floor of the same pieces drawn as prepared images by a plain painter (the base with the
// last move's marks, then a prepared piece at each piece's place), in the same run.
#include <benchmark/benchmark.h>

#include "games/shell/board_raster.h"
#include "games/xiangqi/xiangqi_board_painter.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <array>

// A namespace of the game's own: the board benchmarks make one unity unit in the test build.
namespace kavo::xiangqi {
namespace {

constexpr double kXiangqiCell = 60;
constexpr double kXiangqiRatio = 2;

struct XiangqiFrameBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    XiangqiBoardCaches caches;
    XiangqiPosition position = positionFromFen();
    XiangqiBoardPaint paint;
    QImage canvas;

    XiangqiFrameBench()
    {
        paint.geometry.cell = kXiangqiCell;
        const QSizeF size = paint.geometry.size();
        canvas = QImage((size * kXiangqiRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(kXiangqiRatio);
        // The cannon on h2 takes the horse on h9 over the black cannon.
        for (const Move m : position.legalMoves())
            if (moveFrom(m) == squareAt(7, 2) && moveTo(m) == squareAt(7, 9)) paint.moving = m;
        position.makeMove(*paint.moving);
        paint.position = &position;
        paint.raster = &raster;
        paint.pixelRatio = kXiangqiRatio;
        paint.lastMove = paint.moving;
        paint.progress = 0.5;
        frame(); // warm: the base is recorded and rasterised and the piece images made before timing
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintXiangqiBoard(p, paint.geometry.size(), paint, caches);
    }
};

XiangqiFrameBench& xiangqiFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static XiangqiFrameBench bench;
    return bench;
}

void BM_XiangqiBoardFrame(benchmark::State& state)
{
    XiangqiFrameBench& bench = xiangqiFrameBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_XiangqiBoardFrameFloor(benchmark::State& state)
{
    XiangqiFrameBench& bench = xiangqiFrameBench();
    const XiangqiBoardPaint& paint = bench.paint;
    const auto prepared = [](const auto& draw, QSizeF size) {
        QImage image((size * kXiangqiRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kXiangqiRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        return image;
    };
    // The base with the last move's marks, as the painter draws them on an empty board.
    const XiangqiPosition empty;
    XiangqiBoardPaint bare = paint;
    bare.position = &empty;
    bare.raster = nullptr;
    bare.moving.reset();
    XiangqiBoardCaches bareCaches;
    const QImage base = prepared([&](QPainter& p) { paintXiangqiBoard(p, paint.geometry.size(), bare, bareCaches); }, paint.geometry.size());
    const double r = 0.45 * kXiangqiCell;
    const double half = 1.5 * r; // the piece and its shadow
    XiangqiPiecePainter painter;
    std::array<QImage, 16> images;
    for (int piece = 1; piece < 16; ++piece)
        if (pieceType(piece) != kNoType)
            images[std::size_t(piece)] =
                prepared([&](QPainter& p) { painter.paint(p, QPointF(half, half), piece, paint.font, r); }, QSizeF(2 * half, 2 * half));
    const Move m = *paint.moving;
    const QPointF from = paint.geometry.point(xiangqiColumn(moveFrom(m), 0), xiangqiRow(moveFrom(m), 0));
    const QPointF to = paint.geometry.point(xiangqiColumn(moveTo(m), 0), xiangqiRow(moveTo(m), 0));
    const QPointF corner(half, half);
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        p.drawImage(QPointF(0, 0), base);
        for (const Square square : allSquares()) {
            const Piece piece = bench.position.at(square);
            if (piece == 0 || square == moveTo(m)) continue;
            const QPointF at = paint.geometry.point(xiangqiColumn(square, 0), xiangqiRow(square, 0));
            p.drawImage(at - corner, images[std::size_t(piece)]);
        }
        p.setOpacity(0.3);
        p.drawImage(to - corner, images[std::size_t(moveCaptured(m))]);
        p.setOpacity(1);
        p.drawImage(from + (to - from) * paint.progress - corner, images[std::size_t(bench.position.at(moveTo(m)))]);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

BENCHMARK(BM_XiangqiBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XiangqiBoardFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::xiangqi
