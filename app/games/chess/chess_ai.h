// The chess computer opponent's levels and its move choice, run synchronously (inside a worker).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/chess/chess_search.h"
#include "games/core/search_stopper.h"

namespace kavo::chess {

struct ChessAiLevel {
    int depth;      // search depth, or the depth cap of a timed level
    int timeMs;     // time budget; 0 selects the fixed-depth choice
    int noise;      // spread of the random variation in centipawns
    double randomChance;  // probability of choosing any move within 300 centipawns of the best

    // Row n of the level table, n clamped into 1..8.
    [[nodiscard]] static ChessAiLevel of(int n) noexcept;
};

class ChessGameMemory;

// The computer's move as UCI text for the position reached from fen by the UCI moves, or none when the
// side to move has no legal move. Throws kavo::FormatError for a bad FEN and kavo::ArgumentError for a
// move of the history that is not legal where it stands. The timed levels read now, and start from what
// the game's memory (when given) kept of their last move; the fixed-depth levels never read it.
[[nodiscard]] std::optional<std::string> chessAiMoveSync(std::string_view fen, int level,
                                                         const std::vector<std::string>& moves, std::int64_t seed,
                                                         games::NowMs now = games::monotonicNowMs(),
                                                         ChessGameMemory* memory = nullptr);

// The same choice under a level row of the caller's making (a tool's own budget or depth); the listener
// hears the timed search's progress.
[[nodiscard]] std::optional<std::string> chessAiMoveWith(std::string_view fen, const std::vector<std::string>& moves,
                                                         const ChessAiLevel& row, std::int64_t seed, games::NowMs now,
                                                         ChessIterationListener listener = {},
                                                         ChessGameMemory* memory = nullptr);

} // namespace kavo::chess
