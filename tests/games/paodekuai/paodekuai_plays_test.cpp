// Paodekuai plays, hints, the computer pick, the selection check and the smart swipe.
#include "games/paodekuai/paodekuai_plays.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "games/paodekuai/paodekuai_hints.h"
#include "games/paodekuai/paodekuai_pick.h"
#include "games/paodekuai/paodekuai_selection.h"
#include "paodekuai_test_cards.h"

using namespace kavo::paodekuai;
using kavo::paodekuai::testing::cards;

namespace {

using Hints = std::vector<std::vector<int>>;

// The hand, the three card counts and the combo to beat are set independently of each other, so a
// hand of eight cards can sit beside a count of 16. The last constructor argument is fixed at 0,
// so seat 0 owns the hand and counts[1] belongs to the next seat. With no combo to beat the table
// is a lead.
PdkTable tableOf(const std::string& hand, std::array<int, 3> counts = {16, 16, 16},
                 std::optional<PdkCombo> toBeat = std::nullopt, bool firstPlay = false,
                 std::array<std::vector<int>, 3> played = {})
{
    return PdkTable(firstPlay, cards(hand), counts, std::move(toBeat), played, 0);
}

// A key reads type:rank:body:len, while a PdkCombo literal is written type, rank, len, body: the
// pair {"pair", 8, 2, 1} has the key pair:8:1:2. The order of the plays is kept, so comparing
// whole key lists also checks the order of generation.
std::vector<std::string> keysOf(const std::vector<PdkPlay>& plays)
{
    std::vector<std::string> keys;
    for (const auto& play : plays)
        keys.push_back(play.combo.key());
    return keys;
}

TEST(PdkPlays, FirstPlayAlwaysHoldsTheThreeOfSpades)
{
    // The first label of a rank takes the lowest suit, so the first 3 here is id 8, the three of
    // spades.
    const auto hand = cards("3 3 4 4 5 5 5 6 7 9 9 K");
    const auto plays = pdkPlays(hand, std::nullopt, true);
    // An empty list would let the loop below pass without checking a play.
    ASSERT_FALSE(plays.empty());
    for (const auto& play : plays)
        EXPECT_NE(std::find(play.cards.begin(), play.cards.end(), kPdkSpade3), play.cards.end()) << play.toString();
    // The trio of fives carries the three of spades first.
    const auto trio = std::find_if(plays.begin(), plays.end(), [](const PdkPlay& p) { return p.combo.type == "triple2"; });
    ASSERT_NE(trio, plays.end());
    // Indexes 0 to 2 hold the three fives, so index 3 is the first carried card.
    EXPECT_EQ(trio->cards[3], kPdkSpade3);
    // These five cards form a straight, yet without the three of spades the first play has nothing
    // to offer.
    EXPECT_TRUE(pdkPlays(cards("4 5 6 7 8"), std::nullopt, true).empty()) << "no three of spades";
}

TEST(PdkPlays, GenerationTable)
{
    // A lead lists one play per rank and type: two sevens give one single and one pair. Following
    // a single 8, the three nines yield only the single 9, and the four kings yield a single and a
    // bomb. Following a six-card straight topped by 8, the hand 3 to J gives the six-card windows
    // topped by 9, 10 and J, and no other length.
    const struct {
        const char* hand;
        std::optional<PdkCombo> toBeat;
        std::vector<std::string> keys;
    } cases[] = {
        {"3 4 5 6 7 7", std::nullopt,
         {"single:3:1:1", "single:4:1:1", "single:5:1:1", "single:6:1:1", "single:7:1:1", "pair:7:1:2", "straight:7:5:5"}},
        {"3 4 5 6 7", std::nullopt,
         {"single:3:1:1", "single:4:1:1", "single:5:1:1", "single:6:1:1", "single:7:1:1", "straight:7:5:5"}},
        {"3 9 9 9 4 5 5 K K K K", PdkCombo{"single", 8, 1, 1},
         {"single:9:1:1", "single:13:1:1", "bomb:13:1:4"}},
        {"3 4 5 6 7 8 9 10 J", PdkCombo{"straight", 8, 6, 6},
         {"straight:9:6:6", "straight:10:6:6", "straight:11:6:6"}},
        {"9", PdkCombo{"single", 8, 1, 1}, {"single:9:1:1"}},
        {"", std::nullopt, {}},
    };
    // Whole lists are compared, so an extra, missing or reordered play fails the row.
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(pdkPlays(cards(c.hand), c.toBeat, false)), c.keys) << c.hand;
    const auto plays = pdkPlays(cards("3 4 5 6 7 7"), std::nullopt, false);
    // The expected ids are 8, 12, 16, 20 and 24, so the second seven, id 25, stays in the hand.
    // Reading the straight with back() relies on the order set by the first row above.
    EXPECT_EQ(plays.back().cards, cards("3 4 5 6 7")) << "the straight from the lowest ids";
}

TEST(PdkPlays, GreedyCarryTakesLoneLowCards)
{
    const auto plays = pdkPlays(cards("9 9 9 3 4 5 5"), std::nullopt, false);
    const auto trio = std::find_if(plays.begin(), plays.end(), [](const PdkPlay& p) { return p.combo.type == "triple2"; });
    ASSERT_NE(trio, plays.end());
    // The trio comes first and its carry after it. Taking the 3 and the 4 leaves the pair of fives
    // whole.
    EXPECT_EQ(trio->cards, cards("9 9 9 3 4"));
}

TEST(PdkPlays, CarrySearchFindsThePlaneTheGreedyCarryMissed)
{
    // The greedy carry of the 3-4 plane takes the K and three fives, which reads as the longer plane topped
    // by 5; the search still offers plane:4:2:10.
    const auto plays = pdkPlays(cards("3 3 3 4 4 4 5 5 5 6 6 6 K"), std::nullopt, false);
    // Membership is enough here, because thirteen cards with four trios give many more plays than
    // the three planes looked for.
    const auto keys = keysOf(plays);
    for (const char* key : {"plane:4:2:10", "plane:5:2:10", "plane:6:2:10"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    const auto plane = std::find_if(plays.begin(), plays.end(), [](const PdkPlay& p) { return p.combo.key() == "plane:4:2:10"; });
    // The cards must read back as the combo they are offered under. Ten cards can have several
    // plane readings, and a carry holding three fives would turn this play into plane:5:2:10.
    EXPECT_EQ(pdkKind(plane->cards, false), plane->combo);
}

TEST(PdkPlays, MustTopKeepsOnlyTopSingles)
{
    // The next seat holds one card, so the only single allowed is the highest, the K with rank 13.
    const auto legal = pdkLegal(tableOf("3 4 9 9 Q K", {6, 1, 16}));
    for (const auto& play : legal) {
        if (play.combo.type == "single") {
            EXPECT_EQ(play.combo.rank, 13);
        }
    }
    // The limit touches singles only: the pair of nines must survive it. This also shows that the
    // list was not simply emptied.
    EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [](const PdkPlay& p) { return p.combo.type == "pair"; }));
}

TEST(PdkPick, Plans)
{
    // One memo serves the five hands, so a result must not depend on what an earlier call stored
    // in it.
    PdkPlanMemo memo;
    EXPECT_EQ(pdkPlan(PdkCounts{}, memo), (PdkPlan{0, 0}));
    EXPECT_EQ(pdkPlan(pdkCounts(cards("9")), memo), (PdkPlan{1, 103}));
    EXPECT_EQ(pdkPlan(pdkCounts(cards("5 5 5 3 4")), memo), (PdkPlan{1, 100}));
    // The first number is 2 here although four sevens and a three can be read as four3 when they
    // empty the hand. The trio with two carried cards above counts as 1.
    EXPECT_EQ(pdkPlan(pdkCounts(cards("7 7 7 7 3")), memo), (PdkPlan{2, 203}));
    EXPECT_EQ(pdkPlan(pdkCounts(cards("K K 2")), memo), (PdkPlan{2, 204}));
}

TEST(PdkPick, Threats)
{
    const PdkCounts none{};
    PdkCounts tens{};
    // Counts are indexed by rank, so this is a pair of tens and nothing else.
    tens[10] = 2;
    PdkCounts allKings{};
    allKings[13] = 4;
    // The full deck holds four of many ranks, and still the single two is not threatened: bombs
    // are left out when the combo is not a bomb itself.
    EXPECT_FALSE(pdkThreat(pdkCounts(pdkDeck()), {"single", 15, 1, 1}));
    // Four of a kind above the kings cannot exist, as the deck has three aces and one two.
    EXPECT_FALSE(pdkThreat(pdkCounts(pdkDeck()), {"bomb", 13, 4, 1}));
    EXPECT_TRUE(pdkThreat(allKings, {"bomb", 12, 4, 1}));
    EXPECT_TRUE(pdkThreat(tens, {"pair", 9, 2, 1}));
    EXPECT_FALSE(pdkThreat(none, {"pair", 9, 2, 1}));
}

TEST(PdkPick, LeadingValues)
{
    // The straight 3-7 is worth 28 + 204 - 15 = 217, the pair of kings 249, the single two 318.
    const PdkTable table = tableOf("3 4 5 6 7 K K 2");
    const auto legal = pdkLegal(table);
    const PdkPlay* pick = pdkBotPick(table, legal);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->combo.key(), "straight:7:5:5");
    const auto hints = pdkHints(table);
    // The hints open with the same cards the computer picks.
    EXPECT_EQ(hints.front(), cards("3 4 5 6 7"));
    EXPECT_LE(hints.size(), 20u);
}

TEST(PdkPick, PickTable)
{
    const PdkCombo nine{"single", 9, 1, 1};
    const std::array<std::vector<int>, 3> nothing{};
    // The first two rows share a hand and differ only in the next seat's count: at 2 cards the K
    // is spent to beat the nine, at 9 cards the 10 is enough. In the last row a next seat with one
    // card forbids the low singles, and the pair of nines is preferred to leading the K.
    const struct {
        const char* name;
        PdkTable table;
        std::vector<int> pick;
    } cases[] = {
        {"highest when an opponent is at two and nothing is safe", tableOf("10 Q K 3 4", {5, 2, 16}, nine), cards("K")},
        {"cheapest when opponents are far", tableOf("10 Q K 3 4", {5, 9, 16}, nine), cards("10")},
        {"a play that empties the hand first", tableOf("5 5 5 6", {4, 9, 16}), cards("5 5 5 6")},
        {"the pair of nines against a next seat at one card", tableOf("3 4 9 9 Q K", {6, 1, 16}), cards("9 9")},
    };
    for (const auto& c : cases) {
        // The legal plays come from the same table that is handed to the pick.
        const auto legal = pdkLegal(c.table);
        const PdkPlay* pick = pdkBotPick(c.table, legal);
        ASSERT_TRUE(pick) << c.name;
        EXPECT_EQ(pick->cards, c.pick) << c.name;
    }
    // With no cards there is no play, so the pick is null and the hint list is empty.
    EXPECT_FALSE(pdkBotPick(tableOf(""), {}));
    EXPECT_TRUE(pdkHints(tableOf("")).empty());
}

TEST(PdkHints, FollowingHintsListBombsLast)
{
    const auto hints = pdkHints(tableOf("9 9 9 9 6 6 6 6 K", {9, 9, 16}, PdkCombo{"single", 5, 1, 1}));
    // Singles run from low to high and may break up a four of a kind. The bombs follow, again from
    // low to high, although each would beat the five as well.
    EXPECT_EQ(hints, (Hints{cards("6"), cards("9"), cards("K"), cards("6 6 6 6"), cards("9 9 9 9")}));
}

TEST(PdkSelection, StatusTable)
{
    const PdkCombo pair8{"pair", 8, 2, 1};
    const PdkCombo bomb9{"bomb", 9, 4, 1};
    // The rows 3 3 3 4 differ only in the K left behind: a trio may carry a single card only when
    // that empties the hand. Against a pair of eights, four fives pass as a bomb, a straight is
    // the wrong type and a pair of sevens is too small. With the next seat at one card, the single
    // 5 is refused while the pair of fives and the A pass.
    const struct {
        PdkTable table;
        const char* selection;
        PdkSelectionStatus status;
    } cases[] = {
        {tableOf("3 4 5", {3, 16, 16}, std::nullopt, true), "", PdkSelectionStatus::empty},
        {tableOf("3 4 5 6 7 8", {6, 16, 16}, std::nullopt, true), "4 5 6 7 8", PdkSelectionStatus::needSpade3},
        {tableOf("3 3 3 4 K", {5, 16, 16}), "3 3 3 4", PdkSelectionStatus::shortCarry},
        {tableOf("3 3 3 4", {4, 16, 16}), "3 3 3 4", PdkSelectionStatus::ok},
        {tableOf("3 4 K", {3, 16, 16}), "3 4", PdkSelectionStatus::notAType},
        {tableOf("7 7 K", {3, 16, 16}, pair8), "7 7", PdkSelectionStatus::tooSmall},
        {tableOf("7 8 9 10 J K", {6, 16, 16}, pair8), "7 8 9 10 J", PdkSelectionStatus::wrongType},
        {tableOf("5 5 5 5 K", {5, 16, 16}, pair8), "5 5 5 5", PdkSelectionStatus::ok},
        {tableOf("6 6 6 6 K", {5, 16, 16}, bomb9), "6 6 6 6", PdkSelectionStatus::tooSmall},
        {tableOf("5 5 A", {3, 1, 16}), "5", PdkSelectionStatus::mustTop},
        {tableOf("5 5 A", {3, 1, 16}), "5 5", PdkSelectionStatus::ok},
        {tableOf("5 5 A", {3, 1, 16}), "A", PdkSelectionStatus::ok},
    };
    // Statuses are compared as text so that a failure prints their names.
    for (const auto& c : cases)
        EXPECT_EQ(toString(pdkCheckSelection(c.table, cards(c.selection)).status), toString(c.status)) << c.selection;
    // The count given for seat 0 is 16 while the hand holds four cards, and the short trio is
    // still accepted with len 4.
    EXPECT_EQ(pdkCheckSelection(tableOf("3 3 3 4"), cards("3 3 3 4")).combo, (PdkCombo{"triple2", 3, 4, 1}));
}

TEST(PdkSelection, SmartSwipe)
{
    const auto whole = tableOf("3 3 4 4 5 6 7 8 9 K");
    // A swipe that already forms a play needs no correction, so nothing is returned.
    EXPECT_FALSE(pdkSmartSwipe(whole, cards("3 4 5 6 7 8 9"))) << "already a straight";
    // The straight keeps the first 3 and drops the second.
    EXPECT_EQ(pdkSmartSwipe(whole, cards("3 3 4 5 6 7")), cards("3 4 5 6 7"));
    EXPECT_EQ(pdkSmartSwipe(whole, cards("3 3 4 4 K")), cards("3 3 4 4"));
    // Dropping the K would leave just a pair, and that is not suggested, unlike the two pairs
    // above.
    EXPECT_FALSE(pdkSmartSwipe(tableOf("5 5 K 3"), cards("5 5 K")));
    const auto following = tableOf("6 7 8 9 10 J Q", {7, 16, 16}, PdkCombo{"straight", 9, 5, 5});
    // The windows topped by 10, J and Q would each beat the straight topped by 9. The lowest is
    // taken, at exactly five cards.
    EXPECT_EQ(pdkSmartSwipe(following, cards("6 7 8 9 10 J Q")), cards("6 7 8 9 10"));
}

} // namespace
