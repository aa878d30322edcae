// One frame of the go board's live layers at 2x: a full 19 × 19 board (every point a stone) with an
// ownership estimate on every point, a last-move ring, a dead stone, a hint and a flash, over the wood
// blitted from the warm raster, beside the floor of the same pieces drawn as prepared images by a plain
// painter (the wood, a prepared square at each point the estimate gives to the other side, then a prepared
// stone at each stone's place), in the same run; and the first frame after a resize, when nothing is kept yet
// at the new size.
#include <benchmark/benchmark.h>

#include "games/go/go_board_painter.h"
#include "games/go/go_position.h"
#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace kavo;
using namespace kavo::go;

constexpr double kGoSide = 600;
constexpr double kGoRatio = 2;
constexpr int kGoLines = 19;
constexpr int kGoPoints = kGoLines * kGoLines;

struct GoFrameBench {
    QImage canvas{int(kGoSide * kGoRatio), int(kGoSide * kGoRatio), QImage::Format_ARGB32_Premultiplied};
    BoardRaster raster;
    RecordedPictureCache woods{kGoWoodPictures};
    GoStoneImages stones;
    GoTerritoryImages territories;
    GoWoodTextures textures;
    GoBasePaint base;
    GoFxPaint effects;

    GoFrameBench()
    {
        canvas.setDevicePixelRatio(kGoRatio);
        base.raster = &raster;
        base.woods = &woods;
        base.stoneImages = &stones;
        base.territoryImages = &territories;
        base.textures = &textures;
        base.pixelRatio = kGoRatio;
        base.n = kGoLines;
        base.stones.resize(kGoPoints);
        auto ownership = std::make_shared<std::vector<double>>(kGoPoints);
        for (int p = 0; p < kGoPoints; ++p) {
            base.stones[p] = std::uint8_t((p + p / kGoLines) % 2 == 0 ? kGoBlack : kGoWhite);
            (*ownership)[p] = double((p * 37) % 200 - 100) / 100;
        }
        base.ownership = ownership;
        base.lastMove = 180;
        base.dead = {60, 61};
        effects.raster = &raster;
        effects.pixelRatio = kGoRatio;
        effects.n = kGoLines;
        effects.stones = base.stones;
        effects.hint = 100;
        effects.pulseValue = 0.5;
        effects.flash = 200;
        effects.flashRunning = true;
        effects.flashValue = 0.4;
        frame(); // warm: the wood is rasterised and the stone images made before timing
    }

    void wood()
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        raster.paint(
            p, [this](QPainter& art) { paintGoWood(art, base, QSizeF(kGoSide, kGoSide)); }, base.woodKey(), QStringLiteral("wood"),
            QSizeF(kGoSide, kGoSide), kGoRatio);
    }

    void frame()
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintGoBase(p, base, kGoSide);
        paintGoEffects(p, effects, kGoSide);
    }
};

GoFrameBench& goFrameBench()
{
    // One prepared board for both benchmarks of the run.
    static GoFrameBench bench;
    return bench;
}

void BM_GoBoardFrame19(benchmark::State& state)
{
    GoFrameBench& bench = goFrameBench();
    for (auto _ : state) bench.frame();
}

void BM_GoBoardFrame19Floor(benchmark::State& state)
{
    GoFrameBench& bench = goFrameBench();
    const GoGeometry g = GoGeometry::of(kGoSide, kGoLines, true);
    const double r = kGoStoneRadius * g.cell;
    const double reach = 1.1 * r; // the stone and its shadow lie within -1.1 r .. 1.7 r of the centre
    QImage stones[2];
    for (int stone = kGoBlack; stone <= kGoWhite; ++stone) {
        QImage& image = stones[stone - kGoBlack];
        image = QImage((QSizeF(2.8 * r, 2.8 * r) * kGoRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kGoRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintGoStone(p, QPointF(reach, reach), stone, 0, r);
    }
    // The estimate's squares, where the owner is not the stone on the point: one prepared image per owner and
    // strength step, as the frame shows them.
    const double cell = g.cell;
    const double squareReach = 0.17 * cell + std::max(0.3, 0.015 * cell) + 1 / kGoRatio;
    std::map<std::pair<int, int>, QImage> squares;
    std::vector<std::tuple<QPointF, const QImage*>> owned;
    for (int point = 0; point < kGoPoints; ++point) {
        const double v = (*bench.base.ownership)[point];
        if (std::abs(v) < 0.2) continue;
        const int owner = v > 0 ? kGoBlack : kGoWhite;
        if (bench.base.stones[point] == owner) continue;
        const int step = int(std::lround(std::clamp((std::abs(v) - 0.2) / 0.8, 0.0, 1.0) * GoTerritoryImages::kStrengthSteps));
        QImage& square = squares[{owner, step}];
        if (square.isNull()) {
            square = QImage((QSizeF(2 * squareReach, 2 * squareReach) * kGoRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
            square.setDevicePixelRatio(kGoRatio);
            square.fill(Qt::transparent);
            QPainter p(&square);
            p.setRenderHint(QPainter::Antialiasing);
            paintGoTerritory(p, QPointF(squareReach, squareReach), owner, cell, double(step) / GoTerritoryImages::kStrengthSteps);
        }
        const QPointF corner = (g.point(point) - QPointF(squareReach, squareReach)) * kGoRatio;
        owned.emplace_back(QPointF(std::round(corner.x()), std::round(corner.y())) / kGoRatio, &square);
    }
    for (auto _ : state) {
        bench.wood();
        QPainter p(&bench.canvas);
        for (const auto& [at, square] : owned) p.drawImage(at, *square);
        for (int point = 0; point < kGoPoints; ++point) {
            const int stone = bench.base.stones[point];
            if (stone == 0) continue;
            const QPointF corner = (g.point(point) - QPointF(reach, reach)) * kGoRatio;
            p.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())) / kGoRatio, stones[stone - kGoBlack]);
        }
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

// The first frame after a resize: every iteration a side not drawn before, so the wood is rasterised and the
// stone images made anew at that size (its texture images, kept per look and 512 device pixels, stay: made
// before timing); the clock moves a second between frames, as a settled resize would.
void BM_GoBoardFirstFrame19(benchmark::State& state)
{
    const GoFrameBench& warm = goFrameBench();
    test::VirtualClock clock;
    BoardRaster raster{clock};
    RecordedPictureCache woods{kGoWoodPictures};
    GoStoneImages stones;
    GoTerritoryImages territories;
    GoBasePaint base = warm.base;
    base.raster = &raster;
    base.woods = &woods;
    base.stoneImages = &stones;
    base.territoryImages = &territories;
    GoWoodTextures textures;
    base.textures = &textures;
    {
        // The texture images are kept per look and 512 device pixels across resizes: both steps the sides
        // below reach are made before timing.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(kGoRatio);
        QPainter p(&scratch);
        for (const double side : {kGoSide, kGoSide - 0.5 * 399}) textures.paint(p, QSizeF(side, side), base.dark);
    }
    GoFxPaint effects = warm.effects;
    effects.raster = &raster;
    QImage canvas(int(kGoSide * kGoRatio), int(kGoSide * kGoRatio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kGoRatio);
    int frames = 0;
    for (auto _ : state) {
        const double side = kGoSide - 0.5 * (++frames % 400);
        clock.advance(std::chrono::seconds(1));
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintGoBase(p, base, side);
        paintGoEffects(p, effects, side);
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_GoBoardFirstFrame19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoBoardFrame19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoBoardFrame19Floor)->Unit(benchmark::kMillisecond);
