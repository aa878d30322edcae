// Boards and move lists that the gomoku tests build their positions from.
#pragma once

#include "games/gomoku/gomoku_rules.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kavo::gomoku::testing {

inline int at(int row, int col) { return row * kGomokuSize + col; }

// A board with Black stones on `black` and White stones on `white`, given as (row, column) pairs.
inline GomokuBoard boardWith(std::initializer_list<std::pair<int, int>> black,
                             std::initializer_list<std::pair<int, int>> white = {})
{
    GomokuBoard board{};
    for (const auto& [row, col] : black) board[static_cast<std::size_t>(at(row, col))] = kGomokuBlack;
    for (const auto& [row, col] : white) board[static_cast<std::size_t>(at(row, col))] = kGomokuWhite;
    return board;
}

// A board drawn as 15 rows of 'B', 'W' and '.'.
inline GomokuBoard boardFromRows(const std::vector<std::string>& rows)
{
    GomokuBoard board{};
    for (int r = 0; r < kGomokuSize; ++r) {
        for (int c = 0; c < kGomokuSize; ++c) {
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            board[static_cast<std::size_t>(at(r, c))] = ch == 'B' ? kGomokuBlack : ch == 'W' ? kGomokuWhite : kGomokuEmpty;
        }
    }
    return board;
}

// A move list that lays out the board's stones, Black and White alternating, each in point order.
// The two colours must differ by at most one stone, Black having the extra one.
inline std::vector<int> movesFor(const GomokuBoard& board)
{
    std::vector<int> black;
    std::vector<int> white;
    for (int p = 0; p < kGomokuPoints; ++p) {
        if (board[static_cast<std::size_t>(p)] == kGomokuBlack) black.push_back(p);
        if (board[static_cast<std::size_t>(p)] == kGomokuWhite) white.push_back(p);
    }
    std::vector<int> moves;
    for (std::size_t i = 0; i < black.size() || i < white.size(); ++i) {
        if (i < black.size()) moves.push_back(black[i]);
        if (i < white.size()) moves.push_back(white[i]);
    }
    return moves;
}

// A full board in pairs of each colour along every line: no run longer than two anywhere.
inline GomokuBoard fullBoardWithoutFive()
{
    GomokuBoard board{};
    for (int r = 0; r < kGomokuSize; ++r) {
        for (int c = 0; c < kGomokuSize; ++c) {
            board[static_cast<std::size_t>(at(r, c))] = (c + 2 * r) % 4 < 2 ? kGomokuBlack : kGomokuWhite;
        }
    }
    return board;
}

// Black to move under renju with one empty point left, H8, which would make seven in a row.
inline const std::vector<std::string>& onlyOverlineLeftRows()
{
    static const std::vector<std::string> rows{
        "WBWWBBWWWBWWBBW", "WWBBWWBBWWBBWWB", "BBWWBBWWBBWWBBW", "WWBBWWBBWWBBWWB", "BBWWBBWWBBWWBBW",
        "WWBBWWBBWWBBWWB", "BBWWBBWWBBWWBBW", "WWBBWBB.BBBBWWB", "BBWWBBWWBBWWBBW", "WWBBWWBBWWBBWWB",
        "BBWWBBWWBBWWBBW", "WWBBWWBBWWBBWWB", "BBWWBBWWBBWWBBW", "WWBBWWBBWWBBWWB", "WBWWBBWWBBWWBBW",
    };
    return rows;
}

} // namespace kavo::gomoku::testing

#include "games/gomoku/gomoku_engine.h"

#include <memory>

namespace kavo::gomoku::testing {

// An engine on a clock that never moves, loaded with the board's stones (laid out by movesFor).
inline std::unique_ptr<GomokuEngine> loadedEngine(GomokuRule rule, const GomokuBoard& board)
{
    auto engine = std::make_unique<GomokuEngine>(rule, [] { return std::int64_t{0}; }, 0, 0);
    engine->load(GomokuPosition::fromMoves(rule, movesFor(board)));
    return engine;
}

inline int cellAt(int row, int col) { return engineCellOf(at(row, col)); }

} // namespace kavo::gomoku::testing
