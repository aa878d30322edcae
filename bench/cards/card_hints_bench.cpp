// The hints of the worst legal hand beside those of a normal dealt hand, per card game, in the same run: the
// worst may cost at most ten times the normal. Doudizhu deals 17 cards (20 to the landlord), paodekuai 16;
// longer hands are refused before any hint is searched.
#include <benchmark/benchmark.h>

#include "median_limit.h"

#include <vector>

#include "games/doudizhu/doudizhu_hints.h"
#include "games/paodekuai/paodekuai_hints.h"

namespace {

constexpr double kRatioLimit = 10.0;

// A farmer's dealt 17 cards, of the median cost among dealt hands.
const std::vector<int> kDdzNormal{9, 11, 17, 18, 25, 27, 28, 31, 32, 37, 40, 42, 45, 49, 50, 52, 53};
// The slowest landlord's hand a search over 20-card hands found: 3 4 5 66 777 88 99 10 10 JJ QQ K A, whose
// runs of singles and pairs make the most candidates and plans.
const std::vector<int> kDdzWorst{1, 11, 12, 16, 20, 22, 24, 25, 27, 29, 31, 32, 35, 38, 39, 41, 43, 44, 45, 49};

// A dealt 16 cards, of the median cost among dealt hands.
const std::vector<int> kPdkNormal{3, 4, 8, 15, 16, 32, 34, 35, 37, 38, 40, 45, 46, 47, 48, 51};
// The slowest 16 cards a search found: 3 44 55 66 7 8 9 10 J Q K A 2, long straights through pairs.
const std::vector<int> kPdkWorst{1, 4, 10, 13, 15, 18, 19, 21, 22, 24, 28, 32, 38, 43, 46, 48};

kavo::doudizhu::DdzHintTable ddzLead(const std::vector<int>& hand)
{
    return {hand, 0, 0, {static_cast<int>(hand.size()), 17, 17}, std::monostate{}, std::nullopt};
}

void ddzHintsWorstBesideNormal(benchmark::State& state)
{
    const auto normal = ddzLead(kDdzNormal);
    const auto worst = ddzLead(kDdzWorst);
    kavo::bench::timeRatioAgainstLimit(
        state, kRatioLimit, [&] { return kavo::doudizhu::ddzHints(normal); }, [&] { return kavo::doudizhu::ddzHints(worst); });
}
BENCHMARK(ddzHintsWorstBesideNormal)->Unit(benchmark::kMillisecond);

kavo::paodekuai::PdkTable pdkLead(const std::vector<int>& hand)
{
    return kavo::paodekuai::PdkTable(false, hand, {16, 16, 16}, std::nullopt, {}, 0);
}

void pdkHintsWorstBesideNormal(benchmark::State& state)
{
    const auto normal = pdkLead(kPdkNormal);
    const auto worst = pdkLead(kPdkWorst);
    kavo::bench::timeRatioAgainstLimit(
        state, kRatioLimit, [&] { return kavo::paodekuai::pdkHints(normal); }, [&] { return kavo::paodekuai::pdkHints(worst); });
}
BENCHMARK(pdkHintsWorstBesideNormal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
