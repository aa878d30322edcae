// One frame of the 10 × 10 draughts board at 2x in a 640-point square, as the view shows it: its still
// layer (the wood from the warm raster and the last move) under its top layer (the movable pieces' glows,
// the 40 pieces, the selected piece's targets with their hints); beside the floor of the same pieces drawn
// as prepared images by a plain painter (the wood, a prepared glow under each movable piece, then a
// prepared piece at each piece's place), in the same run. And one frame of a capture's animation as the view
// shows it: the kept still layer (the wood and the pieces that stay, one image while the move runs) under the
// live top layer (the travelling piece lifted half way through its hops, the captured pieces fading with their
// rings); beside its floor: the same still image, then the captured pieces, their rings and the traveller as
// prepared images at their opacity by a plain painter.
#include <benchmark/benchmark.h>

#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_board_wood.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_position.h"
#include "games/shell/board_circle.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

// A capture of two pieces or more, half way through its animation.
struct DraughtsMoveBench {
    test::VirtualClock clock;
    BoardRaster raster{clock};
    DraughtsBoardCaches caches;
    DraughtsPaintInputs still;
    DraughtsPaintInputs top;
    QImage stillImage;
    QImage canvas{int(kDraughtsSide * kDraughtsRatio), int(kDraughtsSide * kDraughtsRatio), QImage::Format_ARGB32_Premultiplied};

    DraughtsMoveBench()
    {
        canvas.setDevicePixelRatio(kDraughtsRatio);
        // The first moves of the list, played until the side to move has a capture of two or more.
        DraughtsPosition position(DraughtsVariant::international);
        std::optional<DraughtsMove> capture;
        for (int ply = 0; ply < 200 && !capture; ++ply) {
            const std::vector<DraughtsMove> legal = position.legalMoves();
            if (legal.empty()) break;
            for (const DraughtsMove& m : legal)
                if (m.captured.size() >= 2) capture = m;
            if (!capture) position.play(legal[std::size_t(ply * 7 % int(legal.size()))]);
        }
        if (!capture) throw std::runtime_error("no double capture reached");
        auto animation = std::make_shared<DraughtsAnimation>();
        animation->id = 1;
        animation->before = position.board();
        animation->move = *capture;
        position.play(*capture);
        DraughtsPaintInputs in;
        in.raster = &raster;
        in.pixelRatio = kDraughtsRatio;
        in.geometry = DraughtsBoardGeometry::of(kDraughtsSide, position.size(), false);
        in.variant = DraughtsVariant::international;
        in.board = position.board();
        in.lastMove = *capture;
        in.animation = animation;
        in.progress = 0.5;
        still = in;
        still.layer = DraughtsLayer::still;
        top = in;
        top.layer = DraughtsLayer::top;
        // The still layer as the view keeps it while the move runs.
        stillImage = QImage(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        stillImage.setDevicePixelRatio(kDraughtsRatio);
        stillImage.fill(Qt::transparent);
        QPainter p(&stillImage);
        paintDraughtsLayer(p, still, caches);
        p.end();
        frame(); // warm
    }

    void frame()
    {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.drawImage(QPointF(0, 0), stillImage);
        paintDraughtsLayer(p, top, caches);
    }
};

DraughtsMoveBench& draughtsMoveBench()
{
    // One prepared move for both benchmarks of the run.
    static DraughtsMoveBench bench;
    return bench;
}

void BM_DraughtsCaptureFrame(benchmark::State& state)
{
    DraughtsMoveBench& bench = draughtsMoveBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
    state.counters["captured"] = double(bench.top.animation->move.captured.size());
}

void BM_DraughtsCaptureFrameFloor(benchmark::State& state)
{
    DraughtsMoveBench& bench = draughtsMoveBench();
    const DraughtsPaintInputs& in = bench.top;
    const DraughtsAnimationFrame at = draughtsAnimationFrame(*in.animation, in.variant, in.geometry, in.progress);
    const double r = in.pieceRadius();
    const double half = 1.8 * r; // the piece lifted, its relief and its shadow
    const auto prepared = [&](const auto& draw) {
        QImage image(int(2 * half * kDraughtsRatio), int(2 * half * kDraughtsRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kDraughtsRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        return image;
    };
    struct Placed {
        QPointF at;
        double opacity;
        QImage image;
    };
    std::vector<Placed> placed;
    for (const DraughtsAnimatedPiece& piece : at.captured) {
        DraughtsPieceLook look = piece.look;
        look.alpha = 1;
        placed.push_back({piece.centre - QPointF(half, half), piece.look.alpha,
                          prepared([&](QPainter& p) { paintDraughtsPiece(p, QPointF(half, half), piece.code, in.dark, r, look); })});
    }
    const auto ring = [&](const DraughtsAnimatedRing& ring, QRgb colour) {
        if (ring.opacity <= 0 || ring.width <= 0) return;
        placed.push_back({ring.centre - QPointF(half, half), ring.opacity, prepared([&](QPainter& p) {
                              strokeBoardCircle(p, QPointF(half, half), ring.radius, ring.width, QColor::fromRgba(colour));
                          })});
    };
    for (const DraughtsAnimatedRing& fading : at.fading) ring(fading, kDraughtsPaleGold);
    if (at.burst) ring(*at.burst, kDraughtsGold);
    const DraughtsAnimatedPiece& traveller = at.traveller;
    DraughtsPieceLook look = traveller.look;
    look.alpha = 1;
    placed.push_back({traveller.centre - QPointF(half, half), traveller.look.alpha,
                      prepared([&](QPainter& p) { paintDraughtsPiece(p, QPointF(half, half), traveller.code, in.dark, r, look); })});
    for (auto _ : state) {
        bench.canvas.fill(Qt::transparent);
        QPainter p(&bench.canvas);
        p.drawImage(QPointF(0, 0), bench.stillImage);
        for (const Placed& piece : placed) {
            p.setOpacity(piece.opacity);
            p.drawImage(piece.at, piece.image);
        }
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
    state.counters["pieces"] = double(placed.size());
}

BENCHMARK(BM_DraughtsBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraughtsBoardFrameFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraughtsCaptureFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraughtsCaptureFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::draughts
