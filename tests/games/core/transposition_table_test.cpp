// The transposition table keeps one entry per index, tells keys apart and applies the bound flags.
#include <gtest/gtest.h>

#include <cstdint>

#include "games/core/transposition_table.h"

namespace kavo::games {
namespace {

using Table = TranspositionTable<std::int8_t>;

// A miss is a null pointer. Key 0 has to miss too, so an unused entry cannot be told by a zero key
// alone.
TEST(TranspositionTableTest, EmptyTableMissesEveryKeyIncludingZero)
{
    const Table table(16);
    EXPECT_EQ(table.probe(0), nullptr);
    EXPECT_EQ(table.probe(5), nullptr);
}

TEST(TranspositionTableTest, StoredEntryComesBackWhole)
{
    Table table(16);
    table.store(0xABCD'0003, 7, -42, BoundFlag::lower, 3);
    const Table::Entry* entry = table.probe(0xABCD'0003);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, 0xABCD'0003u);
    EXPECT_EQ(entry->depth, 7);
    EXPECT_EQ(entry->score, -42);
    EXPECT_EQ(entry->flag, BoundFlag::lower);
    EXPECT_EQ(entry->payload, 3);
}

TEST(TranspositionTableTest, KeysOfTheSameIndexAreToldApartAndTheNewestWins)
{
    // With 16 entries the low four bits pick the index, so 0x13 and 0x23 both fall on 3. The whole
    // key is compared on a probe, and the default policy lets a depth 1 result push out one of
    // depth 9.
    Table table(16);
    table.store(0x13, 9, 1, BoundFlag::exact, 1);
    EXPECT_EQ(table.probe(0x23), nullptr); // same low bits, other position
    table.store(0x23, 1, 2, BoundFlag::exact, 2);
    EXPECT_EQ(table.probe(0x13), nullptr);
    ASSERT_NE(table.probe(0x23), nullptr);
    EXPECT_EQ(table.probe(0x23)->payload, 2);
}

TEST(TranspositionTableTest, DeeperOrEqualKeepsTheDeeperPositionButUpdatesItsOwn)
{
    // Depth 8 against a stored 9 is dropped, while an equal 9 takes the entry. Depth counts only
    // between different keys.
    Table table(16, TableReplace::deeperOrEqual);
    table.store(0x13, 9, 1, BoundFlag::exact, 1);
    table.store(0x23, 8, 2, BoundFlag::exact, 2);
    ASSERT_NE(table.probe(0x13), nullptr);
    EXPECT_EQ(table.probe(0x23), nullptr);
    table.store(0x23, 9, 3, BoundFlag::exact, 3);
    EXPECT_EQ(table.probe(0x23)->payload, 3);
    table.store(0x23, 2, 4, BoundFlag::upper, 4); // a shallower result of the same position replaces it
    EXPECT_EQ(table.probe(0x23)->payload, 4);
}

TEST(TranspositionTableTest, SizeIsRoundedUpToAPowerOfTwoAndClearEmptiesIt)
{
    // 100 becomes 128, so key 129 wraps to index 1 and pushes out key 1.
    Table table(100);
    EXPECT_EQ(table.size(), 128u);
    table.store(1, 1, 1, BoundFlag::exact, 1);
    table.store(129, 1, 1, BoundFlag::exact, 1); // index 1 again
    EXPECT_EQ(table.probe(1), nullptr);
    table.clear();
    EXPECT_EQ(table.probe(129), nullptr);
}

TEST(TranspositionTableTest, BoundFlagOfAResultFollowsItsWindow)
{
    // A score equal to alpha is just an upper bound and one equal to beta just a lower bound; 0
    // lies strictly inside the window and is exact.
    EXPECT_EQ(boundFlagOf(-5, -5, 5), BoundFlag::upper);
    EXPECT_EQ(boundFlagOf(0, -5, 5), BoundFlag::exact);
    EXPECT_EQ(boundFlagOf(5, -5, 5), BoundFlag::lower);
}

struct CutoffCase {
    BoundFlag flag;
    int storedDepth;
    int score;
    int alpha;
    int beta;
    // An empty value means the entry may not end the search.
    std::optional<int> expected;
};

TEST(TranspositionTableTest, CutoffScoreAppliesDepthAndFlag)
{
    // Each case asks for depth 4, so a stored depth of 4 or 5 is enough and 3 is not. A lower
    // bound of 50 cuts at beta 50, but 49 proves nothing about reaching it.
    const CutoffCase cases[] = {
        {BoundFlag::exact, 4, 17, -100, 100, 17},
        {BoundFlag::exact, 3, 17, -100, 100, std::nullopt}, // too shallow
        {BoundFlag::lower, 4, 50, -100, 50, 50},            // fails high
        {BoundFlag::lower, 4, 49, -100, 50, std::nullopt},
        {BoundFlag::upper, 5, -100, -100, 50, -100},        // fails low
        {BoundFlag::upper, 5, -99, -100, 50, std::nullopt},
        {BoundFlag::none, 9, 0, -100, 100, std::nullopt},
    };
    for (const CutoffCase& c : cases) {
        // The entry goes straight to cutoffScore without a table, so key 1 and payload 0 play no
        // part.
        const Table::Entry entry{1, c.score, static_cast<std::int16_t>(c.storedDepth), c.flag, 0};
        EXPECT_EQ(cutoffScore(entry, 4, c.alpha, c.beta), c.expected)
            << static_cast<int>(c.flag) << " " << c.storedDepth << " " << c.score;
    }
}

} // namespace
} // namespace kavo::games
