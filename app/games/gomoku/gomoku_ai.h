// The gomoku computer opponent: the eight levels, the opening rules and the move choice of one request.
#pragma once

#include "games/core/search_stopper.h"
#include "games/gomoku/gomoku_rules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::gomoku {

// One row of the level table.
struct GomokuAiLevel {
    int depth;     // fixed depth of every root move, or the deepest iteration under a time budget
    int timeMs;    // budget of the whole request; 0 for a fixed-depth search without limit
    int width;     // candidates searched: width + 4 at the root, fewer deeper down
    int noise;     // random margin on root scores
    bool threats;  // verified open fours win; under a strong threat only tactical moves are searched
    int vcfDepth;  // VCF at the root (0 for none)
    int leafVcf;   // VCF at search leaves (0 for none)
    int vctDepth;  // VCT at the root (0 for none)
    bool avoidVcf; // drop root candidates after which the opponent has a VCF

    // Levels 1..8; n is clamped into that range.
    [[nodiscard]] static const GomokuAiLevel& of(int n);
};

// The computer's point for the side to move after `moves` (-1 passes), -1 when Black must pass under
// renju, or nothing when the game is over. ArgumentError for a move list the rules refuse. Time budgets
// count from the start of the call on `now`. Equal seeds give equal answers on the fixed-depth levels.
[[nodiscard]] std::optional<int> gomokuAiMoveSync(int level, const std::vector<int>& moves, GomokuRule rule,
                                                  std::int64_t seed, games::NowMs now = games::monotonicNowMs());

// The two fixed opening rules: the centre on an empty board; after one stone, one of its four
// neighbours nearest the centre. Nothing otherwise.
[[nodiscard]] std::optional<int> gomokuOpeningMove(const GomokuPosition& position, SeededRandom& random);

} // namespace kavo::gomoku
