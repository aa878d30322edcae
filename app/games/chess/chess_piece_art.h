// The artwork of the six chess piece types: per type its layers in drawing order, each a path text in a
// 45 by 45 box (y downwards, only M, L, C, A and Z) and whether it is a filled body part or a stroked
// detail line.
#pragma once

#include <span>

namespace kavo::chess {

struct PieceLayer {
    const char* path;
    bool filled;
};

// The layers of a type 1..6 (pawn to king); empty for any other type.
[[nodiscard]] std::span<const PieceLayer> chessPieceArt(int type);

} // namespace kavo::chess
