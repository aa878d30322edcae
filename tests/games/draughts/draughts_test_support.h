// Small helpers shared by the draughts tests: arranged boards and moves as text.
#pragma once

#include "games/draughts/draughts_movegen.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace kavo::draughts::testing {

// Cell codes of the four pieces.
inline constexpr std::uint8_t B = kBlack;
inline constexpr std::uint8_t W = kWhite;
inline constexpr std::uint8_t BK = kBlack | kKingBit;
inline constexpr std::uint8_t WK = kWhite | kKingBit;

struct Placed {
    int row;
    int column;
    std::uint8_t code;
};

inline DraughtsBoard boardOf(DraughtsVariant variant, std::initializer_list<Placed> pieces)
{
    const int n = DraughtsRules::of(variant).size;
    DraughtsBoard board(static_cast<std::size_t>(n * n), 0);
    for (const Placed& p : pieces) board[static_cast<std::size_t>(p.row * n + p.column)] = p.code;
    return board;
}

// A russian king takes four pieces round a diamond, either way round, and lands on its own start square.
inline DraughtsBoard diamond()
{
    return boardOf(DraughtsVariant::russian, {{7, 2, WK}, {6, 3, B}, {4, 3, B}, {4, 1, B}, {6, 1, B}});
}

inline int squareAt(DraughtsVariant variant, int row, int column)
{
    return row * DraughtsRules::of(variant).size + column;
}

// A square of an 8 x 8 board by row and column.
inline int sq8(int row, int column) { return row * 8 + column; }

// Text forms in generation order, a crowning move marked with a trailing "K".
inline std::vector<std::string> texts(const std::vector<DraughtsMove>& moves)
{
    std::vector<std::string> out;
    for (const DraughtsMove& m : moves) out.push_back(m.toString() + (m.crowns ? "K" : ""));
    return out;
}

inline std::vector<std::string> sortedTexts(const std::vector<DraughtsMove>& moves)
{
    std::vector<std::string> out = texts(moves);
    std::sort(out.begin(), out.end());
    return out;
}

inline const DraughtsMove* findMove(const std::vector<DraughtsMove>& moves, const std::string& text)
{
    for (const DraughtsMove& m : moves) {
        if (m.toString() == text) return &m;
    }
    return nullptr;
}

} // namespace kavo::draughts::testing
