// The hex engine's finders and budgets: winning cells, bridge saves, the node budget and the search.
#include <gtest/gtest.h>

#include "base/seeded_random.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_engine.h"
#include "games/hex/hex_position.h"

namespace kavo::hex {
namespace {

games::NowMs frozenClock()
{
    return [] { return std::int64_t{0}; };
}

HexEngine loaded(const HexPosition& position, SeededRandom& random)
{
    HexEngine engine(position.size(), random);
    engine.load(position);
    return engine;
}

TEST(HexEngineTest, WinningCellsJoinBothEdgesAtOnce)
{
    SeededRandom random(1);
    // 5 x 5: blue holds the middle row but its centre; red holds the corners.
    const HexPosition position = HexPosition::fromMoves(5, {0, 10, 4, 11, 20, 13, 24, 14});
    const HexEngine engine = loaded(position, random);
    EXPECT_EQ(engine.winningCells(kHexBlue), (std::vector<int>{12}));
    EXPECT_TRUE(engine.winningCells(kHexRed).empty());

    // Two ways for blue to cross: through b2 or through c3.
    const HexPosition two = HexPosition::fromMoves(5, {0, 10, 4, 11, 20, 8, 24, 9});
    EXPECT_EQ(loaded(two, random).winningCells(kHexBlue), (std::vector<int>{7, 12}));

    // On a single cell the empty board is a win for both.
    const HexEngine tiny = loaded(HexPosition(1), random);
    EXPECT_EQ(tiny.winningCells(kHexRed), (std::vector<int>{0}));
}

TEST(HexEngineTest, BridgeSavesAnswerAnIntrusionIntoAnOpenBridge)
{
    struct Case {
        const char* what;
        std::vector<int> moves;
        int intrusion;
        std::vector<int> saves;
    };
    const Case cases[] = {
        // Red f6 and g4 share the carriers f5 and g5; blue takes f5.
        {"between two stones", {60, 110, 39, 49}, 49, {50}},
        // The same bridge once the two stones are joined by red g6, h5 and h4.
        {"already joined", {60, 110, 39, 120, 61, 0, 51, 10, 40, 49}, 49, {}},
        // Red f2 reaches the top row through f1 or g1; blue takes f1.
        {"to the edge", {16, 5}, 5, {6}},
        // The intrusion must be the opponent's stone.
        {"own stone", {60, 110, 39}, 39, {}},
    };
    for (const Case& c : cases) {
        SeededRandom random(1);
        const HexEngine engine = loaded(HexPosition::fromMoves(11, c.moves, false), random);
        EXPECT_EQ(engine.bridgeSaves(c.intrusion, kHexRed), c.saves) << c.what;
    }
}

TEST(HexEngineTest, NodeBudgetIsComputedInSixtyFourBitsAndClamped)
{
    EXPECT_EQ(hexMaxNodes(HexAiLevel::of(1).playoutsFor(11), 11), 5805);
    EXPECT_EQ(hexMaxNodes(HexAiLevel::of(6).playoutsFor(11), 11), 800000);
    EXPECT_EQ(hexMaxNodes(40, 19), 7380);
    EXPECT_EQ(hexMaxNodes(1, 9), 4096);
    for (int level = 1; level <= 6; ++level) {
        for (int size : {1, 9, 11, 13, 19, 26}) {
            const int budget = hexMaxNodes(HexAiLevel::of(level).playoutsFor(size), size);
            EXPECT_GE(budget, 4096);
            EXPECT_LE(budget, 800000);
        }
    }
}

TEST(HexEngineTest, SearchStaysWithinItsBudgetsAndItsCandidates)
{
    SeededRandom random(5);
    HexEngine engine = loaded(HexPosition::fromMoves(9, {40, 41}), random);
    const games::SearchStopper stopwatch(std::nullopt, frozenClock());
    const HexSearchResult result = engine.search(kHexRed, 41, 500, 1000, stopwatch);
    EXPECT_EQ(result.playouts, 500);
    EXPECT_LE(engine.nodeCount(), engine.maxNodes());
    EXPECT_GT(engine.nodeCount(), 79); // the root's children and some deeper nodes
    EXPECT_GE(result.cell, 0);
    EXPECT_GT(result.winRate, 0.0);
    EXPECT_LT(result.winRate, 1.0);

    const std::vector<int> only{0, 80};
    const HexSearchResult restricted = engine.search(kHexRed, 41, 200, 1000, stopwatch, &only);
    EXPECT_TRUE(restricted.cell == 0 || restricted.cell == 80) << restricted.cell;
}

TEST(HexEngineTest, SearchStopsWhenTheClockShowsTheBudget)
{
    SeededRandom random(5);
    HexEngine engine = loaded(HexPosition::fromMoves(9, {40}), random);
    // Every reading advances 10 ms; the clock is read once per 32 playouts.
    auto ticks = std::make_shared<std::int64_t>(0);
    const games::SearchStopper stopwatch(std::nullopt, [ticks] { return *ticks += 10; });
    const HexSearchResult result = engine.search(kHexBlue, 40, 1 << 30, 100, stopwatch);
    EXPECT_EQ(result.playouts, 9 * 32);
}

TEST(HexEngineTest, SampleFollowsVisitsAndGivesNothingWithoutThem)
{
    SeededRandom random(3);
    HexEngine engine = loaded(HexPosition::fromMoves(5, {12}), random);
    const games::SearchStopper stopwatch(std::nullopt, frozenClock());
    (void)engine.search(kHexBlue, 12, 0, 1000, stopwatch);
    EXPECT_EQ(engine.sample(random, 1.0), std::nullopt); // priors only

    const HexSearchResult result = engine.search(kHexBlue, 12, 400, 1000, stopwatch);
    // A very low temperature all but always picks the most visited child.
    EXPECT_EQ(engine.sample(random, 0.01), result.cell);
}

} // namespace
} // namespace kavo::hex
