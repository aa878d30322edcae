// One frame of the guandan joker-bomb effect over the table at 1280 × 800 and pixel ratio 2 (a 27-card
// hand in columns, the effect at a third of its run), beside the floor of the same frame's widgets drawn as
// prepared images by a plain painter.
#include "bench_root_scope.h"
#include "games/guandan/gd_fx.h"
#include "games/guandan/gd_fx_layer.h"
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_table.h"
#include "games/guandan/gd_table_controls.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include "widget_frames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

using namespace kavo;
using namespace kavo::guandan;

const std::vector<int> kGdFxBenchHand{24, 25, 26, 78, 80, 28, 29, 82, 32, 36, 40, 44, 48, 0, 1, 54, 4, 8, 9, 12, 13, 16, 20, 52, 53, 30, 33};
constexpr int kGdFxBenchLevel = 7;

struct GdFxBenchTable {
    kavo::test::VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    GdFxController fx;
    std::unique_ptr<GdTableLayout> layout;

    GdFxBenchTable()
    {
        GdTableInputs inputs;
        inputs.hand = gdHandColumns(kGdFxBenchHand, kGdFxBenchLevel, {});
        inputs.level = kGdFxBenchLevel;
        inputs.handBuilder = [](const GdHandLayout& layout, QWidget* parent) -> QWidget* {
            GdHandInputs h;
            h.layout = layout;
            for (const auto& column : gdHandColumns(kGdFxBenchHand, kGdFxBenchLevel, {})) h.cards.insert(h.cards.end(), column.begin(), column.end());
            h.level = kGdFxBenchLevel;
            return new GdHandView(std::move(h), parent);
        };
        inputs.fx = new GdFxLayer(&fx);
        inputs.shake = fx.shake();
        layout = std::make_unique<GdTableLayout>(std::move(inputs));
        layout->resize(1280, 800);
        bench::benchRootScope(*layout, clock);
        layout->show();
        QCoreApplication::processEvents();
        fx.fire(GdFx::jokerBomb, QStringLiteral("Four jokers"));
        // A third of the run: the stars are still flying in and the rocket has started.
        for (int t = 0; t < 450; t += 16) {
            clock.advance(std::chrono::milliseconds(16));
            QCoreApplication::processEvents();
        }
    }
};

void BM_GdFxJokerBombFrame(benchmark::State& state)
{
    GdFxBenchTable table;
    kavo::bench::timeWindowFrames(state, *table.layout);
    state.counters["effects"] = double(table.fx.items().size());
}
BENCHMARK(BM_GdFxJokerBombFrame)->Unit(benchmark::kMillisecond);

// The plain form of the same frame: each shown widget of the table painted alone into a prepared image.
void BM_GdFxJokerBombFloor(benchmark::State& state)
{
    GdFxBenchTable table;
    kavo::bench::timeWindowFloor(state, *table.layout);
}
BENCHMARK(BM_GdFxJokerBombFloor)->Unit(benchmark::kMillisecond);

} // namespace
