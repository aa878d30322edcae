// The gomoku threat searches: VCF with its failure table, VCT, the open-four check and the guard.
#include <gtest/gtest.h>

#include "games/gomoku/gomoku_threats.h"
#include "gomoku_test_boards.h"

#include <algorithm>

namespace kavo::gomoku {
namespace {

using testing::boardWith;
using testing::cellAt;
using testing::loadedEngine;

// White fillers far from every line of the tests, so Black is to move.
const std::initializer_list<std::pair<int, int>> kWhiteCorners{{0, 0}, {0, 14}, {14, 0}, {14, 14}};

TEST(GomokuThreatsTest, AFourWhoseFivePointBlackMayNotPlayWinsAtOnce)
{
    // White E8-G8 between Black C8 and I8; H8 is an overline point for Black (column 7 above and below).
    const GomokuBoard board = boardWith({{7, 2}, {7, 8}, {5, 7}, {6, 7}, {8, 7}, {9, 7}, {10, 7}},
                                        {{7, 4}, {7, 5}, {7, 6}, {0, 0}, {0, 14}, {14, 0}});
    auto renju = loadedEngine(GomokuRule::renju, board);
    ASSERT_EQ(renju->side(), kGomokuWhite);
    ASSERT_TRUE(renju->forbidden(cellAt(7, 7)));
    GomokuThreats renjuThreats(*renju);
    EXPECT_EQ(renjuThreats.vcfRoot(1, 1000), cellAt(7, 3));

    auto freestyle = loadedEngine(GomokuRule::freestyle, board);
    GomokuThreats freestyleThreats(*freestyle);
    EXPECT_EQ(freestyleThreats.vcfRoot(1, 1000), -1) << "Black blocks at H8";
}

TEST(GomokuThreatsTest, ABlackOpenFourWithAnOverlineFivePointIsAPlainFour)
{
    // Black B8 C8 beyond the table's window: D8 would make six, so H8 gives a single five point at I8.
    const GomokuBoard board =
        boardWith({{7, 1}, {7, 2}, {7, 4}, {7, 5}, {7, 6}}, {{0, 0}, {0, 14}, {14, 0}, {14, 14}, {14, 7}});
    auto renju = loadedEngine(GomokuRule::renju, board);
    EXPECT_EQ(renju->level(cellAt(7, 7), kGomokuBlack), kLevelOpenFour);
    GomokuThreats renjuThreats(*renju);
    EXPECT_FALSE(renjuThreats.verifiedOpen4(cellAt(7, 7)));
    EXPECT_EQ(renjuThreats.vcfRoot(1, 1000), -1);

    auto freestyle = loadedEngine(GomokuRule::freestyle, board);
    GomokuThreats freestyleThreats(*freestyle);
    EXPECT_TRUE(freestyleThreats.verifiedOpen4(cellAt(7, 7)));
    EXPECT_EQ(freestyleThreats.vcfRoot(1, 1000), cellAt(7, 3)) << "six is five in freestyle";
}

TEST(GomokuThreatsTest, DefenderFivePointsDecideTheVcf)
{
    struct Case {
        const char* name;
        GomokuBoard board;
        int found;
    };
    // Black (to move) has an open three in row 7 worth a VCF on its own.
    const std::vector<Case> cases{
        {"no defender five", boardWith({{7, 5}, {7, 6}, {7, 7}, {12, 12}}, {{2, 2}, {2, 3}, {2, 4}, {0, 14}}),
         cellAt(7, 4)},
        {"two defender five points", boardWith({{7, 5}, {7, 6}, {7, 7}, {12, 12}}, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}), -1},
        {"one defender five point that is no four",
         boardWith({{7, 5}, {7, 6}, {7, 7}, {2, 1}}, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}), -1},
        {"one defender five point whose block is a four",
         boardWith({{7, 5}, {7, 6}, {7, 7}, {2, 1}, {3, 5}, {4, 4}, {5, 3}}, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {0, 14}, {14, 0}, {14, 14}}),
         cellAt(2, 6)},
    };
    for (const auto& c : cases) {
        auto engine = loadedEngine(GomokuRule::freestyle, c.board);
        ASSERT_EQ(engine->side(), kGomokuBlack) << c.name;
        GomokuThreats threats(*engine);
        EXPECT_EQ(threats.vcfRoot(6, 30000), c.found) << c.name;
    }
}

TEST(GomokuThreatsTest, AStoredFailureHoldsUpToItsDepth)
{
    auto engine = loadedEngine(GomokuRule::freestyle, boardWith({{7, 5}, {7, 6}, {7, 7}, {12, 12}}, kWhiteCorners));
    GomokuThreats threats(*engine);
    ASSERT_EQ(threats.vcfRoot(8, 30000), cellAt(7, 4));
    threats.rememberFailure(8);
    EXPECT_EQ(threats.vcfRoot(8, 30000), -1);
    EXPECT_EQ(threats.vcfRoot(3, 30000), -1);
    EXPECT_EQ(threats.vcfRoot(9, 30000), cellAt(7, 4));
}

TEST(GomokuThreatsTest, VcfNodeLimitReportsNoWin)
{
    auto engine = loadedEngine(GomokuRule::freestyle, boardWith({{7, 5}, {7, 6}, {7, 7}, {12, 12}}, kWhiteCorners));
    GomokuThreats threats(*engine);
    EXPECT_EQ(threats.vcfRoot(8, 0), -1);
    EXPECT_EQ(threats.vcfRoot(8, 1), cellAt(7, 4)) << "a cut search leaves no failure behind";
}

TEST(GomokuThreatsTest, VctFindsADoubleThreeAndNeverStartsUnderThreat)
{
    // Black F8 G8 and H6 H7: H8 makes two open threes, which no single White stone stops.
    const GomokuBoard quiet = boardWith({{7, 5}, {7, 6}, {5, 7}, {6, 7}}, kWhiteCorners);
    auto engine = loadedEngine(GomokuRule::freestyle, quiet);
    GomokuThreats threats(*engine);
    EXPECT_EQ(threats.vcfRoot(8, 30000), -1);
    const GomokuBoard before = engine->flat();
    EXPECT_GE(threats.vctRoot(3, 1000000), 0);
    EXPECT_EQ(engine->flat(), before);

    // The same stones with an open three of White (a level-5 point for White): no VCT is tried.
    const GomokuBoard threatened = boardWith({{7, 5}, {7, 6}, {5, 7}, {6, 7}, {12, 12}}, {{1, 3}, {1, 4}, {1, 5}, {14, 0}, {14, 14}});
    auto underThreat = loadedEngine(GomokuRule::freestyle, threatened);
    GomokuThreats guarded(*underThreat);
    EXPECT_EQ(guarded.vctRoot(3, 1000000), -1);

    // And with a single White five point.
    const GomokuBoard five = boardWith({{7, 5}, {7, 6}, {5, 7}, {6, 7}, {1, 2}}, {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {14, 14}});
    auto facingFive = loadedEngine(GomokuRule::freestyle, five);
    GomokuThreats facing(*facingFive);
    EXPECT_EQ(facing.vctRoot(3, 1000000), -1);
}

TEST(GomokuThreatsTest, GuardKeepsTheCandidatesThatStopTheOpponentsVcf)
{
    // White (not to move) has an open three in row 7: its VCF is an open four at either end.
    const GomokuBoard board = boardWith({{12, 12}, {12, 10}, {0, 7}}, {{7, 5}, {7, 6}, {7, 7}});
    auto engine = loadedEngine(GomokuRule::freestyle, board);
    ASSERT_EQ(engine->side(), kGomokuBlack);
    GomokuThreats threats(*engine);
    const std::vector<int> candidates{cellAt(3, 3), cellAt(7, 4)};
    const std::vector<int> kept = threats.avoidOpponentVcf(candidates);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), cellAt(7, 4));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), cellAt(3, 3)), 0);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), cellAt(7, 8)), 1);
}

TEST(GomokuThreatsTest, GuardAnswersItsInputWhenNothingChanges)
{
    const std::vector<int> candidates{cellAt(3, 3), cellAt(9, 9)};
    // The opponent has no VCF.
    auto quiet = loadedEngine(GomokuRule::freestyle, boardWith({{7, 7}, {7, 8}}, {{8, 8}}));
    ASSERT_EQ(quiet->side(), kGomokuWhite);
    GomokuThreats quietThreats(*quiet);
    EXPECT_EQ(quietThreats.avoidOpponentVcf(candidates), candidates);

    // White's open four: every candidate still leaves a five.
    auto lost = loadedEngine(GomokuRule::freestyle, boardWith({{12, 12}, {12, 10}, {0, 7}, {10, 0}}, {{7, 4}, {7, 5}, {7, 6}, {7, 7}}));
    ASSERT_EQ(lost->side(), kGomokuBlack);
    GomokuThreats lostThreats(*lost);
    EXPECT_EQ(lostThreats.avoidOpponentVcf(candidates), candidates);
}

} // namespace
} // namespace kavo::gomoku
