// Paodekuai deck, ranks, readings, the beat test, display orders and the combo's JSON.
#include "games/paodekuai/paodekuai_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "paodekuai_test_cards.h"

using namespace kavo::paodekuai;
using kavo::paodekuai::testing::cards;

namespace {

using Combos = std::vector<PdkCombo>;

TEST(PdkRules, DeckAndRanks)
{
    const auto& deck = pdkDeck();
    EXPECT_EQ(deck.size(), 48u);
    // Id 0 is the ace of spades and 5 to 7 are the twos other than the two of spades. Leaving out
    // these four turns 52 cards into 48.
    for (const int absent : {0, 5, 6, 7})
        EXPECT_EQ(std::count(deck.begin(), deck.end(), absent), 0);
    const PdkCounts counts = pdkCounts(deck);
    EXPECT_EQ(counts[14], 3);
    EXPECT_EQ(counts[15], 1);
    EXPECT_EQ(counts[3], 4);
    EXPECT_EQ(pdkRank(kPdkSpade3), 3);
    // Ranks come from the id alone, so ids absent from the deck still have one. Aces rank 14 and
    // twos 15, above the kings at 13.
    EXPECT_EQ(pdkRank(0), 14);
    EXPECT_EQ(pdkRank(7), 15);
    EXPECT_EQ(pdkRank(51), 13);
    try {
        (void)pdkRank(52);
        // Without this line a call that throws nothing would pass unnoticed.
        FAIL();
    } catch (const kavo::ArgumentError& e) {
        EXPECT_EQ(e.message(), "invalid card id: 52");
    }
    EXPECT_EQ(pdkTopRank({}), 0);
    // The result is indexed by rank, and the ids within a rank are sorted whatever their order in
    // the hand.
    EXPECT_EQ(pdkByRank({11, 8, 9})[3], (std::vector<int>{8, 9, 11}));
}

TEST(PdkRules, ReadingTable)
{
    // The flag says that the cards empty the hand, and only then may a trio, plane or four3 carry
    // fewer cards than its full number. A straight needs five cards and may end at the A, but no
    // chain runs into the 2. The last two rows show one set of ten cards with several readings:
    // two trios with four carried cards, or, when emptying the hand, three trios with one.
    const struct {
        const char* hand;
        bool emptiesHand;
        Combos readings;
    } cases[] = {
        {"10 J Q K A", false, {{"straight", 14, 5, 5}}},
        {"J Q K A 2", false, {}},
        {"3 4 5 6", false, {}},
        {"3 3 4 4", false, {{"pairs", 4, 4, 2}}},
        {"A A 2", false, {}},
        {"A A", false, {{"pair", 14, 2, 1}}},
        {"3 3 3 4 5", false, {{"triple2", 3, 5, 1}}},
        {"3 3 3 4", false, {}},
        {"3 3 3 4", true, {{"triple2", 3, 4, 1}}},
        {"3 3 3 3 5", false, {}},
        {"3 3 3 3 5", true, {{"four3", 3, 5, 1}}},
        {"3 3 3 3", false, {{"bomb", 3, 4, 1}}},
        {"3 3 3 4 4 4 5 6 7 8", false, {{"plane", 4, 10, 2}}},
        {"3 3 3 4 4 4", false, {}},
        {"3 3 3 4 4 4", true, {{"plane", 4, 6, 2}}},
        {"3 3 3 4 4 4 5 5 5 9", false, {{"plane", 4, 10, 2}, {"plane", 5, 10, 2}}},
        {"3 3 3 4 4 4 5 5 5 9", true, {{"plane", 4, 10, 2}, {"plane", 5, 10, 3}, {"plane", 5, 10, 2}}},
    };
    // The readings are compared in order, so the sequence pdkCombos returns them in is checked
    // too.
    for (const auto& c : cases)
        EXPECT_EQ(pdkCombos(cards(c.hand), c.emptiesHand), c.readings) << c.hand << " " << c.emptiesHand;
    // Sixteen cards is the largest hand, so a seventeenth leaves no reading even when the cards
    // would empty the hand.
    EXPECT_TRUE(pdkCombos(cards("3 3 3 3 4 4 4 4 5 5 5 5 6 6 6 6 7"), true).empty()) << "seventeen cards";
}

TEST(PdkRules, PreferredReading)
{
    // Trios 3, 4 and 5 with one card: two plane readings, the one topped by 5 preferred; the short reading
    // of all three trios loses to the full one.
    EXPECT_EQ(pdkKind(cards("3 3 3 4 4 4 5 5 5 9"), false), (PdkCombo{"plane", 5, 10, 2}));
    EXPECT_EQ(pdkKind(cards("3 3 3 4 4 4 5 5 5 9"), true), (PdkCombo{"plane", 5, 10, 2}));
    // Nine cards are too few for two full trios, which need ten, so the reading with three trios
    // is taken.
    EXPECT_EQ(pdkKind(cards("3 3 3 4 4 4 5 5 5"), true), (PdkCombo{"plane", 5, 9, 3}));
    // A full plane has five cards per trio: 9 is below 15 for three trios, while 10 is exactly
    // right for two.
    EXPECT_TRUE(pdkShort({"plane", 5, 9, 3}));
    EXPECT_FALSE(pdkShort({"plane", 5, 10, 2}));
    EXPECT_TRUE(pdkShort({"four3", 3, 6, 1}));
    // Pairs carry nothing and so cannot be short.
    EXPECT_FALSE(pdkShort({"pairs", 4, 4, 2}));
    EXPECT_FALSE(pdkKind({}, true));
}

TEST(PdkRules, BeatTable)
{
    const PdkCombo bomb6{"bomb", 6, 4, 1};
    const PdkCombo bomb7{"bomb", 7, 4, 1};
    const PdkCombo bomb8{"bomb", 8, 4, 1};
    // A higher rank is not enough: two pairs cannot answer three. A bomb beats a straight of any
    // rank, a straight never beats a bomb, and two bombs compare by rank. Trios are not symmetric:
    // a short one may answer a full one, but a full one does not beat a short one.
    const struct {
        PdkCombo table;
        PdkCombo candidate;
        bool beats;
    } cases[] = {
        {{"pair", 8, 2, 1}, {"pair", 9, 2, 1}, true},
        {{"pairs", 6, 6, 3}, {"pairs", 7, 4, 2}, false},
        {{"straight", 14, 12, 12}, bomb6, true},
        {bomb6, bomb7, true},
        {bomb8, bomb7, false},
        {bomb6, {"straight", 14, 12, 12}, false},
        {{"triple2", 8, 5, 1}, {"triple2", 9, 4, 1}, true},
        {{"triple2", 8, 4, 1}, {"triple2", 9, 5, 1}, false},
        {{"single", 14, 1, 1}, {"single", 15, 1, 1}, true},
    };
    // The combo on the table comes first and the candidate second; swapping them would reverse the
    // results.
    for (const auto& c : cases)
        EXPECT_EQ(pdkBeats(c.table, c.candidate), c.beats) << c.table.toString() << " then " << c.candidate.toString();
    // pdkBeat reads the cards itself and hands back the winning combo, or nothing when no reading
    // wins.
    EXPECT_EQ(pdkBeat({"single", 9, 1, 1}, cards("K"), false), (PdkCombo{"single", 13, 1, 1}));
    EXPECT_FALSE(pdkBeat({"pair", 9, 2, 1}, cards("K"), false));
}

TEST(PdkRules, DisplayOrders)
{
    // Ids 4, 12 and 8 are a two, a four and a three, so the hand runs from the highest rank down,
    // with the two first.
    EXPECT_EQ(pdkSortForDisplay({8, 4, 12}), (std::vector<int>{4, 12, 8}));
    // Played cards are grouped first: the three fives lead although the K ranks higher, then the
    // carried cards run from high to low.
    EXPECT_EQ(pdkSortPlayed(cards("K 5 4 5 5")), (std::vector<int>{16, 17, 18, 48, 12}));
}

TEST(PdkRules, ComboJson)
{
    const PdkCombo plane{"plane", 5, 10, 2};
    EXPECT_EQ(plane.toJson().dump(), R"({"type":"plane","rank":5,"len":10,"body":2})");
    // The key puts body before len, the reverse of the JSON and of the field order.
    EXPECT_EQ(plane.key(), "plane:5:2:10");
    EXPECT_EQ((PdkCombo{"triple2", 5, 5, 1}).toString(), "triple2(5, len 5, body 1)");
    // A fractional rank is cut, not rounded: 7.9 becomes 7.
    EXPECT_EQ(PdkCombo::fromJson(kavo::Json::parse(R"({"type": "bomb", "rank": 7.9, "len": 4, "body": 1})")),
              (PdkCombo{"bomb", 7, 4, 1}));
    // An unknown type, a missing field, a number given as text and a value that is no object each
    // give an empty result and no exception.
    for (const char* bad : {R"({"type": "rocket", "rank": 7, "len": 4, "body": 1})", R"({"type": "bomb", "rank": 7, "len": 4})",
                            R"({"type": "bomb", "rank": "7", "len": 4, "body": 1})", "3"})
        EXPECT_FALSE(PdkCombo::fromJson(kavo::Json::parse(bad))) << bad;
    EXPECT_TRUE(plane.isChain());
    // Equal combos must hash alike, or a hashed container would miss them.
    EXPECT_EQ(PdkComboHash{}(plane), PdkComboHash{}(PdkCombo{"plane", 5, 10, 2}));
}

} // namespace
