// The computer's draughts move for one request: the worker's plain answer and its mapping to a legal move.
#pragma once

#include "games/core/search_stopper.h"
#include "games/draughts/draughts_game_history.h"
#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::draughts {

// The answer as it crosses from the worker: [from, landing 1, landing 2, ...], or none without a move.
using DraughtsAiAnswer = std::optional<std::vector<int>>;

// The search for `toMove` at a level (clamped into 1..6) with the seed of the random choices. ArgumentError
// for a board the variant cannot hold (wrong length, a byte other than 0, 1, 2, 5, 6, a piece on a light
// square) or a side other than 1 or 2.
[[nodiscard]] DraughtsAiAnswer draughtsAiMoveSync(const DraughtsBoard& board, int level, std::int64_t seed,
                                                  int toMove, DraughtsVariant variant,
                                                  games::NowMs now = games::monotonicNowMs());
// The same search for a position a game led to, so that it sees the draws the rules would call there.
[[nodiscard]] DraughtsAiAnswer draughtsAiMoveSync(const DraughtsBoard& board, int level, std::int64_t seed,
                                                  int toMove, DraughtsVariant variant,
                                                  const DraughtsGameHistory& history,
                                                  games::NowMs now = games::monotonicNowMs());

// The caller's legal move for the answer: the one with the same start and landings, else the first legal
// move; none for no answer or no legal move.
[[nodiscard]] std::optional<DraughtsMove> draughtsMoveForAnswer(DraughtsVariant variant, const DraughtsBoard& board,
                                                                int toMove, const DraughtsAiAnswer& answer);

// The seed of a request that brings none: below 2^30, drawn from a generator seeded by the clock.
[[nodiscard]] std::int64_t draughtsDefaultSeed();

} // namespace kavo::draughts
