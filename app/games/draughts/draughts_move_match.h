// Boards part-way through a move and the move that explains a board the server sent.
#pragma once

#include <optional>

#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"

namespace kavo::draughts {

// The board after the first `hops` hops of the move: captured pieces vanish hop by hop, and a man crowns
// where the variant lets it (at the end of the move, on a plain move, or mid-capture when crowning goes on).
[[nodiscard]] DraughtsBoard draughtsAfterHops(DraughtsVariant variant, const DraughtsBoard& board,
                                              const DraughtsMove& move, int hops);

struct DraughtsMatch {
    DraughtsMove move;
    // How many of its hops the new board shows.
    int hops = 0;
};

// The legal move of the colour on the start board whose longest prefix of at least `leastHops` hops gives
// the new board; among prefixes of equal length the move generated first. Nothing when no move explains
// it, or when the start board is no board of the variant (a piece on a light square, a wrong length).
[[nodiscard]] std::optional<DraughtsMatch> draughtsMatchMove(DraughtsVariant variant, const DraughtsBoard& start,
                                                             int colour, const DraughtsBoard& after, int leastHops);

} // namespace kavo::draughts
