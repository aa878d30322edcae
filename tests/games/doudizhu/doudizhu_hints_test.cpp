// Doudizhu hand plans, hints and the computer play.
#include "games/doudizhu/doudizhu_hints.h"

#include <gtest/gtest.h>

#include "doudizhu_test_cards.h"
#include "games/doudizhu/doudizhu_plays.h"

using namespace kavo::doudizhu;
using kavo::doudizhu::testing::cards;

namespace {

// Turns short card strings into inputs for the plan search, the computer's play and the hint list,
// and compares the results as card ids. tableOf() feeds ddzBotPlay and ddzHints, while planOf()
// calls the plan search directly with counts per rank. The leading hints are checked against the
// computer's own choice, so a change to its costs can move both. By default there is nothing to
// beat, which means a lead.
DdzHintTable tableOf(const std::string& hand, int seat, int landlord, std::array<int, 3> counts = {17, 17, 17},
                     DdzToBeat toBeat = std::monostate{}, std::optional<int> toBeatSeat = std::nullopt)
{
    return DdzHintTable{cards(hand), seat, landlord, counts, std::move(toBeat), toBeatSeat};
}

DdzHandPlan planOf(const std::string& hand)
{
    // Each call gets a fresh memo, so no case can lean on an earlier one.
    DdzPlanMemo memo;
    return detail::ddzPlan(detail::handCounts(cards(hand)), memo);
}

TEST(DdzHints, HandPlans)
{
    // In these rows the score is 100 for each hand plus a small extra: the run costs 100 and the 9
    // costs 103, so "3 4 5 6 7 9" is two hands and 203.
    const struct {
        const char* hand;
        int hands;
        int score;
    } cases[] = {
        {"3 4 5 6 7", 1, 100},
        {"9", 1, 103},
        {"3 4 5 6 7 9", 2, 203},
        {"9 9 9 3", 1, 103},
        {"7 7 7 7 sj bj", 2, 200},
        {"2 2 2 3 3", 1, 101},
    };
    for (const auto& c : cases) {
        const auto plan = planOf(c.hand);
        EXPECT_EQ(plan.hands, c.hands) << c.hand;
        EXPECT_EQ(plan.score, c.score) << c.hand;
    }
}

TEST(DdzHints, LeadsTheCheapestPlayAndKeepsTheRunForLast)
{
    // The single 9 costs 36 + 100 - 2 - 72 = 62, the run 3..7 costs 12 + 103 - 10 - 24 = 81.
    EXPECT_EQ(ddzBotPlay(tableOf("3 4 5 6 7 9", 0, 0)), cards("9"));
}

TEST(DdzHints, ComputerPlayTable)
{
    // Seat 1 plays against landlord 0 in each row, so seat 2 is the partner and seat 0 the
    // opponent. Counts are listed by seat: {17, 5, 1} puts the partner at one card. The last
    // argument is the seat that played the cards to beat, and nullopt as the result is a pass.
    const struct {
        const char* name;
        DdzHintTable table;
        std::optional<std::vector<int>> play;
    } cases[] = {
        {"whole hand at once", tableOf("3 3 3 4 4 4 5 6", 1, 0), cards("3 3 3 4 4 4 5 6")},
        {"lowest single to a partner with one card", tableOf("3 5 5 9 K", 1, 0, {17, 5, 1}), cards("3")},
        {"lowest pair to a partner with two cards", tableOf("3 5 5 9 9 K", 1, 0, {17, 6, 2}), cards("5 5")},
        {"highest single before a bomb when an opponent is at one card",
         tableOf("6 9 K 7 7 7 7", 1, 0, {1, 7, 10}, cards("5"), 0), cards("K")},
        {"bomb when only a bomb beats and an opponent is short",
         tableOf("3 7 7 7 7", 1, 0, {2, 5, 10}, cards("A"), 0), cards("7 7 7 7")},
        {"pass on the partner's pair", tableOf("3 4 9 9 K", 1, 0, {17, 5, 9}, cards("5 5"), 2), std::nullopt},
        {"top the partner's single when nearly out", tableOf("9 K", 1, 0, {17, 2, 9}, cards("5"), 2), cards("K")},
        {"nothing beats", tableOf("3 4", 1, 0, {17, 2, 9}, cards("2"), 0), std::nullopt},
        {"follow cheaply when it fits the plan", tableOf("3 4 5 6 7 9 J", 1, 0, {17, 7, 17}, cards("8"), 0), cards("9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ddzBotPlay(c.table), c.play) << c.name;
}

TEST(DdzHints, LeadingHintsStartWithTheComputerPlay)
{
    const auto table = tableOf("3 3 4 4 5 5 6 6 7 7 8 9 10 J Q K A 2 sj bj", 0, 0, {20, 17, 17});
    const auto hints = ddzHints(table);
    ASSERT_FALSE(hints.empty());
    EXPECT_LE(hints.size(), 20u);
    EXPECT_EQ(hints.front(), ddzBotPlay(table).value());
    // After the first entry, lower ranks first and, on equal rank, longer plays first.
    const auto plays = ddzPlays(table.hand, std::monostate{});
    std::vector<DdzPlay> rest;
    // The search starts at 1 because the first hint is the computer's choice and stands outside
    // the order. Hints are bare card lists, so each is looked up among the legal plays to get what
    // ddzHintOrder compares.
    for (std::size_t i = 1; i < hints.size(); ++i)
        for (const auto& play : plays)
            if (play.cards == hints[i])
                rest.push_back(play);
    // Equal sizes confirm that the look-up lost or doubled nothing before neighbours are compared.
    ASSERT_EQ(rest.size(), hints.size() - 1);
    for (std::size_t i = 1; i < rest.size(); ++i)
        EXPECT_LE(ddzHintOrder(rest[i - 1], rest[i]), 0) << i;
}

TEST(DdzHints, FollowingHintsListEveryBeatingPlay)
{
    const auto hints = ddzHints(tableOf("9 9 10 10 6 6 6 6 sj bj", 1, 0, {17, 10, 17}, cards("5 5"), 0));
    // Ids 20 to 23 are the four sixes. Their pair is listed although it splits the bomb, and the
    // bomb and the two jokers come after the ordinary pairs.
    const std::vector<std::vector<int>> expected{{20, 21}, cards("9 9"), cards("10 10"), {20, 21, 22, 23}, {52, 53}};
    EXPECT_EQ(hints, expected);
    // When nothing beats the cards the list is empty; there is no entry for passing.
    EXPECT_TRUE(ddzHints(tableOf("3 4", 1, 0, {17, 2, 17}, cards("2"), 0)).empty());
}

} // namespace
