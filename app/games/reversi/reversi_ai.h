// The reversi computer opponent's levels and its move choice for one request.
#pragma once

#include <cstdint>
#include <optional>

#include "games/core/search_stopper.h"
#include "games/reversi/reversi_evaluation.h"
#include "games/reversi/reversi_position.h"

namespace kavo::reversi {

// One row of the level table.
struct ReversiAiLevel {
    int depth = 1;        // fixed search depth, or the deepest iteration
    int timeMs = 0;       // 0 selects the fixed-depth search
    int noise = 0;        // half-width of the random noise on root scores
    int exactEmpties = 0; // the exact solver is tried at this many empty squares or fewer
    ReversiEval eval = ReversiEval::greedy;

    // Levels 1..6; n is clamped into that range.
    [[nodiscard]] static ReversiAiLevel of(int n) noexcept;
};

// The computer's point for `toMove` (1 or 2) on `board`, or nothing when that side has no legal move.
// Equal seeds give equal moves wherever the search is not cut by its time budget; the timed levels and
// the endgame solver read now.
[[nodiscard]] std::optional<int> reversiAiMoveSync(const ReversiBoard& board, int level, std::int64_t seed,
                                                   int toMove, games::NowMs now = games::monotonicNowMs());

} // namespace kavo::reversi
