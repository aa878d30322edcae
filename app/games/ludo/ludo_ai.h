// Ludo computer players: a deterministic one-move lookahead with a hand-weighted score.
#pragma once

#include "games/ludo/ludo_plan.h"

#include <vector>

namespace kavo::ludo {

// The chosen plan; the seat must have a legal plan for the die. Ties go to the lowest piece.
[[nodiscard]] LudoPlan ludoBotPick(const LudoState& state, int seat, int die, const std::vector<LudoPlan>* legal = nullptr);
[[nodiscard]] double ludoScore(const LudoState& state, int seat, const LudoPlan& plan);
// How many pieces of other active seats could hit this piece with one die, at most 3.
[[nodiscard]] int ludoThreat(const LudoState& state, int seat, int piece);

} // namespace kavo::ludo
