// The reversi opponent's search: negamax with principal-variation windows, its transposition table,
// move ordering, iterative deepening under a time budget and the exact endgame solver.
#pragma once

#include <cstdint>
#include <optional>

#include "base/seeded_random.h"
#include "games/core/search_stopper.h"
#include "games/core/transposition_table.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_bitboard.h"

namespace kavo::reversi {

// The state of one search, used once and dropped. Its clock (now) starts when it is made.
class ReversiSearch final {
public:
    ReversiSearch(const ReversiAiLevel& level, std::uint64_t seed, games::NowMs now = games::monotonicNowMs());
    ~ReversiSearch();
    ReversiSearch(const ReversiSearch&) = delete;
    ReversiSearch& operator=(const ReversiSearch&) = delete;

    // The move for own, or nothing when own has no legal move.
    [[nodiscard]] std::optional<int> bestMove(ReversiBits own, ReversiBits opp);
    // The final disc difference from own's side under perfect play (empty squares count for nobody),
    // without a time limit.
    [[nodiscard]] int solve(ReversiBits own, ReversiBits opp);
    [[nodiscard]] std::uint64_t nodes() const { return stopper_.nodes(); }

private:
    struct MoveList;
    class BudgetScope;

    void tick();
    void order(ReversiBits own, ReversiBits opp, ReversiBits moves, int hint, bool deep, MoveList& out) const;
    [[nodiscard]] int negamax(ReversiBits own, ReversiBits opp, int depth, int alpha, int beta, bool passed);
    [[nodiscard]] int exact(ReversiBits own, ReversiBits opp, int alpha, int beta, bool passed);
    [[nodiscard]] int fixedDepth(ReversiBits own, ReversiBits opp, ReversiBits moves);
    [[nodiscard]] int iterative(ReversiBits own, ReversiBits opp, ReversiBits moves);
    [[nodiscard]] std::optional<int> solveRoot(ReversiBits own, ReversiBits opp, ReversiBits moves);

    const ReversiAiLevel level_;
    SeededRandom random_;
    games::SearchStopper stopper_; // timed only inside a BudgetScope
    games::TranspositionTable<std::int8_t> table_; // payload: the best point
};

} // namespace kavo::reversi
