// The square geometry: rays, dark-square numbers and the one geometry of each variant's rules.
#include "games/draughts/draughts_geometry.h"
#include "games/draughts/draughts_rules.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kavo::draughts;

namespace {

// Copies a ray into a vector so that it can be compared with a literal list; the order is kept,
// and the tests rely on it.
std::vector<int> rayOf(const DraughtsGeometry& g, int square, int direction)
{
    const auto& ray = g.ray(square, direction);
    return {ray.begin(), ray.end()};
}

TEST(DraughtsGeometry, TenByTenNumbersAndRays)
{
    // Squares are numbered row * size + column, so 98 is row 9, column 8, the last dark square;
    // light squares answer -1.
    const DraughtsGeometry g(10);
    EXPECT_EQ(g.n(), 10);
    EXPECT_EQ(g.darkIndex(0), -1);
    EXPECT_EQ(g.darkIndex(1), 0);
    EXPECT_EQ(g.darkIndex(98), 49);
    EXPECT_EQ(g.darkSquares(), 50);
    // A ray leaves out its own square and lists the nearest first. Direction 1 goes up and right,
    // 9 less per step here; direction 0 goes up and left, direction 3 down and right, 11 per step.
    EXPECT_EQ(rayOf(g, 90, 1), (std::vector<int>{81, 72, 63, 54, 45, 36, 27, 18, 9}));
    EXPECT_TRUE(rayOf(g, 90, 0).empty());
    EXPECT_TRUE(rayOf(g, 90, 2).empty());
    EXPECT_TRUE(rayOf(g, 90, 3).empty());
    EXPECT_EQ(rayOf(g, 45, 0), (std::vector<int>{34, 23, 12, 1}));
    EXPECT_EQ(rayOf(g, 45, 3), (std::vector<int>{56, 67, 78, 89}));
}

TEST(DraughtsGeometry, EightByEightHasThirtyTwoDarkSquares)
{
    const DraughtsGeometry g(8);
    EXPECT_EQ(g.darkSquares(), 32);
    EXPECT_EQ(g.darkIndex(63), -1);
    EXPECT_EQ(g.darkIndex(62), 31);
    // Light squares have rays too; they stay on light squares.
    EXPECT_EQ(rayOf(g, 0, 3), (std::vector<int>{9, 18, 27, 36, 45, 54, 63}));
}

TEST(DraughtsGeometry, EachVariantKeepsOneGeometryOfItsSizeForEveryThread)
{
    for (const DraughtsVariant variant : kDraughtsVariants) {
        const DraughtsRules& rules = DraughtsRules::of(variant);
        ASSERT_NE(rules.geometry, nullptr);
        EXPECT_EQ(rules.geometry->n(), rules.size);
        std::vector<const DraughtsGeometry*> seen(4, nullptr);
        std::vector<std::thread> threads;
        // Each thread writes only its own slot and the vector never grows meanwhile, so no lock is
        // needed. The index is captured by value because the loop goes on changing it.
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i, variant] { seen[i] = DraughtsRules::of(variant).geometry.get(); });
        // Joining comes before the slots are read, and before the thread objects are destroyed,
        // which would end the program if one were still joinable.
        for (auto& t : threads) t.join();
        for (const auto* g : seen) EXPECT_EQ(g, rules.geometry.get());
    }
    const DraughtsGeometry twelve(12);
    EXPECT_EQ(twelve.darkSquares(), 72);
}

TEST(DraughtsGeometry, RefusesImpossibleSizes)
{
    // The constructor itself must throw; the cast only discards the temporary.
    EXPECT_THROW((void)DraughtsGeometry(0), kavo::ArgumentError);
    EXPECT_THROW((void)DraughtsGeometry(65), kavo::ArgumentError);
}

} // namespace
