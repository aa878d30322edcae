// Match-3 searches: valid swaps, the hint, the reshuffle, replay and stars.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "match3_test_board.h"

namespace kavo::match3 {
namespace {

using testing::board;
using testing::BoardOptions;
using testing::specOf;

// Everything a screen can read of a game, for comparing two games.
void expectSameGame(const Match3Game& a, const Match3Game& b)
{
    // Goes through what a game shows and then compares the state behind it, so two games that look
    // alike but would go on differently are told apart.
    EXPECT_EQ(a.tiles(), b.tiles());
    EXPECT_EQ(a.ice(), b.ice());
    EXPECT_EQ(a.jelly(), b.jelly());
    EXPECT_EQ(a.collected(), b.collected());
    EXPECT_EQ(a.movesLeft(), b.movesLeft());
    EXPECT_EQ(a.score(), b.score());
    EXPECT_EQ(a.bonus(), b.bonus());
    EXPECT_EQ(a.status(), b.status());
    EXPECT_EQ(a.moveLog(), b.moveLog());
    // Drawing a number moves a generator on, so it is done on copies and both games stay as they
    // were.
    games::Match3Rng ra = a.rng();
    games::Match3Rng rb = b.rng();
    EXPECT_EQ(ra.next(), rb.next());
}

TEST(Match3SearchesTest, ValidMovesInCellOrder)
{
    Match3Game game = board({"0 0 1 0 0"});
    // Swapping 1 and 2 gives 0 1 0 0 0, and swapping 2 and 3 gives 0 0 0 1 0. Each lines up three,
    // and the list runs by cell number.
    EXPECT_EQ(game.validMoves(), (std::vector<Match3Move>{{1, 2}, {2, 3}}));
    EXPECT_TRUE(game.hasValidMove());
    Match3Game none = board({"0 1 2 0 1"});
    EXPECT_TRUE(none.validMoves().empty());
    EXPECT_FALSE(none.hasValidMove());
}

TEST(Match3SearchesTest, HintChoices)
{
    EXPECT_EQ(board({"0 0 1 0"}).hint(), (Match3Move{2, 3})) << "the only valid swap";
    EXPECT_EQ(board({"0 0 1 0 0"}).hint(), (Match3Move{1, 2})) << "equal values: the first listed";
    // Swapping 9 and 13 lines up three in the column and three in the row through cell 9. Swapping
    // 9 with 8 or 10 gives four in the column, which the hint ranks lower.
    EXPECT_EQ(board({"x 0 x x", "x 0 x x", "0 1 0 x", "x 0 x x"}).hint(), (Match3Move{9, 13})) << "the swap that makes a bomb";
    const auto rainbow = board({"x x x x", "x * 1 x", "x x x x"}).hint();
    ASSERT_TRUE(rainbow.has_value());
    // The rainbow is at cell 5 and may be either end of the move, so the test does not fix its
    // partner.
    EXPECT_TRUE((*rainbow)[0] == 5 || (*rainbow)[1] == 5) << "a combination outranks matches";
    EXPECT_FALSE(board({"0 1 2 0 1"}).hint().has_value()) << "no valid swap";

    BoardOptions collect;
    // Swapping 2 and 3 would line up three of colour 0 and comes first in cell order, so the goal
    // must outweigh the place in the list.
    collect.goals = {Match3Goal::collect(1, 10)};
    // Both swaps clear three; only the second clears the goal's colour.
    EXPECT_EQ(board({"0 0 2 0 1 1 2 1"}, collect).hint(), (Match3Move{6, 7}));
}

TEST(Match3SearchesTest, HintOnAFinishedGameIsNone)
{
    BoardOptions options;
    // The single move ends the game whatever it scores, so the second hint is asked of a finished
    // board.
    options.moves = 1;
    Match3Game game(specOf(8, 8, options), 4);
    const Match3Move m = *game.hint();
    game.move(m[0], m[1]);
    ASSERT_TRUE(game.over());
    EXPECT_FALSE(game.hint().has_value());
}

TEST(Match3SearchesTest, HintLeavesTheGameUntouched)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"j...J....", ".........", "..1..2...", "....#....", ".........",
                                              ".........", "...3.....", ".........", "jjjjjjjjj"};
    options.goals = {Match3Goal::jelly(), Match3Goal::collect(2, 30)};
    Match3Game game(specOf(9, 9, options), 99);
    // A few moves first, so that the counters, the move log and the generator are no longer in
    // their starting state when the hint is tried.
    for (int i = 0; i < 3; ++i) {
        const Match3Move m = *game.hint();
        game.move(m[0], m[1]);
    }
    // The copy must be taken before the hint, or a change made by the hint would be in both games.
    const Match3Game before = game.copy();
    ASSERT_TRUE(game.hint().has_value());
    expectSameGame(game, before);
}

TEST(Match3SearchesTest, EmptyPoolEndsStuckWithoutDrawing)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{".#."};
    // Nothing on this board goes into the pool that the reshuffle deals from, so it can only give
    // up.
    Match3Game game = board({"r0 . c1"}, options);
    const Match3Game before = game.copy();
    EXPECT_FALSE(Match3GameTestAccess::reshuffle(game));
    EXPECT_EQ(game.status(), Match3Status::stuck);
    EXPECT_EQ(game.tiles(), before.tiles());
    games::Match3Rng a = game.rng();
    games::Match3Rng b = before.rng();
    // Equal next numbers show that the failed reshuffle drew none. A draw here would change
    // everything the game deals afterwards.
    EXPECT_EQ(a.next(), b.next());
}

TEST(Match3SearchesTest, ReshuffleLeavesAPlayableBoardOrStuck)
{
    BoardOptions options;
    options.colors = 3;
    // Whether a deal works depends on the seed, so many are tried. For each one the return value
    // and the status must tell the same story.
    for (std::int64_t seed = 1; seed <= 60; ++seed) {
        options.seed = seed;
        Match3Game game = board({"0 1 2", "1 2 0", "2 0 1"}, options);
        const bool played = Match3GameTestAccess::reshuffle(game);
        EXPECT_EQ(played, game.status() == Match3Status::playing) << seed;
        if (played) {
            // A board that stays in play must have no line already standing and at least one swap
            // that makes one.
            EXPECT_EQ(Match3GameTestAccess::runCount(game), 0u) << seed;
            EXPECT_TRUE(game.hasValidMove()) << seed;
        }
    }
}

TEST(Match3SearchesTest, ReplayRebuildsTheSameGame)
{
    BoardOptions options;
    options.goals = {Match3Goal::score(4000)};
    const Match3Spec spec = specOf(8, 8, options);
    // With no moves to play, a replay is just the new game of that spec and seed.
    expectSameGame(Match3Game::replay(spec, 31, {}), Match3Game(spec, 31));

    Match3Game played(spec, 31);
    for (int i = 0; i < 8 && !played.over(); ++i) {
        const Match3Move m = *played.hint();
        played.move(m[0], m[1]);
    }
    const Match3Game first = Match3Game::replay(spec, 31, played.moveLog());
    const Match3Game second = Match3Game::replay(spec, 31, played.moveLog());
    // The replay must match the game as it was played, and a second replay must match the first,
    // so nothing but spec, seed and moves may have an influence.
    expectSameGame(first, played);
    expectSameGame(second, first);

    // A cell swapped with itself is not a move, and the replay throws instead of skipping it.
    EXPECT_THROW((void)Match3Game::replay(spec, 31, {{0, 0}}), ArgumentError);
    const std::vector<Match3Move> tooMany = played.moveLog();
    BoardOptions oneMove;
    oneMove.moves = 1;
    // The next check needs a move that comes after the end. With one move allowed, the second in
    // the log finds the game over and raises the state error.
    ASSERT_GE(tooMany.size(), 2u);
    EXPECT_THROW((void)Match3Game::replay(specOf(8, 8, oneMove), 31, tooMany), StateError);
}

TEST(Match3SearchesTest, StarsByThresholds)
{
    struct Case {
        std::optional<std::vector<std::int64_t>> stars;
        Match3Status status;
        std::int64_t score;
        std::int64_t bonus;
        int expected;
    };
    // Score and bonus count together: 2800 + 300 is 3100, past 3000, for two stars, and 4700 + 300
    // meets 5000 exactly for three. A win without two thresholds earns one star, and a game not
    // won earns none.
    const Case cases[] = {
        {std::vector<std::int64_t>{3000, 5000}, Match3Status::won, 2800, 300, 2},
        {std::vector<std::int64_t>{3000, 5000}, Match3Status::won, 4700, 300, 3},
        {std::vector<std::int64_t>{3000, 5000}, Match3Status::won, 2000, 300, 1},
        {std::vector<std::int64_t>{3000, 5000}, Match3Status::failed, 9000, 0, 0},
        {std::vector<std::int64_t>{3000, 5000}, Match3Status::done, 9000, 0, 0},
        {std::vector<std::int64_t>{3000}, Match3Status::won, 9000, 0, 1},
        {std::nullopt, Match3Status::won, 9000, 0, 1},
    };
    for (const Case& c : cases) {
        BoardOptions options;
        options.stars = c.stars;
        Match3Game game(specOf(8, 8, options), 1);
        // Sets the outcome directly, so totals right at a threshold need no game that happens to
        // reach them.
        Match3GameTestAccess::setResult(game, c.status, c.score, c.bonus);
        EXPECT_EQ(game.stars(), c.expected) << c.score << " + " << c.bonus;
    }
}

TEST(Match3SearchesTest, LevelWithoutGoalsIsDoneNeverWon)
{
    BoardOptions options;
    options.moves = 3;
    options.stars = std::vector<std::int64_t>{1000, 2000};
    Match3Game game(specOf(8, 8, options), 5);
    // With no goals, only the moves running out is expected to end the game, and the status is
    // then done.
    while (!game.over()) {
        const Match3Move m = *game.hint();
        game.move(m[0], m[1]);
    }
    EXPECT_EQ(game.status(), Match3Status::done);
    // Stars belong to a win, so the thresholds in the spec change nothing here.
    EXPECT_EQ(game.stars(), 0);
}

} // namespace
} // namespace kavo::match3
