// The timed levels' static score: the learned correction over the hand-made evaluation, the ending knowledge
// where it rules.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// Centipawns for the side to move, given the learned network's score of the position (for the side to move).
[[nodiscard]] Value evaluateTimed(const ChessPosition& position, Value learned) noexcept;
// The same with the network's score from a full refresh.
[[nodiscard]] Value evaluateTimed(const ChessPosition& position) noexcept;

} // namespace kavo::chess
