// Worst-case guandan hints, computer pick and tribute choice on 27-card hands holding both wild cards, at
// several levels, each against the 2 ms an interface-thread call may take.
#include <benchmark/benchmark.h>

#include "median_limit.h"

#include <optional>
#include <vector>

#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_hints.h"
#include "games/guandan/guandan_pick.h"
#include "games/guandan/guandan_plays.h"
#include "games/guandan/guandan_tribute.h"

namespace {

using namespace kavo::guandan;

constexpr double kLimitMs = 2.0;
constexpr int kSpade = 0, kClub = 1, kHeart = 2, kDiamond = 3;

// The id of a natural card (rank 2..14) of one deck (0 or 1).
int card(int rank, int suit, int deck = 0)
{
    const int index = rank == 14 ? 0 : rank - 1;
    return index * 4 + suit + deck * 54;
}

// Both wild cards, the four jokers, a bomb, pairs over a long run (tubes, plates, straights and straight
// flushes with wild cards standing in): the hand with the most readings we could build.
std::vector<int> worstHand(int level)
{
    std::vector<int> hand{card(level, kHeart, 0), card(level, kHeart, 1), 52, 53, 52 + 54, 53 + 54};
    int bombRank = level == 10 ? 11 : 10;
    for (int deck = 0; deck < 2; ++deck) {
        hand.push_back(card(bombRank, kSpade, deck));
        hand.push_back(card(bombRank, kDiamond, deck));
    }
    for (int rank = 3; rank <= 14 && hand.size() < 27; ++rank) {
        if (rank == level || rank == bombRank)
            continue;
        hand.push_back(card(rank, kSpade));
        if (hand.size() < 27 && rank <= 9)
            hand.push_back(card(rank, kClub));
    }
    for (int rank = 3; hand.size() < 27; ++rank)
        if (rank != level && rank != bombRank)
            hand.push_back(card(rank, kDiamond, 1));
    return gdSortHand(hand, level);
}

GdHintTable table(int level, std::optional<GdCombo> toBeat = std::nullopt)
{
    GdHintTable t;
    t.hand = worstHand(level);
    t.seat = 0;
    t.level = level;
    t.cardCounts = {27, 27, 27, 27};
    t.toBeat = std::move(toBeat);
    if (t.toBeat)
        t.lastSeat = 1;
    return t;
}

// A pair of threes, read the way the play generator reads it.
GdCombo lowPair(int level)
{
    for (const GdPlay& play : gdPlays({card(3, kSpade), card(3, kClub)}, std::nullopt, level))
        if (play.combo.type == "pair")
            return play.combo;
    return {};
}

void gdHintsLeading(benchmark::State& state)
{
    const auto t = table(int(state.range(0)));
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return gdHints(t); });
}
BENCHMARK(gdHintsLeading)->Arg(2)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond);

void gdHintsFollowingPair(benchmark::State& state)
{
    const int level = int(state.range(0));
    const auto t = table(level, lowPair(level));
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return gdHints(t); });
}
BENCHMARK(gdHintsFollowingPair)->Arg(2)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond);

void gdBotPickLeading(benchmark::State& state)
{
    const auto t = table(int(state.range(0)));
    const auto plays = gdPlays(t.hand, std::nullopt, t.level);
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return gdBotPick(t, plays); });
}
BENCHMARK(gdBotPickLeading)->Arg(2)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond);

// Paying considers every card but the wild cards; returning every card up to ten.
void gdBotGivePaying(benchmark::State& state)
{
    const int level = int(state.range(0));
    const auto hand = worstHand(level);
    std::vector<int> allowed;
    for (int id : hand)
        if (!gdIsWild(id, level))
            allowed.push_back(id);
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return gdBotGive(hand, allowed, level, true); });
}
BENCHMARK(gdBotGivePaying)->Arg(2)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond);

void gdBotGiveReturning(benchmark::State& state)
{
    const int level = int(state.range(0));
    const auto hand = worstHand(level);
    std::vector<int> allowed;
    for (int id : hand)
        if (gdRank(id) <= 10 && !gdIsWild(id, level))
            allowed.push_back(id);
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return gdBotGive(hand, allowed, level, false); });
}
BENCHMARK(gdBotGiveReturning)->Arg(2)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
