// Match-3 moves: wave scores, jelly and ice, gravity and spawns, and how a game ends.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "match3_test_board.h"

namespace kavo::match3 {
namespace {

using testing::board;
using testing::BoardOptions;
using testing::specOf;

struct ScoreCase {
    const char* name;
    std::vector<std::string> rows;
    // One character per cell: a dot is plain, j and J are one and two layers of jelly, a digit is
    // that many layers of ice and # is a hole. Without a value the whole board is plain.
    std::optional<std::vector<std::string>> layout;
    int from;
    int to;
    // Points of the first wave only, since later waves depend on the gems that drop in.
    std::int64_t score;
    int special; // the tile the swap's wave places, or -1
    int at;
};

// Each hit gives 10 points, and a new special adds 60 for a line, 100 for a bomb or 200 for a
// rainbow. Four in a row is thus 40 + 60 = 100 and five in a row 50 + 200 = 250. A struck layer of
// jelly or ice adds 20: three gems over one jelly make 50.
TEST(Match3WavesTest, FirstWaveScores)
{
    const ScoreCase cases[] = {
        {"three in a row", {"x x x x", "0 0 1 x", "x x 0 x", "x x x x"}, std::nullopt, 6, 10, 30, -1, -1},
        {"four in a row makes a column line", {"x x x x x", "0 0 1 0 x", "x x 0 x x"}, std::nullopt, 7, 12, 100, 16, 7},
        {"the same four swapped the other way", {"x x x x x", "0 0 1 0 x", "x x 0 x x"}, std::nullopt, 12, 7, 100, 16, 7},
        {"five in a row makes a rainbow", {"x x x x x x", "0 0 1 0 0 x", "x x 0 x x x"}, std::nullopt, 8, 14, 250, 32, 8},
        {"a T of five makes a bomb", {"x 0 x x", "x 0 x x", "0 1 0 x", "x 0 x x"}, std::nullopt, 9, 13, 150, 24, 9},
        {"jelly under a cleared gem", {"x x x x", "0 0 1 x", "x x 0 x", "x x x x"},
         std::vector<std::string>{"....", "j...", "....", "...."}, 6, 10, 50, -1, -1},
        {"double jelly loses one layer", {"x x x x", "0 0 1 x", "x x 0 x", "x x x x"},
         std::vector<std::string>{"....", "J...", "....", "...."}, 6, 10, 50, -1, -1},
        {"ice struck by a line and a match loses one layer", {"x x x", "x . x", "0 c0 1", "x x 0"},
         std::vector<std::string>{"...", ".2.", "...", "..."}, 8, 11, 70, -1, -1},
    };
    for (const ScoreCase& c : cases) {
        BoardOptions options;
        options.layout = c.layout;
        Match3Game game = board(c.rows, options);
        const Match3Step step = game.move(c.from, c.to);
        const Match3Wave& first = step.waves.front();
        EXPECT_EQ(first.index, 0) << c.name;
        EXPECT_EQ(first.score, c.score) << c.name;
        ASSERT_EQ(first.groups.size(), 1u) << c.name;
        EXPECT_EQ(first.groups[0].special, c.special) << c.name;
        // The special goes to the swapped cell inside the group, whichever way the swap is named:
        // 7 to 12 and 12 to 7 both place it on 7.
        EXPECT_EQ(first.groups[0].at, c.at) << c.name;
        if (c.special != -1) {
            EXPECT_EQ(first.cleared[static_cast<std::size_t>(c.at)], c.special) << c.name;
        }
        std::int64_t total = 0;
        for (const Match3Wave& w : step.waves) total += w.score;
        // Random gems may start further waves, so the game's score is compared with the sum over
        // all waves and not with a fixed number.
        EXPECT_EQ(game.score(), total) << c.name;
        // A move costs one of the default 20, however many waves it sets off.
        EXPECT_EQ(step.movesLeft, 19) << c.name;
        EXPECT_EQ(game.moveLog(), (std::vector<Match3Move>{{c.from, c.to}})) << c.name;
    }
}

// The jelly on cell 4 lies under the run on 4 to 6 and drops from two layers to one. The ice is
// struck twice in its wave, by the column line and by the match on cell 7 next to it, and still
// loses a single layer.
TEST(Match3WavesTest, JellyAndIceLoseOneLayerPerWave)
{
    BoardOptions jelly;
    jelly.layout = std::vector<std::string>{"....", "J...", "....", "...."};
    Match3Game game = board({"x x x x", "0 0 1 x", "x x 0 x", "x x x x"}, jelly);
    const Match3Wave first = game.move(6, 10).waves.front();
    EXPECT_EQ(first.jellyHits, (std::vector<int>{4}));
    EXPECT_EQ(first.jellyAfter[4], 1);

    BoardOptions ice;
    ice.layout = std::vector<std::string>{"...", ".2.", "...", "..."};
    Match3Game iced = board({"x x x", "x . x", "0 c0 1", "x x 0"}, ice);
    const Match3Wave w = iced.move(8, 11).waves.front();
    EXPECT_EQ(w.iceHits, (std::vector<int>{4}));
    EXPECT_EQ(w.iceAfter[4], 1);
    EXPECT_EQ(std::count(w.hits.begin(), w.hits.end(), 4), 0) << "an ice cell is never a hit";
    ASSERT_EQ(w.activations.size(), 1u);
    EXPECT_EQ(w.activations[0].area, (std::vector<int>{1, 4, 7, 10}));
    // Of the four cells in the column, 4 is ice and 7 already belongs to the match, so only 1 and
    // 10 count as hits.
    EXPECT_EQ(w.activations[0].hits, (std::vector<int>{1, 10}));
}

// The swap makes a column of 0s on cells 9, 13 and 17. Once they are gone, the 1 from cell 5 drops
// onto 17 and joins the 1s on 18 and 19, which makes a second wave worth 3 x 10 x 2 = 60.
TEST(Match3WavesTest, CascadeWaveDoublesItsPoints)
{
    Match3Game game = board({"0 x 1 x",
                             "2 1 0 x",
                             "1 0 2 x",
                             "1 0 2 x",
                             "0 2 1 1"});
    const Match3Step step = game.move(16, 17);
    ASSERT_GE(step.waves.size(), 2u);
    EXPECT_EQ(step.waves[0].score, 30);
    const Match3Wave& second = step.waves[1];
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.multiplier(), 2);
    // New gems fill cells 1, 5 and 9, and three equal ones would form another group, so this count
    // also depends on the fixed seed.
    ASSERT_EQ(second.groups.size(), 1u);
    EXPECT_EQ(second.groups[0].cells, (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(second.score, 60);
    // Each fall is source, target and tile, and the lowest gem of the column comes first. Cell 1
    // was drawn as x with an odd row plus column, hence the 4.
    EXPECT_EQ(step.waves[0].falls, (std::vector<Match3Fall>{{5, 17, 1}, {1, 13, 4}}));
}

TEST(Match3WavesTest, MultiplierStopsAtFive)
{
    const int expected[] = {1, 2, 3, 4, 5, 5, 5, 5};
    for (int index = 0; index < 8; ++index) {
        Match3Wave w;
        w.index = index;
        // The multiplier is the wave index plus one, capped at 5, which index 4 is the first to
        // reach.
        EXPECT_EQ(w.multiplier(), expected[index]);
    }
}

// Over many seeded games, every wave's score is its hits times ten times its multiplier plus bonuses.
TEST(Match3WavesTest, EveryWaveScoresByTheRule)
{
    // Makes sure the loop really got as far as the capped multiplier; without it the rule could
    // hold simply because no long cascade occurred.
    bool sawDeepWave = false;
    for (std::int64_t seed = 1; seed <= 30; ++seed) {
        Match3Game game(specOf(9, 9), seed);
        while (!game.over()) {
            const auto moves = game.validMoves();
            // The choice depends on the seed alone, so a failure can be repeated. It needs at
            // least one valid move while the game is not over, as the remainder by zero would be
            // undefined.
            const Match3Move m = moves[static_cast<std::size_t>(seed) % moves.size()];
            const Match3Step step = game.move(m[0], m[1]);
            for (const Match3Wave& w : step.waves) {
                // These boards have no layout, so there is no jelly or ice to add points here.
                std::int64_t expected = static_cast<std::int64_t>(w.hits.size()) * 10 * w.multiplier();
                for (const Match3Group& g : w.groups) {
                    const int type = m3TypeOf(g.special);
                    // Bonuses are added after the multiplier. Four hits in the second wave that
                    // also place a line score 4 x 10 x 2 + 60 = 140.
                    expected += type == kRainbow ? 200 : type == kBomb ? 100 : type > 0 ? 60 : 0;
                }
                if (w.combo) expected += match3ComboBonus(w.combo->kind);
                EXPECT_EQ(w.score, expected) << "seed " << seed << " wave " << w.index;
                EXPECT_EQ(w.hitTiles.size(), w.hits.size());
                sawDeepWave = sawDeepWave || w.index >= 4;
            }
        }
    }
    EXPECT_TRUE(sawDeepWave);
}

// Ice on cell 3 splits column 0. The bottom row is cleared, the 1 on cell 6 drops to 9, and the
// gem on cell 0 cannot pass the ice, so cell 6 is filled by a new gem.
TEST(Match3WavesTest, GemsAboveIceStayAndSpawnsEnterBelowIt)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"...", "1..", "...", "..."};
    Match3Game game = board({"x x x",
                             ". x x",
                             "1 x 0",
                             "0 0 1"},
                            options);
    const int aboveIce = game.tiles()[0];
    const Match3Wave w = game.move(8, 11).waves.front();
    EXPECT_EQ(w.groups[0].cells, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(w.after[0], aboveIce);
    // The ice keeps its layer because the match is on row 3 and does not touch the ice on row 1.
    EXPECT_EQ(w.iceAfter[3], 1);
    EXPECT_NE(std::find(w.falls.begin(), w.falls.end(), Match3Fall{6, 9, 1}), w.falls.end());
    const auto spawn = std::find_if(w.spawns.begin(), w.spawns.end(), [](const Match3Spawn& s) { return s.cell == 6; });
    ASSERT_NE(spawn, w.spawns.end());
    // The new gem enters at row 2, the first row under the ice, and its path starts one row
    // higher, at row 1.
    EXPECT_EQ(spawn->entryRow, 2);
    EXPECT_EQ(spawn->fromRow, 1);
    EXPECT_EQ(w.after[6], spawn->tile);
}

TEST(Match3WavesTest, SpawnsStackAboveTheirColumn)
{
    Match3Game game = board({"x x x",
                             "0 x x",
                             "0 x x",
                             "1 0 x"});
    const Match3Wave w = game.move(9, 10).waves.front();
    EXPECT_EQ(w.groups[0].cells, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(w.falls, (std::vector<Match3Fall>{{0, 9, 3}}));
    ASSERT_EQ(w.spawns.size(), 3u);
    // Cell, starting row and entry row. Three cells were cleared, so every new gem falls three
    // rows: from -3 to 0, -2 to 1 and -1 to 2. The different starting rows keep them from
    // overlapping on the way.
    const int rows[][3] = {{0, -3, 0}, {3, -2, 0}, {6, -1, 0}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(w.spawns[k].cell, rows[k][0]);
        EXPECT_EQ(w.spawns[k].fromRow, rows[k][1]);
        EXPECT_EQ(w.spawns[k].entryRow, rows[k][2]);
        EXPECT_GE(w.spawns[k].tile, 0);
        EXPECT_LT(w.spawns[k].tile, 5);
    }
}

// Each case plays one move on a seeded random board. Any legal move meets a goal of one point, and
// none can reach the goal of a billion.
TEST(Match3WavesTest, HowGamesEnd)
{
    struct Case {
        const char* name;
        std::vector<Match3Goal> goals;
        int moves;
        Match3Status status;
        // Each move left pays 150, so winning on the first of three moves gives 2 x 150 = 300.
        std::int64_t bonus;
    };
    const Case cases[] = {
        {"goals met on the last move win without bonus", {Match3Goal::score(1)}, 1, Match3Status::won, 0},
        {"goals met early win 150 per move left", {Match3Goal::score(1)}, 3, Match3Status::won, 300},
        {"moves spent with goals unmet fail", {Match3Goal::score(1000000000)}, 1, Match3Status::failed, 0},
        {"moves spent without goals are done", {}, 1, Match3Status::done, 0},
    };
    for (const Case& c : cases) {
        BoardOptions options;
        options.goals = c.goals;
        options.moves = c.moves;
        // Any match passes thresholds this low, so zero stars in a game that was not won can only
        // come from its status.
        options.stars = std::vector<std::int64_t>{1, 2};
        Match3Game game(specOf(8, 8, options), 11);
        const Match3Move m = game.validMoves().front();
        game.move(m[0], m[1]);
        EXPECT_EQ(game.status(), c.status) << c.name;
        EXPECT_EQ(game.bonus(), c.bonus) << c.name;
        EXPECT_TRUE(game.over()) << c.name;
        if (c.status != Match3Status::won) {
            EXPECT_EQ(game.stars(), 0) << c.name;
        }

        // State is copied before the refused move, to show that the exception leaves tiles, score
        // and log as they were.
        const std::vector<int> tiles = game.tiles();
        const std::int64_t score = game.score();
        try {
            game.move(m[0], m[1]);
            ADD_FAILURE() << c.name << ": a finished game took a move";
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(), "Game over");
        }
        EXPECT_EQ(game.tiles(), tiles);
        EXPECT_EQ(game.score(), score);
        EXPECT_EQ(game.moveLog().size(), 1u);
    }
}

// Three kinds of refusal are tried: a swap that makes no run, a cell swapped with itself, and a
// cell outside the 16 of the board. None of them may cost a move or enter the log.
TEST(Match3WavesTest, IllegalSwapChangesNothing)
{
    Match3Game game = board({"x x x x", "0 0 1 x", "x x 0 x", "x x x x"});
    const std::vector<int> tiles = game.tiles();
    try {
        game.move(0, 1);
        ADD_FAILURE() << "a swap without a run was played";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "Illegal swap");
    }
    EXPECT_THROW(game.move(6, 6), ArgumentError);
    EXPECT_THROW(game.move(6, 99), ArgumentError);
    EXPECT_EQ(game.tiles(), tiles);
    EXPECT_EQ(game.movesLeft(), 20);
    EXPECT_TRUE(game.moveLog().empty());
}

} // namespace
} // namespace kavo::match3
