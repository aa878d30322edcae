// The computer's xiangqi move: strength levels, the opening book and the synchronous move choice.
#pragma once

#include "games/core/search_stopper.h"
#include "games/xiangqi/xiangqi_notation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::xiangqi {

struct XiangqiAiLevel final {
    // Fixed scoring depth, or the deepest iteration when there is a time limit.
    int depth;
    // 0: every root move scored at a fixed depth; otherwise iterative deepening under this limit.
    int timeMs;
    // Noise amplitude on root scores, or the window of the random pick under a time limit.
    int margin;
    // Chance of replying a random move within 300 of the best (fixed-depth levels only).
    double blunderChance;

    // The row of a level, clamped into 1..8.
    [[nodiscard]] static const XiangqiAiLevel& of(int level);
};

// The computer's reply in coordinates, or none without a legal move, computed on the calling thread.
// Throws kavo::FormatError for a malformed FEN and kavo::ArgumentError for an illegal history move.
// Without a seed the default game seed is drawn; the timed levels read now.
[[nodiscard]] std::optional<std::string> xiangqiAiMoveSync(std::string_view fen, int level,
                                                           const std::vector<std::string>& moves,
                                                           std::optional<std::int64_t> seed,
                                                           games::NowMs now = games::monotonicNowMs());

// A move from the opening book for the moves so far, drawn with the book's weights, or none.
[[nodiscard]] std::optional<std::string> xiangqiBookMove(const std::vector<std::string>& history, SeededRandom& random);
// The book's candidates (repeats are weights) after a history key of space-joined moves.
[[nodiscard]] const std::vector<std::string>* xiangqiBookEntries(const std::string& key);
[[nodiscard]] std::size_t xiangqiBookSize();

} // namespace kavo::xiangqi
