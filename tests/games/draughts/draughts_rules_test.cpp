// The variant tables, start boards, square names, game ids, board checks and the move's identity.
#include "games/draughts/draughts_rules.h"

#include "base/errors.h"
#include "games/draughts/draughts_move.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kavo::draughts;

namespace {

TEST(DraughtsRules, VariantTable)
{
    // One expected line per variant. The rows below are filled by position and three bools stand
    // side by side, so swapping two of them would still compile and test the wrong rule.
    struct Row {
        DraughtsVariant variant;
        int size, rows;
        bool back, flying, most;
        DraughtsCrown crown;
        // Empty where the variant sets no repetition limit, as in the English game.
        std::optional<int> repetition;
        std::size_t endgames;
        int kingOnly, first;
    };
    const Row rows[] = {
        {DraughtsVariant::international, 10, 4, true, true, true, DraughtsCrown::passes, 3, 2, 50, kWhite},
        {DraughtsVariant::english, 8, 3, false, false, false, DraughtsCrown::stops, std::nullopt, 0, 80, kBlack},
        {DraughtsVariant::russian, 8, 3, true, true, false, DraughtsCrown::continues, 3, 4, 30, kWhite},
        {DraughtsVariant::brazilian, 8, 3, true, true, true, DraughtsCrown::passes, 3, 1, 40, kWhite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(draughtsVariantName(row.variant)));
        const DraughtsRules& r = DraughtsRules::of(row.variant);
        EXPECT_EQ(r.size, row.size);
        EXPECT_EQ(r.rowsOfMen, row.rows);
        EXPECT_EQ(r.menCaptureBackwards, row.back);
        EXPECT_EQ(r.flyingKings, row.flying);
        EXPECT_EQ(r.mustTakeMost, row.most);
        EXPECT_EQ(r.crown, row.crown);
        EXPECT_EQ(r.repetitionLimit, row.repetition);
        EXPECT_EQ(r.endgames.size(), row.endgames);
        // Counted in plies, one side's single move each, so 50 means 25 moves by each side.
        EXPECT_EQ(r.kingOnlyPlies, row.kingOnly);
        EXPECT_EQ(r.firstToMove, row.first);
    }
    const auto& russian = DraughtsRules::of(DraughtsVariant::russian).endgames;
    EXPECT_EQ(russian[0].sides.size(), 10u);
    // These checks depend on the order of the table: index 3 is the last of the four Russian
    // endgame entries. Its limit is given in moves for each side, unlike the plies above.
    EXPECT_EQ(russian[3].totals, (std::vector<int>{6, 7}));
    EXPECT_EQ(russian[3].movesEach, 60);
}

TEST(DraughtsRules, StartBoards)
{
    const DraughtsBoard board = draughtsStartBoard(DraughtsVariant::international);
    ASSERT_EQ(board.size(), 100u);
    int black = 0, white = 0;
    for (int sq = 0; sq < 100; ++sq) {
        const int row = sq / 10;
        if (board[sq] == kBlack) {
            // On the 10 x 10 board Black fills rows 0 to 3 and White rows 6 to 9, leaving rows 4
            // and 5 empty. Four rows of five dark squares make 20 men a side; the English board
            // has three rows of four, which makes 12.
            ++black;
            EXPECT_LT(row, 4);
        } else if (board[sq] == kWhite) {
            ++white;
            EXPECT_GE(row, 6);
        } else {
            EXPECT_EQ(board[sq], 0);
        }
        if (board[sq] != 0) {
            // Dark squares are those where row plus column is odd, so square 0 is light and square
            // 1 is dark.
            EXPECT_EQ((row + sq % 10) % 2, 1);
        }
    }
    EXPECT_EQ(black, 20);
    EXPECT_EQ(white, 20);
    const DraughtsBoard english = draughtsStartBoard(DraughtsVariant::english);
    EXPECT_EQ(std::count(english.begin(), english.end(), kBlack), 12);
    EXPECT_EQ(std::count(english.begin(), english.end(), kWhite), 12);
}

// International and English names number the dark squares row by row from the top. Index 98 is row
// 9, column 8: nine rows of five come before it and it is the fifth in its own, which gives 50.
// Russian and Brazilian names use a letter and a rank counted from the bottom, so index 56, row 7
// and column 0, is a1.
TEST(DraughtsRules, SquareNames)
{
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::international, 1), "1");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::international, 98), "50");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::english, 1), "1");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::english, 62), "32");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::russian, 56), "a1");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::brazilian, 56), "a1");
    EXPECT_EQ(draughtsSquareName(DraughtsVariant::russian, 7), "h8");
    // The last square of an 8 x 8 board is 63, so 64 is the first index refused.
    EXPECT_THROW((void)draughtsSquareName(DraughtsVariant::english, 64), kavo::ArgumentError);
}

TEST(DraughtsRules, GameIdsAndNames)
{
    const std::pair<const char*, DraughtsVariant> ids[] = {{"draughts_10", DraughtsVariant::international},
                                                           {"checkers", DraughtsVariant::english},
                                                           {"draughts_russian", DraughtsVariant::russian},
                                                           {"draughts_brazilian", DraughtsVariant::brazilian}};
    for (const auto& [id, variant] : ids) {
        // The two lookups agree on known ids and differ on unknown ones: this one returns nothing,
        // while draughtsVariantForGameId falls back to international.
        EXPECT_EQ(draughtsVariantOfGameId(id), variant);
        EXPECT_EQ(draughtsVariantForGameId(id), variant);
        EXPECT_EQ(draughtsGameId(variant), id);
        EXPECT_EQ(draughtsVariantOfName(draughtsVariantName(variant)), variant);
    }
    EXPECT_EQ(draughtsVariantOfGameId("chess"), std::nullopt);
    EXPECT_EQ(draughtsVariantOfGameId(""), std::nullopt);
    EXPECT_EQ(draughtsVariantForGameId("draughts"), DraughtsVariant::international);
    EXPECT_EQ(draughtsVariantName(DraughtsVariant::brazilian), "brazilian");
    EXPECT_EQ(draughtsVariantAt(2), DraughtsVariant::russian);
    // There are four variants, at indices 0 to 3, so 4 is one past the end.
    EXPECT_THROW((void)draughtsVariantAt(4), kavo::ArgumentError);
}

TEST(DraughtsRules, BoardChecksRefuseImpossibleInput)
{
    DraughtsBoard board = draughtsStartBoard(DraughtsVariant::english);
    EXPECT_NO_THROW(checkDraughtsBoard(DraughtsVariant::english, board));
    // The 64-square English board is refused because the international one needs 100 squares.
    EXPECT_THROW(checkDraughtsBoard(DraughtsVariant::international, board), kavo::ArgumentError);
    for (std::uint8_t bad : {3, 4, 7, 8, 9, 255}) {
        DraughtsBoard broken = board;
        // Square 1 is dark and may hold a man, so it is the value that gets refused and not the
        // place. Each pass spoils a fresh copy, which keeps the cases apart.
        broken[1] = bad;
        EXPECT_THROW(checkDraughtsBoard(DraughtsVariant::english, broken), kavo::ArgumentError) << int(bad);
    }
    board[0] = kWhite; // a light square
    EXPECT_THROW(checkDraughtsBoard(DraughtsVariant::english, board), kavo::ArgumentError);
    EXPECT_NO_THROW(checkDraughtsColour(1));
    EXPECT_THROW(checkDraughtsColour(0), kavo::ArgumentError);
    EXPECT_THROW(checkDraughtsColour(3), kavo::ArgumentError);
}

TEST(DraughtsMove, EqualityHashAndText)
{
    // The fields are the start square, the landing squares in order, the captured squares and
    // whether the man is crowned.
    const DraughtsMove step{72, {61}, {}, false};
    const DraughtsMove capture{81, {63, 45}, {72, 54}, true};
    EXPECT_EQ(step.toString(), "72-61");
    EXPECT_EQ(capture.toString(), "81x63x45");
    EXPECT_EQ(capture.to(), 45);
    EXPECT_TRUE(capture.isCapture());
    // Captures and crowning do not take part in identity.
    const DraughtsMove sameRoute{81, {63, 45}, {}, false};
    EXPECT_EQ(capture, sameRoute);
    // Equal moves must hash alike, or the set below could keep both of them.
    EXPECT_EQ(std::hash<DraughtsMove>{}(capture), std::hash<DraughtsMove>{}(sameRoute));
    EXPECT_NE(capture, (DraughtsMove{81, {63}, {72}, false}));
    // The landing order is part of the identity: the same two squares visited the other way round
    // make a different move.
    EXPECT_NE(capture, (DraughtsMove{81, {45, 63}, {72, 54}, true}));
    EXPECT_NE(step, (DraughtsMove{72, {63}, {}, false}));
    std::unordered_set<DraughtsMove> set{step, capture, sameRoute};
    // Three moves go in and two remain, because capture and sameRoute are equal.
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
