// Complete hands, waits, visible tiles and discard hints.
#include "games/riichi/riichi_tenpai.h"

#include <gtest/gtest.h>

#include "base/errors.h"

using namespace kavo::riichi;

namespace {

using Tiles = std::vector<std::string>;

RiichiCounts countsOf(const char* compact) { return riichiCounts(riichiTilesOf(compact)); }

std::vector<std::string> waitCodes(const char* compact, int melds = 0)
{
    std::vector<std::string> codes;
    for (int kind : riichiWaitKinds(countsOf(compact), melds))
        codes.push_back(riichiCodeOfKind(kind));
    return codes;
}

const RiichiSight kNothingSeen({}, {}, {}, {});

TEST(RiichiTenpai, CompleteHands)
{
    const struct {
        const char* hand;
        int melds;
        bool complete;
    } cases[] = {
        {"m123456789p12355", 0, true},     // four runs and the pair p5
        {"m11p22s33z112233m55", 0, true},  // seven pairs
        {"m1111p22s33z112233", 0, false},  // a kind held four times is not two pairs
        {"m19p19s19z12345677", 0, true},   // thirteen orphans
        {"m11p22s33z112233", 1, false},    // a meld turns seven pairs off
        {"m123456789p1235", 0, false},     // thirteen tiles
        {"m123456p55", 1, false},          // eleven tiles with one meld are not enough
        {"m123456p555s55", 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(riichiIsComplete(countsOf(c.hand), c.melds), c.complete) << c.hand << " melds " << c.melds;
}

TEST(RiichiTenpai, WaitKinds)
{
    EXPECT_EQ(waitCodes("m19p19s19z1234567"),
              (Tiles{"m1", "m9", "p1", "p9", "s1", "s9", "z1", "z2", "z3", "z4", "z5", "z6", "z7"}));
    EXPECT_EQ(waitCodes("m119p19s19z123456"), (Tiles{"z7"}));
    EXPECT_EQ(waitCodes("m1112345678999"), (Tiles{"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"}));
    // m1111 m234 m567 m89 + p11 would complete with a fifth m1: never a wait.
    EXPECT_EQ(waitCodes("m1111234567p11m9"), (Tiles{"m8"}));
    const RiichiCounts counts = countsOf("m1112345678999");
    (void)riichiWaitKinds(counts, 0);
    EXPECT_EQ(counts, countsOf("m1112345678999"));
}

TEST(RiichiTenpai, LeftCountsStayInRange)
{
    const RiichiSight sight({}, {}, {"s5", "s5"}, {"s0"});
    EXPECT_EQ(sight.leftOf(riichiKindOf("s5")), 1);
    const RiichiSight overSeen({"p3"}, {"p3", "p3"}, {"p3"}, {"p3"});
    EXPECT_EQ(overSeen.leftOf(riichiKindOf("p3")), 0);
}

TEST(RiichiTenpai, WaitsNowNeedThirteenTiles)
{
    const auto waits = riichiWaitsNow(riichiTilesOf("m119p19s19z123456"), 0, RiichiSight({"z7"}, {}, {}, {}));
    ASSERT_TRUE(waits);
    EXPECT_EQ(*waits, (std::vector<RiichiWait>{{"z7", 3}}));
    EXPECT_FALSE(riichiWaitsNow(riichiTilesOf("m119p19s19z12345"), 0, kNothingSeen));
    EXPECT_FALSE(riichiWaitsNow(riichiTilesOf("m1357p2468s1357z1"), 0, kNothingSeen));
    EXPECT_THROW((void)riichiWaitsNow(Tiles(13, "z8"), 0, kNothingSeen), kavo::FormatError);
}

TEST(RiichiTenpai, HintsPerReadyDiscard)
{
    // Discarding p1 leaves m123 m456 m789 p23 z11 waiting on p1 and p4: its own discard, so furiten.
    const Tiles hand = riichiTilesOf("m123456789p123z11");
    const auto hints = riichiTenpaiHints(hand, {"s9", "p1"}, false, false, 0, {}, {"p1"}, kNothingSeen);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].discard, "p1");
    EXPECT_TRUE(hints[0].riichi);
    EXPECT_TRUE(hints[0].furiten);
    EXPECT_EQ(hints[0].waits, (std::vector<RiichiWait>{{"p1", 4}, {"p4", 4}}));
    EXPECT_EQ(hints[0].total(), 8);

    // Waiting on m1/m4 after discarding z1 with m4 already in the own river (claimed or not): furiten.
    const Tiles other = riichiTilesOf("m23456789p234z11s5");
    const auto fromRiver = riichiTenpaiHints(other, {"s5"}, false, false, 0, {"m4="}, {}, kNothingSeen);
    ASSERT_EQ(fromRiver.size(), 1u);
    EXPECT_TRUE(fromRiver[0].furiten);
    // A standing furiten counts only in riichi.
    EXPECT_FALSE(riichiTenpaiHints(other, {"s5"}, true, false, 0, {}, {}, kNothingSeen)[0].furiten);
    EXPECT_TRUE(riichiTenpaiHints(other, {"s5"}, true, true, 0, {}, {}, kNothingSeen)[0].furiten);
    // A candidate the hand does not hold, or that leaves it unready, gives no hint.
    EXPECT_TRUE(riichiTenpaiHints(other, {"p9", "m2"}, false, false, 0, {}, {}, kNothingSeen).empty());
}

} // namespace
