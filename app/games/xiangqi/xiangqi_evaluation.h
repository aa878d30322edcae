// Static score of a xiangqi position for the search: material, placement, mobility and king safety.
#pragma once

#include <array>

namespace kavo::xiangqi {

class XiangqiPosition;

// Material by piece type 0-7 (king 0); move ordering uses the same values.
inline constexpr std::array<int, 8> kPieceValues{0, 0, 200, 200, 400, 900, 450, 100};

// Score from the point of view of the side to move.
[[nodiscard]] int evaluate(const XiangqiPosition& position);

} // namespace kavo::xiangqi
