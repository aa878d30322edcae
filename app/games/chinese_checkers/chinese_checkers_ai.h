// The Chinese checkers computer opponent: its four levels and the move choice of one seat.
#pragma once

#include "games/core/search_stopper.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kavo::chinese_checkers {

struct CcAiLevel final {
    int depth;              // search depth in plies
    int timeMs;             // 0: one search at full depth without a time limit
    std::int64_t maxNodes;  // node budget of one search
    int width;              // own best-ordered moves tried at each inner node
    int replyWidth;         // best-ordered moves of each other seat in a reply node
    int spread;             // half-width of the noise on root scores
    double blunder;         // chance of a random forward move instead of a search
    bool paranoid;          // the other seats' replies are searched, as one opponent
    bool tempo;             // the evaluation adds 60 % of the best one-move gain

    // The row of a level clamped into 1..4.
    [[nodiscard]] static const CcAiLevel& of(int level);
};

// The computer's (from, to) for `seat`, or none when the seat is out of the race or cannot move.
// `out` lists the finished then the retired seats; `pieces` every seat's marble holes. The time budget
// (60 % of the level's with more than two seats) is read from `now`; equal seeds give equal moves
// wherever the clock does not cut the search. ArgumentError for a seat count outside 2, 3, 4, 6, a seat
// off the table, or marbles off the board or two on one hole.
[[nodiscard]] std::optional<std::pair<int, int>> ccAiPick(int level, const std::vector<int>& out,
                                                          const std::vector<std::vector<int>>& pieces, int players,
                                                          int seat, std::int64_t seed,
                                                          games::NowMs now = games::monotonicNowMs());

// ccAiPick with the number of inner nodes its search visited.
struct CcAiChoice {
    std::optional<std::pair<int, int>> pick;
    std::int64_t nodes = 0;
};
[[nodiscard]] CcAiChoice ccAiChoose(int level, const std::vector<int>& out, const std::vector<std::vector<int>>& pieces,
                                    int players, int seat, std::int64_t seed,
                                    games::NowMs now = games::monotonicNowMs());

} // namespace kavo::chinese_checkers
