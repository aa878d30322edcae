// Boards drawn as text for the match-3 tests, and the one door into the engine's board for arranging them.
#pragma once

#include "games/match3/match3_game.h"
#include "games/match3/match3_tiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kavo::match3 {

struct Match3GameTestAccess {
    // A fresh arranged board: even a random start that got stuck is playing again.
    static void setTiles(Match3Game& game, std::vector<int> tiles)
    {
        game.tiles_ = std::move(tiles);
        game.status_ = Match3Status::playing;
    }
    static bool reshuffle(Match3Game& game) { return game.reshuffle(); }
    static void setResult(Match3Game& game, Match3Status status, std::int64_t score, std::int64_t bonus)
    {
        game.status_ = status;
        game.score_ = score;
        game.bonus_ = bonus;
    }
    static std::size_t runCount(const Match3Game& game) { return game.findRuns().size(); }
    // Per group: its run count and cells.
    static std::vector<std::pair<std::size_t, std::vector<int>>> groups(const Match3Game& game)
    {
        std::vector<std::pair<std::size_t, std::vector<int>>> out;
        for (const auto& g : game.findGroups()) out.emplace_back(g.runs.size(), g.cells);
        return out;
    }
};

namespace testing {

// One token per cell, rows as texts: "0".."5" plain gems, "r2"/"c2" line gems clearing row/column,
// "b2" bomb, "*" rainbow, "." no tile (holes and ice), "x" a run-free filler of colours 3 and 4.
inline std::vector<int> tilesOf(const std::vector<std::string>& rows, int& cols)
{
    std::vector<int> tiles;
    cols = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::istringstream in(rows[r]);
        std::string token;
        int c = 0;
        for (; in >> token; ++c) {
            int tile = kEmptyTile;
            if (token == "x") tile = (static_cast<int>(r) + c) % 2 == 0 ? 3 : 4;
            else if (token == "*") tile = kRainbowTile;
            else if (token == ".") tile = kEmptyTile;
            else if (token[0] == 'r') tile = m3Tile(kRowLine, token[1] - '0');
            else if (token[0] == 'c') tile = m3Tile(kColumnLine, token[1] - '0');
            else if (token[0] == 'b') tile = m3Tile(kBomb, token[1] - '0');
            else tile = token[0] - '0';
            tiles.push_back(tile);
        }
        cols = c;
    }
    return tiles;
}

struct BoardOptions {
    std::optional<std::vector<std::string>> layout;
    std::vector<Match3Goal> goals;
    int moves = 20;
    int colors = 5;
    std::int64_t seed = 7;
    std::optional<std::vector<std::int64_t>> stars;
};

inline Match3Spec specOf(int rows, int cols, const BoardOptions& options = {})
{
    Match3Spec spec;
    spec.rows = rows;
    spec.cols = cols;
    spec.colors = options.colors;
    spec.moves = options.moves;
    spec.layout = options.layout;
    spec.goals = options.goals;
    spec.stars = options.stars;
    return spec;
}

// A game of the drawn board: the spec's size follows the drawing.
inline Match3Game board(const std::vector<std::string>& rows, const BoardOptions& options = {})
{
    int cols = 0;
    std::vector<int> tiles = tilesOf(rows, cols);
    Match3Game game(specOf(static_cast<int>(rows.size()), cols, options), options.seed);
    Match3GameTestAccess::setTiles(game, std::move(tiles));
    return game;
}

inline int cellOf(const Match3Game& game, int row, int col) { return row * game.cols() + col; }

} // namespace testing
} // namespace kavo::match3
