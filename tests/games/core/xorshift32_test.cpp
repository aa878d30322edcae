// The xorshift32 generators give the recorded sequences, so seeded games replay everywhere.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "games/core/xorshift32.h"

namespace kavo::games {
namespace {

template <class Rng>
std::array<std::uint32_t, 3> firstThree(std::uint64_t seed)
{
    Rng rng(seed);
    return {rng.next(), rng.next(), rng.next()};
}

TEST(Xorshift32Test, ZeroSeedOfTheFullGeneratorsStartsFromTheGoldenWord)
{
    const std::array<std::uint32_t, 3> expected{1359758873u, 3761132862u, 2075758394u};
    EXPECT_EQ(firstThree<Match3Rng>(0), expected);
    EXPECT_EQ(firstThree<JigsawRng>(0), expected);
    EXPECT_EQ(firstThree<Match3Rng>(0x9e3779b9u), expected);
}

TEST(Xorshift32Test, FullGeneratorsUseTheLowWordOfTheSeed)
{
    EXPECT_EQ(firstThree<Match3Rng>(0x1234'0000'0000'0007ull), firstThree<Match3Rng>(7));
    // Only the low word counts, so a seed whose low word is zero is the zero seed.
    EXPECT_EQ(firstThree<JigsawRng>(0x5'0000'0000ull), firstThree<JigsawRng>(0));
}

TEST(Xorshift32Test, GoPlayoutsKeepThirtyBitsOfAnOddState)
{
    const std::array<std::uint32_t, 3> expected{270369u, 67634689u, 499951813u};
    EXPECT_EQ(firstThree<GoPlayoutRng>(1), expected);
    EXPECT_EQ(firstThree<GoPlayoutRng>(0), expected);
    GoPlayoutRng rng(0xFFFF'FFFFu);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(rng.next(), 1u << 30);
}

TEST(Xorshift32Test, HexPlayoutsAreTheLow31BitsOfTheFullSequence)
{
    Match3Rng full(12345);
    HexPlayoutRng hex(12345);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(hex.next(), full.next() & 0x7FFFFFFFu);
}

} // namespace
} // namespace kavo::games
