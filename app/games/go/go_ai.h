// The go computer: strength levels, the opening book, and the synchronous move and estimate entries.
#pragma once

#include "games/core/search_stopper.h"
#include "games/core/xorshift32.h"
#include "games/go/go_estimate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::go {

class GoPosition;

struct GoAiLevel final {
    // Simulation budget on 9 lines (see playoutsFor).
    int playouts;
    // Time budget of the search.
    int timeLimitMs;
    // Randomness of the final choice; 0 always takes the most visited move.
    double temperature;
    // Win rate under which resigning is considered; 0 never.
    double resignBelow;
    // The tree's selection: weight of its visit bonus (0 chooses by the results alone) and the real
    // visits at which RAVE and real results weigh the same.
    double exploration;
    double raveEquivalence;

    // The row of a level, clamped into 1..6.
    [[nodiscard]] static const GoAiLevel& of(int level);
    // The budget on a board: whole up to 9 lines, half up to 13, 0.3 above, rounded half away from zero.
    [[nodiscard]] int playoutsFor(int size) const;
};

struct GoAiReply final {
    // A point, -1 to pass, -2 to resign.
    int move = -1;
    // The chosen move's share of won simulations for the side to move; 0.5 when nothing was simulated.
    double winRate = 0.5;
    int playouts = 0;
    // From the start of the work to the answer, rebuilding the position included.
    std::int64_t elapsedMs = 0;
    // Tree nodes the search used; 0 without a search.
    int nodes = 0;

    // "GoAiReply(40, win 52.3%, 900 playouts, 812 ms)".
    [[nodiscard]] std::string toString() const;
};

// The computer's reply for a replayed game, on the calling thread. Throws what GoPosition::fromMoves throws.
[[nodiscard]] GoAiReply goAiMoveSync(int size, const std::vector<int>& moves, int handicap, std::optional<double> komi,
                                     int level, std::int64_t seed, bool hint,
                                     const kavo::games::NowMs& now = kavo::games::monotonicNowMs());
// The decision on a position, timed by the caller's running stopwatch. A hint searches without the
// book, takes the most visited move and never resigns.
[[nodiscard]] GoAiReply goAiChoose(const GoPosition& position, const kavo::games::SearchStopper& stopwatch, bool hint,
                                   int level, std::int64_t seed);
// A book move for an even game without passes: the centre or a fourth-line point on an empty 9-line
// board, a corner point of an empty corner while fewer than four stones stand elsewhere.
[[nodiscard]] std::optional<int> goOpeningMove(const GoPosition& position, kavo::games::GoPlayoutRng& rng);

// The estimate of a replayed game. Throws what GoPosition::fromMoves throws.
[[nodiscard]] GoEstimate goEstimateSync(int size, const std::vector<int>& moves, int handicap,
                                        std::optional<double> komi, int playouts, std::int64_t seed,
                                        const kavo::games::NowMs& now = kavo::games::monotonicNowMs());
// The estimate of a bare board with 1,500 simulations. Throws what GoPosition::setup throws.
[[nodiscard]] GoEstimate goEstimateBoardSync(const GoCells& board, int koPoint, int size, int toMove, double komi,
                                             std::int64_t seed,
                                             const kavo::games::NowMs& now = kavo::games::monotonicNowMs());

} // namespace kavo::go
