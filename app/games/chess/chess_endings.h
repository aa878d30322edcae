// The timed levels' knowledge of endings a static score misjudges: won by force or drawn despite the material.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// The static score, from White's side, corrected for the ending on the board, read from the side ahead.
[[nodiscard]] Value correctForEnding(const ChessPosition& position, Value white) noexcept;

// Whether a side is a rook or more ahead in pieces against a side without pawns: a win by force, which
// the correction's drive of the lone king wins better than any learned score.
[[nodiscard]] bool isForcedWin(const ChessPosition& position) noexcept;

} // namespace kavo::chess
