// One frame of the chess board at 2x in a 640-point square: the queen taking on f7 half way, the pawn it
// takes fading, the king in check glowing, the last move marked, over the squares and coordinates; beside
// the floor of the same pieces drawn as prepared images by a plain painter (the board with the last move and
// without pieces, the prepared glow, then a prepared piece at each piece's place), in the same run.
#include <benchmark/benchmark.h>

#include "games/chess/chess_board_painter.h"
#include "games/chess/chess_look.h"
#include "games/chess/chess_position.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_paint_caches.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <stdexcept>

// A namespace of the game's own: the board benchmarks make one unity unit in the test build.
namespace kavo::chess {
namespace {

constexpr double kChessSide = 640;
constexpr double kChessRatio = 2;

struct ChessFrameBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    ChessPosition position;
    SvgChessPieceSet pieces;
    GameBlurredOvals shadows;
    ChessBoardPaint paint;
    QImage canvas{int(kChessSide * kChessRatio), int(kChessSide * kChessRatio), QImage::Format_ARGB32_Premultiplied};

    ChessFrameBench() : position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4")
    {
        canvas.setDevicePixelRatio(kChessRatio);
        // Qxf7: h5 (7 + 4 * 16) takes on f7 (5 + 6 * 16).
        for (const Move m : position.legalMoves())
            if (moveFrom(m) == 7 + 4 * 16 && moveTo(m) == 5 + 6 * 16) paint.animated = m;
        position.makeMove(*paint.animated);
        paint.position = &position;
        paint.raster = &raster;
        paint.pixelRatio = kChessRatio;
        paint.fontFamily = QApplication::font().family(); // as the view passes its own
        paint.pieces = &pieces;
        paint.shadows = &shadows;
        paint.lastMove = paint.animated;
        paint.progress = 0.5;
        frame(); // warm: the squares and the pieces are rasterised before timing
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintChessBoard(p, kChessSide, paint);
    }
};

ChessFrameBench& chessFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static ChessFrameBench bench;
    return bench;
}

void BM_ChessBoardFrame(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_ChessBoardFrameFloor(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    const ChessBoardPaint& paint = bench.paint;
    const double cell = kChessSide / 8;
    const auto prepared = [](const auto& draw, double side) {
        QImage image(int(side * kChessRatio), int(side * kChessRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kChessRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    };
    const ChessPosition empty = ChessPosition::empty();
    ChessBoardPaint bare = paint;
    bare.raster = nullptr;
    bare.position = &empty;
    bare.animated.reset();
    const QImage board = prepared([&](QPainter& p) { paintChessBoard(p, kChessSide, bare); }, kChessSide);
    // The glow of the king in check, as the painter draws it.
    const QRectF king = chessSquareRect(bench.position.king(bench.position.turn()), kChessSide, paint.orientation);
    const QImage glow = prepared([&](QPainter& p) { paintChessCheckGlow(p, QRectF(0, 0, cell, cell), paint.theme->check); }, cell);
    if (!bench.position.inCheck()) throw std::logic_error("the bench's move gives check");
    std::array<QImage, 16> images;
    for (int piece = 0; piece < 16; ++piece)
        images[std::size_t(piece)] = prepared([&](QPainter& p) { bench.pieces.paint(p, QRectF(0, 0, cell, cell), piece); }, cell);
    const Move m = *paint.animated;
    const QPointF from = chessSquareRect(moveFrom(m), kChessSide, paint.orientation).topLeft();
    const QPointF to = chessSquareRect(moveTo(m), kChessSide, paint.orientation).topLeft();
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        p.drawImage(QPointF(0, 0), board);
        p.drawImage(king.topLeft(), glow);
        for (int square = 0; square < 128; ++square) {
            const Piece piece = bench.position.pieceAt(square);
            if (piece == 0 || square == moveTo(m)) continue;
            p.drawImage(chessSquareRect(square, kChessSide, paint.orientation).topLeft(), images[std::size_t(piece)]);
        }
        p.setOpacity(0.5);
        p.drawImage(to, images[std::size_t(moveCaptured(m))]);
        p.setOpacity(1);
        p.drawImage(from + (to - from) * paint.progress, images[std::size_t(bench.position.pieceAt(moveTo(m)))]);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

// The same frame as the view paints it: under the board's soft shadow, clipped to its rounded corners, in the
// view's square with room for the shadow; beside the same floor.
void BM_ChessBoardViewFrame(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    constexpr double kShadowRoom = 6;
    const QRectF board(kShadowRoom, kShadowRoom / 2, kChessSide, kChessSide);
    QImage canvas(int((kChessSide + 2 * kShadowRoom) * kChessRatio), int((kChessSide + 2 * kShadowRoom) * kChessRatio),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kChessRatio);
    VeradPaintCaches caches(bench.clock);
    const auto frame = [&] {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintChessBoardFramed(p, caches, board, bench.paint, {});
    };
    frame(); // warm: the shadow is kept
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

BENCHMARK(BM_ChessBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChessBoardViewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChessBoardFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::chess
