// The guandan hand plan and its groups, and the tribute choice built on it.
#include "games/guandan/guandan_plan.h"

#include <gtest/gtest.h>

#include "games/guandan/guandan_tribute.h"
#include "guandan_test_cards.h"

using namespace kavo::guandan;
using kavo::guandan::testing::cards;

namespace {

constexpr GdPlanValue plays(GdPlanValue cost, int halves)
{
    return 64 * cost + halves;
}

} // namespace

TEST(GdPlan, Values)
{
    const struct {
        const char* name;
        std::vector<int> hand;
        int level;
        GdPlanValue value;
    } cases[]{
        {"empty", {}, 7, 0},
        {"single 2", cards("2"), 7, plays(165, 2)},
        {"single ace", cards("A"), 7, plays(105, 2)},
        {"single level card", cards("7"), 7, plays(100, 2)},
        {"full house", cards("8 8 8 4 4"), 2, plays((50 + 21) + (50 + 44), 2)},
        {"lone triple", cards("8 8 8"), 2, plays(71 + 50, 2)},
        {"straight", cards("3s 4c 5d 6s 7c"), 2, plays(106, 2)},
        {"straight flush", cards("3s 4s 5s 6s 7s"), 2, plays(20, 2)},
        {"joker bomb", cards("SJ SJ BJ BJ"), 2, plays(6, 2)},
        {"two lone jokers", cards("SJ BJ"), 2, plays(95, 2) + plays(90, 2)},
        {"two lone wilds", cards("*2 *2"), 2, plays(100, 2)},
        // Eight twos: key digits near 9^12, the memo needs 64-bit keys.
        {"bomb of eight", cards("2 2 2 2 2 2 2 2"), 5, plays(30 - 12, 2)},
    };
    for (const auto& c : cases) {
        GdPlanMemo memo;
        EXPECT_EQ(gdPlan(c.hand, c.level, memo), c.value) << c.name;
    }
}

TEST(GdPlan, SharedMemoGivesTheSameValues)
{
    const auto hand = cards("3 3 4 4 5 5 6 7 8 9 10 J J J Q K K A A *2 *2 SJ BJ 9 9 9 4");
    GdPlanMemo fresh;
    const GdPlanValue whole = gdPlan(hand, 2, fresh);
    EXPECT_LT(whole, kGdPlanImpossible);
    GdPlanMemo shared;
    for (std::size_t drop = 0; drop < hand.size(); ++drop) {
        std::vector<int> rest = hand;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(drop));
        GdPlanMemo own;
        EXPECT_EQ(gdPlan(rest, 2, shared), gdPlan(rest, 2, own));
    }
}

TEST(GdPlan, Groups)
{
    using Keys = std::vector<std::string>;
    const struct {
        const char* name;
        std::vector<int> hand;
        Keys keys;
    } cases[]{
        {"triple and two pairs", cards("9 9 9 4 4 6 6"), {"pair:4:2:", "pair:6:2:", "triple:9:3:", "full_house:9:5:"}},
        {"straight", cards("3s 4c 5d 6s 7c"), {"straight:7:5:"}},
        {"straight flush", cards("3s 4s 5s 6s 7s K"), {"straight_flush:7:5:0", "single:13:1:"}},
        {"wilds left", cards("*2 *2"), {"pair:2:2:"}},
        {"jokers", cards("SJ BJ BJ"), {"single:16:1:", "pair:17:2:"}},
        {"joker bomb", cards("SJ SJ BJ BJ 5"), {"single:5:1:", "joker_bomb:17:4:"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        GdPlanMemo memo;
        EXPECT_EQ(gdGroups(c.hand, 2, memo), c.keys) << c.name;
    }
}

TEST(GdTribute, Choice)
{
    EXPECT_FALSE(gdBotGive(cards("3 4"), {}, 2, true));
    {
        // Both copies of the ace of spades: only the first in hand order is tried.
        const auto hand = cards("As As 3");
        EXPECT_EQ(gdBotGive(hand, {hand[1], hand[0]}, 2, true), hand[0]);
    }
    {
        // Equal plans (two bombs either way): the lower power goes; a level card counts above an ace.
        const auto hand = cards("3 3 3 3 3 9 9 9 9 9");
        EXPECT_EQ(gdBotGive(hand, {hand[5], hand[0]}, 2, true), hand[0]);
        const auto levelHand = cards("7 7 7 7 7 A A A A A");
        EXPECT_EQ(gdBotGive(levelHand, {levelHand[0], levelHand[5]}, 7, true), levelHand[5]);
    }
    {
        // Returning: the 9 completes 5-6-7-8-9, the loose 3 goes.
        const auto hand = cards("5s 6c 7s 8c 9s 3d");
        EXPECT_EQ(gdBotGive(hand, {hand[4], hand[5]}, 12, false), hand[5]);
    }
    {
        // Returning with two threes: the one fewer straight flushes need is the only one tried.
        const auto hand = cards("3s 4s 5s 6s 3c *2");
        EXPECT_EQ(gdBotGive(hand, {hand[0], hand[4]}, 2, false), hand[4]);
    }
}
