// One frame of the 10 × 10 draughts board at 2x in a 640-point square, as the view shows it: its still
// layer (the wood from the warm raster and the last move) under its top layer (the movable pieces' glows,
// the 40 pieces, the selected piece's targets with their hints); beside the floor of the same pieces drawn
// as prepared images by a plain painter (the wood, a prepared glow under each movable piece, then a
// prepared piece at each piece's place), in the same run.
#include <benchmark/benchmark.h>

#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_board_wood.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_position.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

// A namespace of the game's own: the board benchmarks make one unity unit in the test build.
namespace kavo::draughts {
namespace {

constexpr double kDraughtsSide = 640;
constexpr double kDraughtsRatio = 2;

struct DraughtsFrameBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    DraughtsBoardCaches caches;
    DraughtsPaintInputs still;
    DraughtsPaintInputs top;
    QImage canvas{int(kDraughtsSide * kDraughtsRatio), int(kDraughtsSide * kDraughtsRatio), QImage::Format_ARGB32_Premultiplied};

    DraughtsFrameBench()
    {
        canvas.setDevicePixelRatio(kDraughtsRatio);
        DraughtsPosition position(DraughtsVariant::international);
        const DraughtsMove first = position.legalMoves().front();
        position.play(first);
        const DraughtsMove answer = position.legalMoves().front();
        position.play(answer);
        const std::vector<DraughtsMove> legal = position.legalMoves();
        DraughtsPaintInputs in;
        in.raster = &raster;
        in.pixelRatio = kDraughtsRatio;
        in.geometry = DraughtsBoardGeometry::of(kDraughtsSide, position.size(), false);
        in.variant = DraughtsVariant::international;
        in.showHints = true;
        in.board = position.board();
        in.lastMove = answer;
        for (const DraughtsMove& m : legal)
            if (std::find(in.movable.begin(), in.movable.end(), m.from) == in.movable.end()) in.movable.push_back(m.from);
        in.selected = legal.front().from;
        for (const DraughtsMove& m : legal)
            if (m.from == *in.selected) in.selectedMoves.push_back(m);
        still = in;
        still.layer = DraughtsLayer::still;
        top = in;
        top.layer = DraughtsLayer::top;
        frame(); // warm: the wood is recorded and rasterised and the glows made before timing
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintDraughtsLayer(p, still, caches);
        paintDraughtsLayer(p, top, caches);
    }
};

DraughtsFrameBench& draughtsFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static DraughtsFrameBench bench;
    return bench;
}

void BM_DraughtsBoardFrame(benchmark::State& state)
{
    DraughtsFrameBench& bench = draughtsFrameBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_DraughtsBoardFrameFloor(benchmark::State& state)
{
    DraughtsFrameBench& bench = draughtsFrameBench();
    const DraughtsPaintInputs& in = bench.top;
    const DraughtsBoardGeometry& g = in.geometry;
    const auto prepared = [](const auto& draw, double side) {
        QImage image(int(side * kDraughtsRatio), int(side * kDraughtsRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kDraughtsRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    };
    RecordedPictureCache boards{1};
    const QImage wood = prepared(
        [&](QPainter& p) { p.drawPicture(QPointF(0, 0), draughtsBoardPicture(boards, g, in.dark, in.showNames, in.variant)); },
        kDraughtsSide);
    const double r = in.pieceRadius();
    const double half = 1.5 * r; // the piece, its relief and its shadow
    std::map<std::uint8_t, QImage> pieces;
    for (const std::uint8_t code : in.board)
        if (code != 0 && !pieces.contains(code))
            pieces[code] = prepared([&](QPainter& p) { paintDraughtsPiece(p, QPointF(half, half), code, in.dark, r); }, 2 * half);
    // The movable pieces' glow, as the painter makes it.
    const double glowRadius = 1.22 * r;
    const double glowPad = 3 * 0.32 * r;
    const double glowSide = 2 * (glowRadius + glowPad);
    const QImage glow = prepared(
        [&](QPainter& p) {
            GameBlurredOvals ovals;
            QColor tone = QColor::fromRgba(in.primary);
            tone.setAlphaF(0.32f);
            ovals.paint(p, QRectF(glowPad, glowPad, 2 * glowRadius, 2 * glowRadius), 0.32 * r, tone.rgba());
        },
        glowSide);
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        p.drawImage(QPointF(0, 0), wood);
        for (const int q : in.movable)
            if (q != in.selected) p.drawImage(g.centre(q) - QPointF(glowSide / 2, glowSide / 2), glow);
        for (int q = 0; q < int(in.board.size()); ++q) {
            const std::uint8_t code = in.board[std::size_t(q)];
            if (code != 0) p.drawImage(g.centre(q) - QPointF(half, half), pieces[code]);
        }
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

BENCHMARK(BM_DraughtsBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraughtsBoardFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::draughts
