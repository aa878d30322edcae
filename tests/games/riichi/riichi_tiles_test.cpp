// Riichi tile codes: bases, red fives, sort order, dora and compact texts.
#include "games/riichi/riichi_tiles.h"

#include <gtest/gtest.h>

#include "base/errors.h"

using namespace kavo::riichi;

namespace {

using Tiles = std::vector<std::string>;

// Pins the string form of tiles, a suit letter and a digit with optional marks behind, and the
// numbers derived from it. The base drops the marks but keeps the red five's 0, while key5 turns
// that 0 into 5. Sorting, dora and kind lookups take such codes, and a malformed one raises
// FormatError.
TEST(RiichiTiles, CodesOfMarkedTexts)
{
    const struct {
        const char* text;
        const char* base;
        const char* key5;
        bool red;
    } cases[] = {
        {"m5_", "m5", "m5", false}, {"p3*", "p3", "p3", false}, {"s7-", "s7", "s7", false},
        {"z1", "z1", "z1", false},  {"p0", "p0", "p5", true},   {"p0_", "p0", "p5", true},
        {"s0", "s0", "s5", true},   {"s0_", "s0", "s5", true},  {"s5", "s5", "s5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(riichiBase(c.text), c.base);
        EXPECT_EQ(riichiKey5(c.text), c.key5);
        EXPECT_EQ(riichiIsRed(c.text), c.red);
    }
}

TEST(RiichiTiles, SortPutsTheRedFiveBeforeThePlainOne)
{
    // The values fit suit × 100 + digit × 10 + 1, with the red five taking 50 instead of 51: z7 is
    // 300 + 70 + 1.
    EXPECT_EQ(riichiSortKey("m1"), 11);
    EXPECT_EQ(riichiSortKey("m0"), 50);
    EXPECT_EQ(riichiSortKey("z7"), 371);
    EXPECT_EQ(riichiSorted({"p5", "m0", "z1", "m5", "m1"}), (Tiles{"m1", "m0", "m5", "p5", "z1"}));
    EXPECT_THROW((void)riichiSortKey("mx"), kavo::FormatError);
    EXPECT_THROW((void)riichiSortKey("m"), kavo::FormatError);
}

TEST(RiichiTiles, DoraFollowsTheIndicator)
{
    // Suits wrap from 9 to 1, winds from z4 to z1 and dragons from z7 to z5. A red five indicates
    // the six, like a plain one.
    const std::pair<const char*, const char*> cases[] = {
        {"m4", "m5"}, {"m0", "m6"}, {"s9", "s1"}, {"z3", "z4"}, {"z4", "z1"},
        {"z5", "z6"}, {"z6", "z7"}, {"z7", "z5"}, {"p8_", "p9"},
    };
    for (const auto& [indicator, dora] : cases)
        EXPECT_EQ(riichiDoraOf(indicator), dora) << indicator;
}

TEST(RiichiTiles, CompactTextsSpellTileByTile)
{
    EXPECT_EQ(riichiTilesOf("m123p055z77"), (Tiles{"m1", "m2", "m3", "p0", "p5", "p5", "z7", "z7"}));
    // The unknown letter ends the m group, so its digit 2 is dropped and not read as m2.
    EXPECT_EQ(riichiTilesOf("m1x2p3"), (Tiles{"m1", "p3"}));
    EXPECT_EQ(riichiTilesOf(""), Tiles{});
}

TEST(RiichiTiles, KindIndicesAndWhatIsNoTile)
{
    EXPECT_EQ(riichiKindOf("m1"), 0);
    EXPECT_EQ(riichiKindOf("m0"), 4);
    // Nine kinds per suit, counted from zero: p9 is 9 + 8. The red five shares index 4 with m5, so
    // going back from 4 gives m5.
    EXPECT_EQ(riichiKindOf("p9_"), 17);
    EXPECT_EQ(riichiKindOf("z7"), 33);
    EXPECT_EQ(riichiCodeOfKind(4), "m5");
    EXPECT_EQ(riichiCodeOfKind(27), "z1");
    // Each of these would index past a count array or fold silently into another tile.
    for (const char* bad : {"", "m", "x1", "z0", "z8", "z9", "M1", "1m"}) {
        EXPECT_THROW((void)riichiKindOf(bad), kavo::FormatError) << bad;
        EXPECT_THROW((void)riichiDoraOf(bad), kavo::FormatError) << bad;
    }
}

} // namespace
