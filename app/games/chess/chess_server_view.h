// The position of a chess room state, replayed from its moves or set up from its board, and its last move.
#pragma once

#include <optional>

#include "base/json_fwd.h"
#include "games/chess/chess_position.h"

namespace kavo::chess {

// The position of the room state; never fails. The "moves" list replayed from the start when every entry
// is a legal move in SAN, else the 64-cell "board" with its castling rights from the home squares and the
// side from "turn" and "white_seat", else the start position. A board with a cell of one letter, a cell
// whose piece is no letter, or no valid position at all gives the start position.
[[nodiscard]] ChessPosition chessPositionFromView(const Json& state);

// The squares of "last", refined by the final entry of "moves" (its promotion and flags) when the moves
// before it replay; none when "last" is no map or names no two squares.
[[nodiscard]] std::optional<Move> chessLastMoveOf(const Json& state);

} // namespace kavo::chess
