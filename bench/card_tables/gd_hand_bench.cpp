// One frame of the guandan table at 1280 × 800 and pixel ratio 2: a 27-card hand in columns mid-deal, two
// flights and the seats, beside the floor of the same frame's widgets drawn as prepared images by a plain
// painter.
#include "bench_root_scope.h"
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_table.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include "widget_frames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::VirtualClock;

const std::vector<int> kGdHand{24, 25, 26, 78, 80, 28, 29, 82, 32, 36, 40, 44, 48, 0, 1, 54, 4, 8, 9, 12, 13, 16, 20, 52, 53, 30, 33};
constexpr int kGdLevel = 7;

// Moves time in whole steps of 16 ms, the driver's interval, and delivers the pending Qt events
// after each. A span that is not a multiple is rounded up: 350 takes 22 steps and ends at 352 ms.
// Zero or less does nothing.
void settle(VirtualClock& clock, int millis)
{
    for (int t = 0; t < millis; t += 16) {
        clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }
}

struct GdBenchTable {
    VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    GdFlightController flights;
    cards::DdzClock seconds{GameInstant{}};
    std::unique_ptr<GdTableLayout> layout;

    // Hands out pointers to flights and seconds, which are declared before the layout and so
    // outlive it.
    GdTableInputs seats()
    {
        GdTableInputs inputs;
        // The columns are worked out here for the layout and again in the hand builder for the
        // view; both calls need the same hand and level, or the two would disagree on the columns.
        inputs.hand = gdHandColumns(kGdHand, kGdLevel, {});
        inputs.level = kGdLevel;
        inputs.flights = &flights;
        const auto seat = [this](const char* name, QRgb colour, int count, bool horizontal) {
            GdSeatInputs s;
            s.info.label = QString::fromLatin1(name);
            s.clock = &seconds;
            s.teamColor = colour;
            s.count = count;
            s.reported = true;
            s.horizontal = horizontal;
            s.countdown = cards::DdzCountdown{12000, 20000, GameInstant{}};
            s.avatarSize = 54;
            return new GdSeatView(s);
        };
        inputs.partner = seat("Lea", kGdOurGold, 12, true);
        inputs.left = seat("Bot 4", kGdTheirBlue, 4, false);
        inputs.right = seat("Jonas", kGdTheirBlue, 20, false);
        inputs.handBuilder = [](const GdHandLayout& layout, QWidget* parent) -> QWidget* {
            GdHandInputs h;
            h.layout = layout;
            // Joins the columns end to end, so the view gets the cards in column order and not in
            // that of kGdHand.
            for (const auto& column : gdHandColumns(kGdHand, kGdLevel, {})) h.cards.insert(h.cards.end(), column.begin(), column.end());
            h.level = kGdLevel;
            h.dealSerial = 1;
            return new GdHandView(std::move(h), parent);
        };
        return inputs;
    }

    GdBenchTable()
    {
        layout = std::make_unique<GdTableLayout>(seats());
        layout->resize(1280, 800);
        bench::benchRootScope(*layout, clock);
        layout->show();
        QCoreApplication::processEvents();
        // Both flights start at the same clock time, after the table is shown, and run through the
        // same 352 ms.
        flights.launch(53, GdSpot::left, GdSpot::me);
        flights.launch(26, GdSpot::me, GdSpot::partner);
        settle(clock, 350);
    }
};

void BM_GdHandDealFrame(benchmark::State& state)
{
    // Each call builds a fresh table before touching the state, so the 22 settling steps stay out
    // of the timing.
    GdBenchTable table;
    kavo::bench::timeWindowFrames(state, *table.layout);
}
BENCHMARK(BM_GdHandDealFrame)->Unit(benchmark::kMillisecond);

// The plain form of the same frame: each shown widget of the table painted alone into a prepared image.
void BM_GdHandDealFrameFloor(benchmark::State& state)
{
    // Built by the same constructor with the same fixed steps, so floor and frame are compared at
    // the same moment.
    GdBenchTable table;
    kavo::bench::timeWindowFloor(state, *table.layout);
}
BENCHMARK(BM_GdHandDealFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
