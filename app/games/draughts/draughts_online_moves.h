// The moves an online draughts room offers the player to move, read from the room's state.
#pragma once

#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"
#include "games/draughts/draughts_server_view.h"

#include <vector>

namespace kavo::draughts {

// The row where a man of the colour is crowned on a board of n rows.
[[nodiscard]] constexpr int draughtsCrownRow(int colour, int n) noexcept { return colour == kBlack ? n - 1 : 0; }

// The moves of colour on the room's board: during a capture chain the hops on from its square (the server's
// landings where it lists them), else the variant's moves narrowed to the server's landings where it lists
// any (its landings alone as single hops when none of the moves matches them). Every square is on the board.
[[nodiscard]] std::vector<DraughtsMove> draughtsOnlineMoves(const DraughtsServerView& view, DraughtsVariant variant, int colour);

} // namespace kavo::draughts
