// Move strings of 1-based columns ("4453") for the connect four tests.
#pragma once

#include <string>
#include <vector>

namespace kavo::connect4::testing {

inline std::vector<int> columns(const std::string& text)
{
    std::vector<int> moves;
    for (char c : text) moves.push_back(c - '1');
    return moves;
}

// A random game on four rows after which only the first column has room, red to move.
inline const char* const kOneColumnLeft = "31525333662622641557744747";
// A random game on four rows that fills the board without a line; yellow dropped last.
inline const char* const kDrawnGame = "6714757341751164435522236632";

} // namespace kavo::connect4::testing
