// The timed levels' static score: a network trained over the hand-made score adds to it, one trained alone
// takes the ending corrections; a forced win keeps the hand-made drive of the lone king.
#include "games/chess/chess_timed_evaluation.h"

#include "games/chess/chess_endings.h"
#include "games/chess/chess_network.h"
#include "games/chess/chess_network_weights.h"
#include "games/chess/chess_positional_evaluation.h"

namespace kavo::chess {

Value evaluateTimed(const ChessPosition& position, Value learned) noexcept
{
    if (isForcedWin(position)) return evaluatePositional(position);
    if (network::kAddsToPositional) return evaluatePositional(position) + learned;
    const bool white = position.turn() == kWhite;
    const Value corrected = correctForEnding(position, white ? learned : -learned);
    return white ? corrected : -corrected;
}

Value evaluateTimed(const ChessPosition& position) noexcept { return evaluateTimed(position, evaluateNetwork(position)); }

} // namespace kavo::chess
