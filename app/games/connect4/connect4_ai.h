// The connect four computer opponent's levels, its move choice for one request, and exact solving.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "games/core/search_stopper.h"

namespace kavo::connect4 {

// One row of the level table.
struct Connect4AiLevel {
    int depth = 1;       // search depth in plies, or the deepest iteration
    int timeMs = 0;      // 0 selects the fixed-depth search
    int noise = 0;       // half-width of the noise on undecided root scores
    double blunder = 0;  // chance of a random column; a third of it, of passing over a win in one

    // Levels 1..6; n is clamped into that range.
    [[nodiscard]] static Connect4AiLevel of(int n) noexcept;
};

// The computer's column (0-based) after the columns `moves` were played on a seven-column grid of
// `rows` rows, or nothing when the list is refused or the game is over. ArgumentError unless rows
// lies in 4..10. Equal seeds give equal columns wherever the time budget does not cut the search; the
// timed levels read now.
[[nodiscard]] std::optional<int> connect4AiMoveSync(int level, const std::vector<int>& moves, int rows,
                                                    std::int64_t seed, games::NowMs now = games::monotonicNowMs());

enum class Connect4Outcome { win, draw, loss };

// The exact value of a position for the side to move under perfect play.
struct Connect4Value {
    Connect4Outcome outcome = Connect4Outcome::draw;
    int distance = 0; // discs still to be dropped until the game ends, both sides counted
    int score = 0;    // the search score: 1,000,000 - discs at the end for a win, its negation for a loss
};

// Solves the position after `moves` on a seven-column grid of `rows` rows, without a time limit.
// ArgumentError for a row count outside 4..10, a refused move, or a finished game.
[[nodiscard]] Connect4Value connect4Solve(const std::vector<int>& moves, int rows);

} // namespace kavo::connect4
