// One frame of the paodekuai table at 1280 × 800 and pixel ratio 2 (a 16-card hand, three played slots
// with their entrances running, the card tracker and a bomb), beside the floor of the same frame's widgets
// drawn as prepared images by a plain painter.
#include "bench_root_scope.h"
#include "games/cards/cards_face.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/paodekuai_rules.h"
#include "games/paodekuai/pdk_table.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include "widget_frames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace kavo;
using namespace kavo::cards;
using namespace kavo::paodekuai;
using kavo::test::VirtualClock;

const std::vector<int> kPdkBenchHand{3, 4, 8, 15, 16, 32, 34, 35, 37, 38, 40, 45, 46, 47, 48, 51};

// Three plays of four, five and two cards, from the cards the hand does not hold.
std::vector<std::vector<int>> pdkBenchPlays()
{
    std::vector<int> rest;
    std::ranges::copy_if(pdkDeck(), std::back_inserter(rest), [](int id) { return std::ranges::find(kPdkBenchHand, id) == kPdkBenchHand.end(); });
    return {{rest.begin(), rest.begin() + 4}, {rest.begin() + 4, rest.begin() + 9}, {rest.begin() + 9, rest.begin() + 11}};
}

void pdkBenchSettle(VirtualClock& clock, int millis)
{
    for (int t = 0; t < millis; t += 16) {
        clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }
}

struct PdkBenchTable {
    VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    DdzFxController fx;
    std::vector<std::vector<int>> plays = pdkBenchPlays();
    std::unique_ptr<PdkTableLayout> layout;

    PdkTrickBuilder slot(std::size_t index)
    {
        return [this, index](const DdzTrickArea& area, QWidget* parent) -> QWidget* {
            const DdzTrickArea::Fit fit = area.fit(int(plays[index].size()), 50);
            auto* cards = new DdzPlayedCards(plays[index], fit.cardWidth, QStringLiteral("Bomb"), area.alignment, fit.perRow);
            return new DdzEnter(QStringLiteral("slot-%1").arg(index), QPointF(0, 40), cards, parent);
        };
    }

    PdkBenchTable()
    {
        PdkTableInputs inputs;
        inputs.handCount = int(kPdkBenchHand.size());
        inputs.centerInfo = new PdkCenterInfo(QStringLiteral("♠3 opens"), 1, QStringLiteral("Bombs 1"));
        std::map<int, int> unseen;
        for (int rank = 3; rank <= 15; ++rank) unseen[rank] = rank % 4;
        inputs.tracker = new PdkTracker(unseen, QStringLiteral("Cards out"));
        inputs.leftTrick = slot(0);
        inputs.middleTrick = slot(1);
        inputs.rightTrick = slot(2);
        inputs.hand = [](const DdzHandLayout& layout, QWidget* parent) -> QWidget* {
            DdzHandInputs h;
            h.cards = kPdkBenchHand;
            h.layout = layout;
            return new DdzHandView(std::move(h), parent);
        };
        inputs.effects = &fx;
        layout = std::make_unique<PdkTableLayout>(inputs);
        layout->resize(1280, 800);
        bench::benchRootScope(*layout, clock);
        layout->show();
        QCoreApplication::processEvents();
        fx.fire(DdzFx::bomb, QStringLiteral("Bomb"));
        // Mid-way: the entrances and the bomb are still running.
        pdkBenchSettle(clock, 100);
    }
};

void BM_PdkTableFrame(benchmark::State& state)
{
    PdkBenchTable table;
    kavo::bench::timeWindowFrames(state, *table.layout);
}
BENCHMARK(BM_PdkTableFrame)->Unit(benchmark::kMillisecond);

// The plain form of the same frame: each shown widget of the table painted alone into a prepared image.
void BM_PdkTableFrameFloor(benchmark::State& state)
{
    PdkBenchTable table;
    kavo::bench::timeWindowFloor(state, *table.layout);
}
BENCHMARK(BM_PdkTableFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
