// Small helpers shared by the xiangqi tests: positions from FEN and moves from coordinates.
#pragma once

#include "games/xiangqi/xiangqi_notation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kavo::xiangqi::testing {

// Plays coordinate moves, failing the test on the first one that is not legal.
inline void play(XiangqiPosition& position, std::initializer_list<const char*> moves)
{
    for (const char* text : moves) {
        const auto move = parseCoord(position, text);
        ASSERT_TRUE(move.has_value()) << "not legal here: " << text;
        position.makeMove(*move);
    }
}

inline Move moveOf(XiangqiPosition& position, const std::string& text)
{
    const auto move = parseCoord(position, text);
    EXPECT_TRUE(move.has_value()) << "not legal here: " << text;
    return move.value_or(0);
}

inline std::vector<std::string> coords(const MoveList& moves)
{
    std::vector<std::string> texts;
    for (Move m : moves) texts.push_back(moveCoord(m));
    return texts;
}

} // namespace kavo::xiangqi::testing
