// Doudizhu card ids, readings, the beat test and display orders.
#include "games/doudizhu/doudizhu_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "doudizhu_test_cards.h"
#include "games/cards/card_kit.h"

using namespace kavo::doudizhu;
using kavo::doudizhu::testing::cards;

namespace {

using Kinds = std::vector<DdzKind>;

// Ids go in fours from the ace: 0 to 3 are aces with rank 14, 4 to 7 twos with rank 15, and from 8
// to 51 the rank is id / 4 + 1, so 8 gives 3 and 51 gives 13. The jokers, 52 and 53, rank above
// them all.
TEST(DdzRules, RanksAndLabels)
{
    EXPECT_EQ(ddzRank(0), 14);
    EXPECT_EQ(ddzRank(4), 15);
    EXPECT_EQ(ddzRank(8), 3);
    EXPECT_EQ(ddzRank(51), 13);
    EXPECT_EQ(ddzRank(52), 16);
    EXPECT_EQ(ddzRank(53), 17);
    try {
        (void)ddzRank(54);
        // Reached only if ddzRank did not throw. The try block is used in place of EXPECT_THROW
        // because the message text is checked as well.
        FAIL() << "54 is no card";
    } catch (const kavo::ArgumentError& e) {
        EXPECT_EQ(e.message(), "invalid doudizhu card id: 54");
    }
    EXPECT_THROW((void)ddzRank(-1), kavo::ArgumentError);
    EXPECT_EQ(kavo::cards::ddzRankLabel(3), "3");
    EXPECT_EQ(kavo::cards::ddzRankLabel(10), "10");
    EXPECT_EQ(kavo::cards::ddzRankLabel(11), "J");
    EXPECT_EQ(kavo::cards::ddzRankLabel(14), "A");
    EXPECT_EQ(kavo::cards::ddzRankLabel(15), "2");
}

TEST(DdzRules, ClassifyTable)
{
    // In runs and planes the rank is the lowest one and the length counts the ranks: 10 J Q K A
    // reads as 10 and 5. Twos and jokers extend no run, so J Q K A 2 and 2 2 2 3 3 3 have no
    // reading. Both jokers together cannot be extras either, though one alone can, as in 5 5 5 bj.
    const struct {
        const char* hand;
        Kinds readings;
    } cases[] = {
        {"sj bj", {{"WANG_ZHA", 17, 1}}},
        {"sj", {{"DAN_TIAO", 16, 1}}},
        {"bj", {{"DAN_TIAO", 17, 1}}},
        {"10 J Q K A", {{"DAN_SHUN_ZI", 10, 5}}},
        {"J Q K A 2", {}},
        {"3 4 5 6", {}},
        {"3 3 4 4 5 5", {{"SHUANG_SHUN_ZI", 3, 3}}},
        {"3 3 3 3 4 4", {{"SI_TIAO_DAI_SHUANG_DAN", 3, 1}}},
        {"3 3 3 3 sj bj", {}},
        {"3 3 3 3 4 4 4 4", {{"SI_TIAO_DAI_SHAUNG_DUI", 4, 1}, {"SI_TIAO_DAI_SHAUNG_DUI", 3, 1}, {"FEI_JI_DAI_DAN", 3, 2}}},
        {"3 3 3 4 4 4 5 5 5 6 6 6", {{"SAN_SHUN_ZI", 3, 4}, {"FEI_JI_DAI_DAN", 4, 3}, {"FEI_JI_DAI_DAN", 3, 3}}},
        {"3 3 3 4 4 4 5 5", {{"FEI_JI_DAI_DAN", 3, 2}}},
        {"3 3 3 4 4 4 5 5 5 5", {{"FEI_JI_DAI_SHUANG", 3, 2}}},
        {"3 3 3 4 4 4 5 5 6 6", {{"FEI_JI_DAI_SHUANG", 3, 2}}},
        {"3 3 3 4 4 4 sj bj", {}},
        {"2 2 2 3", {{"SAN_DAI_YI", 15, 1}}},
        {"2 2 2 3 3 3", {}},
        {"5 5 5 bj", {{"SAN_DAI_YI", 5, 1}}},
        {"5 5 5 4 4", {{"SAN_DAI_YI_DUI", 5, 1}}},
        {"9 9 9", {{"SAN_TIAO", 9, 1}}},
        {"7 7 7 7", {{"ZHA_DAN", 7, 1}}},
        {"2 2", {{"DUI_ZI", 15, 1}}},
    };
    // Vectors compare in order, so the sequence of readings is part of the check. For 3333 4444
    // the four 4s with the 3s as two pairs come first, then the four 3s, and last the plane 333
    // 444 with a spare 3 and 4 as wings.
    for (const auto& c : cases)
        EXPECT_EQ(ddzClassify(cards(c.hand)), c.readings) << c.hand;
    // ddzKind gives the first of several readings, and nothing when there is none.
    EXPECT_EQ(ddzKind(cards("3 3 3 3 4 4 4 4")), (DdzKind{"SI_TIAO_DAI_SHAUNG_DUI", 4, 1}));
    EXPECT_FALSE(ddzKind(cards("3 4")));
}

TEST(DdzRules, InvalidSetsHaveNoReading)
{
    std::vector<int> many;
    // Ids 8 to 28 are 21 different cards, all in range, so neither a repeated nor an invalid id
    // explains the empty result.
    for (int id = 8; id < 29; ++id)
        many.push_back(id);
    EXPECT_TRUE(ddzClassify(many).empty()) << "21 cards";
    EXPECT_TRUE(ddzClassify({8, 8}).empty()) << "a repeated id";
    EXPECT_TRUE(ddzClassify({54}).empty());
    EXPECT_TRUE(ddzClassify({}).empty());
}

// Two outcomes must stay apart: no value means there is no play to beat, while the empty kind
// means there is one that cannot be read. Any readable play may follow the first, but only bombs
// and the rocket the second.
TEST(DdzRules, PreviousPlayReadings)
{
    EXPECT_FALSE(ddzPrevKind(std::monostate{}));
    // ddzClassify finds no reading for these same cards, as the extras are both jokers. A play
    // already on the table is read less strictly than one about to be made.
    EXPECT_EQ(ddzPrevKind(cards("3 3 3 3 sj bj")), (DdzKind{"SI_TIAO_DAI_SHUANG_DAN", 3, 1})) << "lenient pass";
    EXPECT_EQ(ddzPrevKind(std::vector<int>{8, 54}), DdzKind{}) << "unreadable: the empty kind";
    EXPECT_EQ(ddzPrevKind(DdzKind{"NOPE", 3, 1}), DdzKind{});
    // A ready-made kind is checked too: an unknown type name or a length of 0 turns into the empty
    // kind.
    EXPECT_EQ(ddzPrevKind(DdzKind{"DUI_ZI", 3, 0}), DdzKind{});
    // Only a bomb or the rocket beats an unreadable play.
    EXPECT_FALSE(ddzBeatingKind(std::vector<int>{54}, cards("9 9")));
    EXPECT_EQ(ddzBeatingKind(std::vector<int>{54}, cards("9 9 9 9")), (DdzKind{"ZHA_DAN", 9, 1}));
    // The beating reading is the first one that beats, not the first one.
    EXPECT_EQ(ddzBeatingKind(DdzKind{"FEI_JI_DAI_DAN", 3, 2}, cards("3 3 3 3 4 4 4 4")), std::nullopt);
    // Within one type the rank must be higher. Here the four 4s beat rank 3, whereas the plane in
    // the check before has rank 3 itself and 3 does not beat 3.
    EXPECT_EQ(ddzBeatingKind(DdzKind{"SI_TIAO_DAI_SHAUNG_DUI", 3, 1}, cards("3 3 3 3 4 4 4 4")),
              (DdzKind{"SI_TIAO_DAI_SHAUNG_DUI", 4, 1}));
}

TEST(DdzRules, BeatTable)
{
    const DdzKind rocket{"WANG_ZHA", 17, 1};
    const DdzKind bomb7{"ZHA_DAN", 7, 1};
    // Bombs beat any play except the rocket and a bomb of equal or higher rank; the rocket beats
    // even the bomb of twos. Other kinds need the same type, the same length and a higher rank, so
    // a six-card run from 4 does not beat a five-card run from 3.
    const struct {
        DdzKind previous;
        DdzKind next;
        bool beats;
    } cases[] = {
        {{"DAN_SHUN_ZI", 3, 12}, bomb7, true},
        {{"ZHA_DAN", 6, 1}, bomb7, true},
        {{"ZHA_DAN", 7, 1}, bomb7, false},
        {{"ZHA_DAN", 8, 1}, bomb7, false},
        {rocket, bomb7, false},
        {bomb7, rocket, true},
        {{"ZHA_DAN", 15, 1}, rocket, true},
        {DdzKind{}, bomb7, true},
        {DdzKind{}, {"DUI_ZI", 15, 1}, false},
        {{"DAN_SHUN_ZI", 3, 5}, {"DAN_SHUN_ZI", 4, 6}, false},
        {{"DAN_SHUN_ZI", 3, 5}, {"DAN_SHUN_ZI", 4, 5}, true},
        {{"SAN_TIAO", 3, 1}, {"SAN_DAI_YI", 9, 1}, false},
        {{"SAN_DAI_YI", 8, 1}, {"SAN_DAI_YI", 9, 1}, true},
        {{"DUI_ZI", 9, 1}, {"DUI_ZI", 9, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::kindBeats(c.previous, c.next), c.beats) << c.previous.toString() << " then " << c.next.toString();
}

TEST(DdzRules, KindJson)
{
    const DdzKind bomb{"ZHA_DAN", 7, 1};
    // The text fixes the key order as type, rank, length. A JSON object that sorts its keys would
    // write length first and fail here.
    EXPECT_EQ(bomb.toJson().dump(), R"({"type":"ZHA_DAN","rank":7,"length":1})");
    EXPECT_EQ(DdzKind::fromJson(bomb.toJson()), bomb);
    EXPECT_EQ(bomb.toString(), "ZHA_DAN(7×1)");
    EXPECT_TRUE((DdzKind{"WANG_ZHA", 17, 1}).isRocket());
    // In turn: an unknown type, a fractional rank, a length of 0, no length at all, an array in
    // place of an object, and a number far beyond the range of int. Each must give no value rather
    // than throw.
    for (const char* bad : {R"({"type":"ZHA","rank":7,"length":1})", R"({"type":"ZHA_DAN","rank":7.5,"length":1})",
                            R"({"type":"ZHA_DAN","rank":7,"length":0})", R"({"type":"ZHA_DAN","rank":7})", "[1]",
                            R"({"type":"ZHA_DAN","rank":7,"length":1e20})"})
        EXPECT_FALSE(DdzKind::fromJson(kavo::Json::parse(bad))) << bad;
    // Equal kinds must hash alike, or a lookup in an unordered container would miss them.
    EXPECT_EQ(DdzKindHash{}(bomb), DdzKindHash{}(DdzKind{"ZHA_DAN", 7, 1}));
}

// Display order goes by rank from high to low and by id from low to high within a rank, so 4 and
// 5, both twos, keep that order. Played order puts larger groups first, then higher ranks: the
// three 5s, the K, the 4.
TEST(DdzRules, DisplayAndPlayedOrders)
{
    EXPECT_EQ(ddzSortForDisplay({5, 52, 4, 53, 8, 0}), (std::vector<int>{53, 52, 4, 5, 0, 8}));
    EXPECT_LT(ddzDisplayCompare(4, 5), 0);
    // A triple with its kicker shows the triple first, the fours before their extras.
    EXPECT_EQ(ddzSortPlayed(cards("4 5 5 K 5")), (std::vector<int>{16, 17, 18, 48, 12}));
    EXPECT_THROW((void)ddzSortPlayed({8, 60}), kavo::ArgumentError);
}

} // namespace
