// One frame of the ludo board's moving layers (the turn glow and the pieces of a four-player board at
// 720 × 720, ratio 2, with a flight, its trail and a knock-back in progress, the board from its raster)
// beside the floor of the same picture drawn from a cached board image, the turn glow as a prepared image and
// sixteen prepared token images with their shadows.
#include "base/clock.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_pieces_painter.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_state.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using namespace kavo;
using namespace kavo::ludo;

constexpr double kLudoSide = 720;
constexpr double kLudoRatio = 2;

const QStringList& flightNames()
{
    static const QStringList names{QStringLiteral("red"), QStringLiteral("yellow"), QStringLiteral("blue"), QStringLiteral("green")};
    return names;
}

LudoSpot spotAt(int colour, int piece, int progress)
{
    return LudoSpot::of(ludoPos(colour, piece, progress));
}

QImage ludoCanvas()
{
    QImage image(int(kLudoSide * kLudoRatio), int(kLudoSide * kLudoRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kLudoRatio);
    return image;
}

// Sixteen pieces, one of them flying from its flight square and shooting a piece in the lane it crosses,
// 600 plan milliseconds in: the flight, its trail and the knock-back all under way.
std::unique_ptr<LudoScene> flightScene()
{
    auto scene = std::make_unique<LudoScene>();
    std::vector<LudoPieceView> pieces;
    for (int seat = 0; seat < 4; ++seat)
        for (int piece = 0; piece < 4; ++piece) pieces.push_back({seat, piece, spotAt(seat, piece, piece == 0 ? 5 + 9 * seat : -1)});
    pieces[0].spot = spotAt(0, 0, 19);
    pieces[9].spot = spotAt(2, 1, 53);
    scene->snap(pieces);
    LudoMoveEvent move;
    move.piece = 0;
    move.from = spotAt(0, 0, 19);
    move.path = {{spotAt(0, 0, 31), "fly"}};
    move.to = move.path.back().to;
    move.captured = {{2, 1, spotAt(2, 1, 53), "shot"}};
    scene->enqueue(LudoViewEvent{1, 0, move});
    scene->tick(1);
    scene->tick(600 / LudoScene::kBaseSpeed);
    return scene;
}

void BM_LudoFlightFrame(benchmark::State& state)
{
    const std::unique_ptr<LudoScene> scene = flightScene();
    BoardRaster raster(systemClock());
    GameBlurredOvals shadows;
    LudoGlowImages glow;
    LudoTokenImages tokens;
    QImage image = ludoCanvas();
    const LudoBoardPainter board("flight", flightNames(), {0, 1, 2, 3}, LudoBoardTheme{}, 3, false, &raster, kLudoRatio);
    const std::vector<int> seats{0, 1, 2, 3};
    const auto frame = [&] {
        QPainter p(&image);
        board.paint(p, QSizeF(kLudoSide, kLudoSide));
        LudoPiecesInputs glowInputs;
        glowInputs.glowImages = &glow;
        LudoPiecesPainter(LudoPiecesLayer::turnGlow, *scene, 3, flightNames(), seats, LudoBoardTheme{}, nullptr, 0, glowInputs, &shadows)
            .paint(p, QSizeF(kLudoSide, kLudoSide));
        LudoPiecesInputs pieceInputs;
        pieceInputs.tokenImages = &tokens;
        LudoPiecesPainter(LudoPiecesLayer::pieces, *scene, 3, flightNames(), seats, LudoBoardTheme{}, nullptr, 0, pieceInputs, &shadows)
            .paint(p, QSizeF(kLudoSide, kLudoSide));
    };
    // The first frame rasterises the board and makes the glow's and shadows' images; later ones reuse them.
    frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (scene->sprites().size() != 2 || scene->effects().empty()) state.SkipWithError("the flight is not under way");
}
BENCHMARK(BM_LudoFlightFrame)->Unit(benchmark::kMicrosecond);

// The plain form of the same frame: the board as one image, the turn glow as one image cropped to what it
// covers, and sixteen prepared token images with their shadows, drawn by a plain painter.
void BM_LudoFlightFrameFloor(benchmark::State& state)
{
    QImage boardImage = ludoCanvas();
    boardImage.fill(Qt::transparent);
    {
        QPainter p(&boardImage);
        LudoBoardPainter("flight", flightNames(), {0, 1, 2, 3}, LudoBoardTheme{}, 3).paint(p, QSizeF(kLudoSide, kLudoSide));
    }
    const std::unique_ptr<LudoScene> scene = flightScene();
    GameBlurredOvals shadows;
    QImage glowLayer = ludoCanvas();
    glowLayer.fill(Qt::transparent);
    {
        QPainter p(&glowLayer);
        LudoPiecesInputs glowInputs;
        LudoPiecesPainter(LudoPiecesLayer::turnGlow, *scene, 3, flightNames(), {0, 1, 2, 3}, LudoBoardTheme{}, nullptr, 0,
                          glowInputs, &shadows)
            .paint(p, QSizeF(kLudoSide, kLudoSide));
    }
    QRect covered;
    for (int y = 0; y < glowLayer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(glowLayer.constScanLine(y));
        for (int x = 0; x < glowLayer.width(); ++x)
            if (qAlpha(row[x]) != 0) covered |= QRect(x, y, 1, 1);
    }
    QImage glow = glowLayer.copy(covered);
    glow.setDevicePixelRatio(kLudoRatio);
    const QPointF glowAt = QPointF(covered.topLeft()) / kLudoRatio;
    const double cell = kLudoSide / 15;
    QImage token(int(cell * 2.2 * kLudoRatio), int(cell * 2.2 * kLudoRatio), QImage::Format_ARGB32_Premultiplied);
    token.setDevicePixelRatio(kLudoRatio);
    token.fill(Qt::transparent);
    {
        QPainter p(&token);
        paintLudoPlane(p, QPointF(1.1 * cell, 1.1 * cell), ludoHue(QStringLiteral("red")), false, cell, 0, {}, &shadows);
    }
    QImage image = ludoCanvas();
    for (auto _ : state) {
        QPainter p(&image);
        p.drawImage(QPointF(0, 0), boardImage);
        p.drawImage(glowAt, glow);
        for (int i = 0; i < 16; ++i) p.drawImage(QPointF((i % 4) * 3.3 * cell + cell, (i / 4) * 3.3 * cell + cell), token);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LudoFlightFrameFloor)->Unit(benchmark::kMicrosecond);

} // namespace
