// One frame of the chess board at 2x in a 640-point square: the queen taking on f7 half way, the pawn it
// takes fading, the king in check glowing, the last move marked, over the squares and coordinates; beside
// the floor of the same pieces drawn as prepared images by a plain painter (the board with the last move and
// without pieces, the prepared glow, then a prepared piece at each piece's place), in the same run. And the
// frame as the view paints it, under the board's shadow and inside its rounded corners, beside its own floor: the
// board's whole shadow as one prepared image, then the same prepared pieces over a board with rounded corners.
#include <benchmark/benchmark.h>

#include "games/chess/chess_board_painter.h"
#include "games/chess/chess_look.h"
#include "games/chess/chess_position.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_shadow_paint.h"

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
    // One prepared board for every benchmark of the run.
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

// The frame's pieces as prepared images: the board with the last move and without pieces (its corners rounded
// where the view rounds them), the glow of the king in check, and a piece image per piece.
struct ChessFloorImages {
    QImage board;
    QImage glow;
    std::array<QImage, 16> pieces;

    ChessFloorImages(ChessFrameBench& bench, double cornerRadius)
    {
        const ChessBoardPaint& look = bench.paint;
        const double cell = kChessSide / 8;
        const ChessPosition empty = ChessPosition::empty();
        ChessBoardPaint bare = look;
        bare.raster = nullptr;
        bare.position = &empty;
        bare.animated.reset();
        bare.cornerRadius = cornerRadius;
        board = prepared([&](QPainter& p) { paintChessBoard(p, kChessSide, bare); }, kChessSide);
        glow = prepared([&](QPainter& p) { paintChessCheckGlow(p, QRectF(0, 0, cell, cell), look.theme->check); }, cell);
        if (!bench.position.inCheck()) throw std::logic_error("the bench's move gives check");
        for (int piece = 0; piece < 16; ++piece)
            pieces[std::size_t(piece)] = prepared([&](QPainter& p) { bench.pieces.paint(p, QRectF(0, 0, cell, cell), piece); }, cell);
    }

    // The frame drawn by a plain painter at its origin.
    void paint(QPainter& p, const ChessFrameBench& bench) const
    {
        const ChessBoardPaint& look = bench.paint;
        const QRectF king = chessSquareRect(bench.position.king(bench.position.turn()), kChessSide, look.orientation);
        const Move m = *look.animated;
        const QPointF from = chessSquareRect(moveFrom(m), kChessSide, look.orientation).topLeft();
        const QPointF to = chessSquareRect(moveTo(m), kChessSide, look.orientation).topLeft();
        p.drawImage(QPointF(0, 0), board);
        p.drawImage(king.topLeft(), glow);
        for (int square = 0; square < 128; ++square) {
            const Piece piece = bench.position.pieceAt(square);
            if (piece == 0 || square == moveTo(m)) continue;
            p.drawImage(chessSquareRect(square, kChessSide, look.orientation).topLeft(), pieces[std::size_t(piece)]);
        }
        p.setOpacity(0.5);
        p.drawImage(to, pieces[std::size_t(moveCaptured(m))]);
        p.setOpacity(1);
        p.drawImage(from + (to - from) * look.progress, pieces[std::size_t(bench.position.pieceAt(moveTo(m)))]);
    }

    template <typename Draw>
    static QImage prepared(const Draw& draw, double side)
    {
        QImage image(int(side * kChessRatio), int(side * kChessRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kChessRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    }
};

void BM_ChessBoardFrameFloor(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    const ChessFloorImages floor(bench, 0);
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        floor.paint(p, bench);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

// The view's square at 2x with room for the board's shadow, and where the board lies in it.
constexpr double kShadowRoom = 6;
const QRectF kViewBoard(kShadowRoom, kShadowRoom / 2, kChessSide, kChessSide);

QImage viewCanvas()
{
    const int side = int((kChessSide + 2 * kShadowRoom) * kChessRatio);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kChessRatio);
    return canvas;
}

// The same frame as the view paints it: under the board's soft shadow, clipped to its rounded corners, in the
// view's square with room for the shadow; beside its floor.
void BM_ChessBoardViewFrame(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    QImage canvas = viewCanvas();
    VeradPaintCaches caches(bench.clock);
    const auto frame = [&] {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintChessBoardFramed(p, caches, kViewBoard, bench.paint, {});
    };
    frame(); // warm: the shadow is kept
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

// The view's frame drawn plainly: the board's whole shadow as one prepared image (as the view's first frame paints
// it), then the frame's floor with the board's corners rounded as the view rounds them.
void BM_ChessBoardViewFrameFloor(benchmark::State& state)
{
    ChessFrameBench& bench = chessFrameBench();
    QImage shadow = viewCanvas();
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        veradPaintBoxShadows(p, kViewBoard, chessBoardCornerRadius(kChessSide), chessBoardShadows());
    }
    const ChessFloorImages floor(bench, chessBoardCornerRadius(kChessSide));
    QImage canvas = viewCanvas();
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.drawImage(QPointF(0, 0), shadow);
        p.translate(kViewBoard.topLeft());
        floor.paint(p, bench);
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

BENCHMARK(BM_ChessBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChessBoardViewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChessBoardFrameFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChessBoardViewFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::chess
