// One frame of a landscape riichi table at 1280 × 800 and pixel ratio 2 (four rivers of 18 tiles, three
// concealed hands with calls, the own 14 tiles and the centre panel, every face from the picture cache),
// beside the floor of the same tiles drawn as prepared images with a plain painter; and one frame of the same
// table with a win by ron at a third of its run (its rays, stamp and flash over the table), beside the floor of
// the same frame's widgets drawn as prepared images by a plain painter; and the same win while its stamp
// lands (a thirtieth of its run: the stamp shrinking at half again its size, the flash near its brightest),
// beside its own floor.
#include "bench_root_scope.h"
#include "games/riichi/riichi_center_panel.h"
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_fx.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include "widget_frames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace kavo;
using namespace kavo::riichi;
using kavo::test::VirtualClock;

std::vector<RiichiRiverTile> riichiBenchRiver(int seat)
{
    std::vector<RiichiRiverTile> river;
    const char* suits = "mpsz";
    for (int i = 0; i < 18; ++i) {
        RiichiRiverTile tile;
        const char suit = suits[(i + seat) % 4];
        tile.tile = std::string(1, suit) + std::to_string(suit == 'z' ? i % 7 + 1 : i % 9 + 1);
        tile.sideways = i == 4 + seat;
        river.push_back(tile);
    }
    return river;
}

// The table at rest, or with a win by ron fired once the entrances have played and run that long.
enum class RiichiBenchMoment { rest, ronLanding, ronLanded };

struct RiichiBenchTable {
    VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    RiichiTicker ticker{Timestamp::fromMillis(0)};
    RiichiTilePainter tiles;
    RiichiEntrances entrances;
    RiichiFxController fx;
    std::unique_ptr<RiichiTableLayout> table;

    explicit RiichiBenchTable(RiichiBenchMoment moment = RiichiBenchMoment::rest)
    {
        const bool ron = moment != RiichiBenchMoment::rest;
        RiichiTableParts parts;
        for (int p = 0; p < 4; ++p) {
            parts.rivers[std::size_t(p)] = riichiBenchRiver(p);
            parts.handCounts[std::size_t(p)] = 10;
            if (p > 0) parts.melds[std::size_t(p)] = {{"pon", {"z5", "z5", "z5"}, std::int64_t(p % 3)}};
        }
        parts.kit = {&tiles, &entrances};
        parts.keyPrefix = QStringLiteral("bench.1");
        parts.buildCenter = [this](double side, double gap) -> QWidget* {
            RiichiCenterConfig config;
            config.size = side;
            config.gap = gap;
            config.handName = QStringLiteral("East 1");
            config.wallLeft = 50;
            config.doraIndicators = {QStringLiteral("m3"), QStringLiteral("p0")};
            config.seats = {{0, 25000, true, false, true}, {1, 25000, false, false, false}, {2, 25000, false, true, false},
                            {3, 25000, false, false, false}};
            return new RiichiCenterPanel(config, ticker, nullptr, &tiles);
        };
        parts.buildHand = [this](double w) -> QWidget* {
            RiichiHandConfig config;
            for (const char* code : {"m1", "m2", "m3", "p4", "p5", "p6", "s7", "s8", "s9", "z1", "z1", "z2", "z2"})
                config.heldTiles << QString::fromLatin1(code);
            config.drawnTile = QStringLiteral("z2");
            config.tileWidth = w;
            config.deal = 1;
            return new RiichiHandView(clock, std::move(config), nullptr, &tiles);
        };
        if (ron) parts.fx = new RiichiFxLayer(&fx);
        table = std::make_unique<RiichiTableLayout>(std::move(parts), false);
        table->resize(1280, 800);
        bench::benchRootScope(*table, clock);
        table->show();
        QCoreApplication::processEvents();
        // The entrances have played: a frame at rest. Before a landing the table has settled as long as it
        // has by the landed frame, so that its kept images are drawn in both.
        const int rest = moment == RiichiBenchMoment::ronLanding ? 600 + 470 - 48 : 600;
        for (int t = 0; t < rest; t += 16) {
            clock.advance(std::chrono::milliseconds(16));
            QCoreApplication::processEvents();
        }
        if (!ron) return;
        fx.fire(RiichiFx::ron, QStringLiteral("Ron"), 1);
        // Landing: three frames in. Landed: a third of its run, the rays are out and the stamp has landed.
        const int run = moment == RiichiBenchMoment::ronLanding ? 48 : 470;
        for (int t = 0; t < run; t += 16) {
            clock.advance(std::chrono::milliseconds(16));
            QCoreApplication::processEvents();
        }
    }
};

void BM_RiichiTableFrame(benchmark::State& state)
{
    RiichiBenchTable bench;
    kavo::bench::timeWindowFrames(state, *bench.table);
}
BENCHMARK(BM_RiichiTableFrame)->Unit(benchmark::kMillisecond);

// The same tiles, each a prepared image at ratio 2, drawn where the table puts them over a prepared felt.
void BM_RiichiTableFrameFloor(benchmark::State& state)
{
    RiichiBenchTable bench;
    const RiichiTableLayout& table = *bench.table;
    QImage felt(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    felt.setDevicePixelRatio(2);
    {
        QPainter painter(&felt);
        RiichiFeltPainter{false, table.arrangement().board}.paint(painter, QRectF(0, 0, 1280, 800));
    }
    RiichiTilePainter preparer;
    const auto prepared = [&preparer](const RiichiTileLook& look) {
        const QSizeF size = riichiTileSize(look.width, look.sideways);
        QImage image((size * 2 + QSizeF(8, 8)).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(2, 2);
        preparer.paintLook(painter, look, false, RiichiTileFont{});
        return image;
    };
    struct Placed {
        QTransform at;
        QImage image;
    };
    std::vector<Placed> placed;
    const auto collect = [&](const RiichiPlacedView* view) {
        if (view == nullptr) return;
        const QTransform origin = view->frame() * QTransform::fromTranslate(view->x(), view->y());
        for (const RiichiPlacedTile& tile : view->placed())
            placed.push_back({QTransform::fromTranslate(tile.at.x() - 2, tile.at.y() - 2) * origin, prepared(tile.look)});
    };
    for (int p = 0; p < 4; ++p) {
        collect(table.river(p));
        collect(table.opponentHand(p));
    }
    const auto* hand = static_cast<const RiichiHandView*>(table.handView());
    const QPoint handAt = hand->mapTo(&table, QPoint(0, 0));
    for (int i = 0; i < int(hand->entries().size()); ++i) {
        RiichiTileLook look;
        look.tile = hand->entries()[std::size_t(i)].code;
        look.width = hand->config().tileWidth;
        const QPointF at = hand->tileRect(i).topLeft() + QPointF(handAt);
        placed.push_back({QTransform::fromTranslate(at.x() - 2, at.y() - 2), prepared(look)});
    }
    QImage frame(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), felt);
        for (const Placed& tile : placed) {
            painter.setTransform(tile.at);
            painter.drawImage(QPointF(0, 0), tile.image);
        }
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["tiles"] = double(placed.size());
}
BENCHMARK(BM_RiichiTableFrameFloor)->Unit(benchmark::kMillisecond);

// A frame of the win at the moment, as the screen paints it, and its plain form: each shown widget of the
// table painted alone into a prepared image.
void ronFrame(benchmark::State& state, RiichiBenchMoment moment)
{
    RiichiBenchTable bench(moment);
    kavo::bench::timeWindowFrames(state, *bench.table);
    state.counters["effects"] = double(bench.fx.items().size());
}

void ronFrameFloor(benchmark::State& state, RiichiBenchMoment moment)
{
    RiichiBenchTable bench(moment);
    kavo::bench::timeWindowFloor(state, *bench.table);
}

void BM_RiichiRonFrame(benchmark::State& state) { ronFrame(state, RiichiBenchMoment::ronLanded); }
BENCHMARK(BM_RiichiRonFrame)->Unit(benchmark::kMillisecond);
void BM_RiichiRonFrameFloor(benchmark::State& state) { ronFrameFloor(state, RiichiBenchMoment::ronLanded); }
BENCHMARK(BM_RiichiRonFrameFloor)->Unit(benchmark::kMillisecond);
void BM_RiichiRonLandingFrame(benchmark::State& state) { ronFrame(state, RiichiBenchMoment::ronLanding); }
BENCHMARK(BM_RiichiRonLandingFrame)->Unit(benchmark::kMillisecond);
void BM_RiichiRonLandingFrameFloor(benchmark::State& state) { ronFrameFloor(state, RiichiBenchMoment::ronLanding); }
BENCHMARK(BM_RiichiRonLandingFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
