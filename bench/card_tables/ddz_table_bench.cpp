// One frame of the doudizhu table at 1280 × 800 and pixel ratio 2 (a 20-card hand mid-deal, three played
// sets and a bomb), beside the floor of the same frame's widgets drawn as prepared images by a plain painter.
#include "bench_root_scope.h"
#include "base/clock.h"
#include "games/cards/cards_face.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/doudizhu/ddz_table.h"
#include "verad/verad_animation_driver.h"

#include "widget_frames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <map>
#include <memory>

namespace {

using namespace kavo;
using namespace kavo::cards;
using namespace kavo::doudizhu;

// Time moves only when the benchmark says so, so the deal and the bomb hold still mid-way.
class HeldClock final : public Clock {
public:
    Timestamp now() const override { return Timestamp{}; }
    std::int64_t monotonicMicros() const override { return monotonic_; }
    // A negative delay counts as zero, but even then the callback waits for the next advance. Ids
    // start at 1.
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override
    {
        timers_.emplace(std::pair(monotonic_ + std::max<std::int64_t>(0, delay.count()), ++lastId_), std::move(fn));
        return lastId_;
    }
    void cancel(TimerId id) override
    {
        // The map is ordered by due time, so an id is searched for through all entries; an unknown
        // or already run one removes nothing.
        std::erase_if(timers_, [id](const auto& item) { return item.first.second == id; });
    }
    // Runs the due timers in order, each with the clock at its own due time. One scheduled during
    // the call runs too if it falls inside the window: a callback repeating every 16 ms from zero
    // runs at 16, 32 and on to 192 in an advance of 200, twelve times.
    void advance(std::chrono::milliseconds by)
    {
        const std::int64_t end = monotonic_ + std::chrono::microseconds(by).count();
        while (!timers_.empty() && timers_.begin()->first.first <= end) {
            auto it = timers_.begin();
            monotonic_ = it->first.first;
            // Moved out and erased before the call, because the callback may itself schedule or
            // cancel timers and so change the map.
            std::function<void()> fn = std::move(it->second);
            timers_.erase(it);
            fn();
            QCoreApplication::processEvents();
        }
        monotonic_ = end;
    }

private:
    std::int64_t monotonic_ = 0;
    TimerId lastId_ = 0;
    // The id keeps timers with the same due time apart, in the order they were scheduled.
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

const std::vector<int> kHand{53, 52, 5, 4, 1, 49, 48, 46, 44, 41, 38, 37, 36, 33, 29, 26, 22, 21, 17, 12};
const std::vector<std::vector<int>> kSets{{40, 41, 42, 43}, {16, 20, 24, 28, 32}, {9, 10, 11}};

struct Table {
    // Members are destroyed last to first, so the layout goes before the effects and the clock it
    // was set up with.
    HeldClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    DdzFxController fx;
    std::unique_ptr<DdzTableLayout> layout;

    Table()
    {
        DdzTableInputs inputs;
        inputs.handCount = int(kHand.size());
        inputs.centerInfo = new DdzCenterInfo({{17, 46, 53}, true, QStringLiteral("Base 1"), QStringLiteral("×6"), {}, 34});
        const auto set = [](int index) {
            // The index is captured by value, as the builder is called after this lambda has
            // returned.
            return [index](const DdzTrickArea& area, QWidget* parent) -> QWidget* {
                const DdzTrickArea::Fit fit = area.fit(int(kSets[std::size_t(index)].size()), 50);
                return new DdzPlayedCards(kSets[std::size_t(index)], fit.cardWidth, QStringLiteral("Bomb"), area.alignment, fit.perRow, parent);
            };
        };
        inputs.leftTrick = set(0);
        inputs.middleTrick = set(1);
        inputs.rightTrick = set(2);
        inputs.hand = [](const DdzHandLayout& layout, QWidget* parent) -> QWidget* {
            DdzHandInputs h;
            h.cards = kHand;
            h.layout = layout;
            h.dealSerial = 1;
            return new DdzHandView(std::move(h), parent);
        };
        inputs.effects = &fx;
        layout = std::make_unique<DdzTableLayout>(inputs);
        layout->resize(1280, 800);
        bench::benchRootScope(*layout, clock);
        layout->show();
        QCoreApplication::processEvents();
        clock.advance(std::chrono::milliseconds(200));
        // Fired 200 ms after the show, with 200 ms still to come, so the timed frame stands at 400
        // ms for the hand and 200 ms for the bomb.
        fx.fire(DdzFx::bomb, QStringLiteral("Bomb"));
        clock.advance(std::chrono::milliseconds(200));
    }
};

void BM_DdzTableFrame(benchmark::State& state)
{
    Table table;
    kavo::bench::timeWindowFrames(state, *table.layout);
}
BENCHMARK(BM_DdzTableFrame)->Unit(benchmark::kMillisecond);

// The plain form of the same frame: each shown widget of the table painted alone into a prepared image.
void BM_DdzTableFrameFloor(benchmark::State& state)
{
    // The same constructor brings this table to the same held moment, before the state is touched,
    // so building it is not timed.
    Table table;
    kavo::bench::timeWindowFloor(state, *table.layout);
}
BENCHMARK(BM_DdzTableFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
