// Match-3 board: the random source, the starting board, layouts, swap kinds, runs and groups.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "match3_test_board.h"

namespace kavo::match3 {
namespace {

using testing::board;
using testing::BoardOptions;
using testing::specOf;

TEST(Match3BoardTest, RandomSourceIsXorshift32WithZeroSeedReplaced)
{
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{0x9e3779b9}}) {
        games::Match3Rng rng(seed);
        EXPECT_EQ(rng.next(), 1359758873u);
        EXPECT_EQ(rng.next(), 3761132862u);
        EXPECT_EQ(rng.next(), 2075758394u);
    }
}

TEST(Match3BoardTest, SeedsReduceToTheirLow32Bits)
{
    const Match3Spec spec = specOf(8, 8);
    const Match3Game zero(spec, 0);
    const Match3Game golden(spec, 0x9e3779b9);
    EXPECT_EQ(zero.seed(), 0u);
    EXPECT_EQ(zero.tiles(), golden.tiles());

    const Match3Game five(spec, 5);
    const Match3Game wide(spec, (std::int64_t{1} << 32) + 5);
    EXPECT_EQ(wide.seed(), 5u);
    EXPECT_EQ(wide.tiles(), five.tiles());

    const Match3Game negative(spec, -1);
    const Match3Game allOnes(spec, 0xFFFFFFFF);
    EXPECT_EQ(negative.seed(), 0xFFFFFFFFu);
    EXPECT_EQ(negative.tiles(), allOnes.tiles());
}

TEST(Match3BoardTest, StartingBoardsHaveNoRunAndRepeatPerSeed)
{
    for (int colors = 3; colors <= 6; ++colors) {
        for (std::int64_t seed = 1; seed <= 40; ++seed) {
            BoardOptions options;
            options.colors = colors;
            const Match3Game game(specOf(9, 9, options), seed);
            EXPECT_EQ(Match3GameTestAccess::runCount(game), 0u) << colors << " colours, seed " << seed;
            EXPECT_EQ(game.status(), Match3Status::playing);
            EXPECT_TRUE(game.hasValidMove());
            for (int tile : game.tiles()) EXPECT_TRUE(tile >= 0 && tile < colors);
            EXPECT_EQ(Match3Game(specOf(9, 9, options), seed).tiles(), game.tiles());
        }
    }
    EXPECT_NE(Match3Game(specOf(8, 8), 1).tiles(), Match3Game(specOf(8, 8), 2).tiles());
}

TEST(Match3BoardTest, LayoutMakesHolesJellyAndIce)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"#j1.", "J23x", "...."};
    const Match3Game game(specOf(3, 4, options), 3);
    EXPECT_EQ(game.mask(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(game.jelly(), (std::vector<int>{0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.ice(), (std::vector<int>{0, 0, 1, 0, 0, 2, 3, 0, 0, 0, 0, 0}));
    for (int cell : {0, 2, 5, 6}) EXPECT_EQ(game.tiles()[static_cast<std::size_t>(cell)], kEmptyTile) << cell;
    for (int cell : {1, 3, 4, 7}) EXPECT_GE(game.tiles()[static_cast<std::size_t>(cell)], 0) << cell;
    EXPECT_FALSE(game.hasPiece(0));
    EXPECT_FALSE(game.hasPiece(2));
    EXPECT_TRUE(game.hasPiece(1));
}

TEST(Match3BoardTest, SwapKinds)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"....", "....", "#1..", "...."};
    Match3Game game = board({"0 1 0 0",
                             "* 2 r1 c1",
                             ". . b1 2",
                             "1 r2 3 4"},
                            options);
    struct Case {
        int a;
        int b;
        std::optional<Match3SwapKind> kind;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, "a cell with itself"},
        {0, 5, std::nullopt, "diagonal neighbours"},
        {4, 8, std::nullopt, "a hole"},
        {5, 9, std::nullopt, "an ice block"},
        {-1, 0, std::nullopt, "outside the board"},
        {3, 4, std::nullopt, "not neighbours across the row end"},
        {0, 1, Match3SwapKind::match, "0 1 0 0 becomes 1 0 0 0"},
        {4, 5, Match3SwapKind::combo, "a rainbow with a plain gem"},
        {0, 4, Match3SwapKind::combo, "a plain gem with a rainbow"},
        {6, 10, Match3SwapKind::combo, "a row line with a bomb"},
        {6, 7, Match3SwapKind::combo, "two line gems"},
        {5, 6, std::nullopt, "a line gem next to a plain gem that makes no run"},
        {12, 13, std::nullopt, "plain gems that make no run"},
    };
    const std::vector<int> before = game.tiles();
    for (const Case& c : cases) EXPECT_EQ(game.swapKind(c.a, c.b), c.kind) << c.why;
    EXPECT_EQ(game.tiles(), before);

    Match3Game lineMatch = board({"x x 0 x",
                                  "0 0 r1 x",
                                  "x x x x"});
    EXPECT_EQ(lineMatch.swapKind(2, 6), Match3SwapKind::match) << "the line gem's colour joins the run";
}

TEST(Match3BoardTest, AnLOfFiveIsOneGroup)
{
    const Match3Game game = board({"0 x x x",
                                   "0 x x x",
                                   "0 0 0 x",
                                   "x x x x"});
    const auto groups = Match3GameTestAccess::groups(game);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, 2u);
    EXPECT_EQ(groups[0].second, (std::vector<int>{0, 4, 8, 9, 10}));
}

TEST(Match3BoardTest, BoardWithoutAnyMoveIsStuckFromTheStart)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{".#."};
    const Match3Game game(specOf(1, 3, options), 9);
    EXPECT_EQ(game.status(), Match3Status::stuck);
    EXPECT_TRUE(game.over());
    EXPECT_THROW((void)Match3Game(game).move(0, 2), StateError);
}

TEST(Match3BoardTest, UnplayableSpecIsAnArgumentError)
{
    BoardOptions options;
    options.colors = 2;
    EXPECT_THROW((void)Match3Game(specOf(8, 8, options), 1), ArgumentError);
}

} // namespace
} // namespace kavo::match3
