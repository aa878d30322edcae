// The chess computer's search: principal-variation alpha-beta with a transposition table, check
// extension, null-move pruning, late-move reduction, killer and history ordering and quiescence.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "games/chess/chess_network.h"
#include "games/chess/chess_position.h"
#include "games/core/search_stopper.h"
#include "games/core/transposition_table.h"

namespace kavo {
class SeededRandom;
}

namespace kavo::chess {

inline constexpr Value kInfinity = 1 << 20;
inline constexpr Value kMate = 100000;
// A score whose absolute value reaches this is a mate score.
inline constexpr Value kMateBound = 90000;
// Killers are kept per distance from the root; the main search never goes deeper than kMaxPly, and
// quiescence below its deepest node adds at most one ply per capture or promotion.
inline constexpr int kMaxPly = 128;
inline constexpr int kStackPlies = kMaxPly + 64;

[[nodiscard]] constexpr bool isMateScore(Value score) noexcept { return score >= kMateBound || score <= -kMateBound; }

// What the timed search knows after an iteration, or when a root move of an unfinished one has proved
// better than the previous choice (complete false).
struct ChessIterationReport {
    int depth;
    Value score;
    Move move;
    std::int64_t nodes;
    std::int64_t elapsedMs;
    bool complete;
};
using ChessIterationListener = std::function<void(const ChessIterationReport&)>;

// What a search learns beyond its own call: the transposition table, the quiet moves' history and
// counter moves, and the positional scores by position hash. A game's timed searches share one, so each
// move starts from what the last one found.
struct ChessSearchMemory {
    using Table = games::TranspositionTable<Move>; // payload: the best move
    struct CachedScore {
        std::uint64_t key;
        Value score;
    };

    ChessSearchMemory();
    // Forgets everything, as for a new game.
    void clear() noexcept;

    Table table;
    std::array<int, 2048> history{};
    // The move that last refuted each move, by the piece that made it and its destination.
    std::array<Move, 2048> counters{};
    // A position recurs often within one search (transpositions, the re-searches of reductions and
    // windows) and its score is the costliest part of a node. Empty until a timed search needs it.
    std::vector<CachedScore> scoreCache;
};

class ChessSearch final {
public:
    // Searches on the position in place (every make is undone before a call returns); the generator
    // serves the random choice among near-best moves; now times the budget of iterate. Without a memory
    // the search keeps its own, which starts empty.
    ChessSearch(ChessPosition& position, kavo::SeededRandom& random, games::NowMs now = games::monotonicNowMs(),
                ChessSearchMemory* memory = nullptr);
    ~ChessSearch();
    ChessSearch(const ChessSearch&) = delete;
    ChessSearch& operator=(const ChessSearch&) = delete;

    // Timed iterative deepening up to maxDepth, until the budget is spent; with noise > 0 a move within
    // noise of the best may be chosen at random. Returns 0 only when there is no legal move. A root move
    // of the iteration the budget cuts is taken once its full search has proved it better than the
    // previous choice; a move whose search was cut is never taken.
    [[nodiscard]] Move iterate(int timeMs, int maxDepth, int noise);
    // Score of the current position searched to depth (quiescence only at depth 0), with no time limit.
    [[nodiscard]] Value root(int depth);

    // Nodes of the last iterate or root call.
    [[nodiscard]] std::int64_t nodes() const noexcept { return static_cast<std::int64_t>(stopper_.nodes()); }
    // Depth of the last iteration that iterate completed.
    [[nodiscard]] int completedDepth() const noexcept { return completedDepth_; }
    // Hears iterate's progress, on the searching thread.
    void setListener(ChessIterationListener listener) { listener_ = std::move(listener); }

private:
    using Table = ChessSearchMemory::Table;
    struct PlyMoves;

    [[nodiscard]] Value pvs(int depth, Value alpha, Value beta, bool pv);
    [[nodiscard]] Value quiesce(Value alpha, Value beta);
    // The root search of one iteration's first move: an aspiration window around the last score, widened
    // until the score falls inside it.
    [[nodiscard]] Value searchFirstRootMove(int depth, Value lastScore);
    // Captures that lose by exchange go below every quiet move when weighExchanges is set.
    void order(PlyMoves& list, Move ttMove, int ply, bool weighExchanges = true) const noexcept;
    void rewardQuiet(Move m, const PlyMoves& list, int triedUpTo, int depth) noexcept;
    void report(int depth, Value score, Move move, bool complete) const;
    [[nodiscard]] static Move pickNext(PlyMoves& list, int index) noexcept;
    [[nodiscard]] bool hasPieces(int color) const noexcept;
    // The refined search's counter move to the move that led to the node at ply, 0 when none.
    [[nodiscard]] Move counterAt(int ply) const noexcept;
    // The refined search reads the timed levels' evaluation, the plain one the evaluation its levels are
    // tuned to.
    [[nodiscard]] Value staticScore() noexcept;
    [[nodiscard]] int distance() const noexcept { return position_.ply() - rootPly_; }
    // A fresh stopper for the next call: its clock starts now, with budgetMs (0 for none). A timed call
    // searches with the refinements; an untimed one keeps the plain search the fixed-depth levels are
    // tuned to.
    void restartClock(int budgetMs);
    // Make and unmake for the search: the refined search's network line follows every move.
    void play(Move m) noexcept;
    void takeBack() noexcept;
    void playNull() noexcept;
    void takeBackNull() noexcept;

    ChessPosition& position_;
    kavo::SeededRandom& random_;
    std::unique_ptr<ChessSearchMemory> ownMemory_;
    ChessSearchMemory& memory_;
    std::vector<PlyMoves> plies_;
    std::array<std::array<Move, 2>, 128> killers_{};
    // The refined search's move made at each distance from the root on the current line.
    std::array<Move, kStackPlies> line_{};
    // The static score at each distance from the root on the current line, kInfinity where in check.
    std::array<Value, kStackPlies> staticAt_{};
    games::NowMs now_;
    games::SearchStopper stopper_;
    ChessIterationListener listener_;
    int rootPly_ = 0;
    int completedDepth_ = 0;
    // Reverse futility, futility and late-move pruning, deeper null moves and reductions, exchange-aware
    // ordering and quiescence, history with maluses.
    bool refined_ = false;
    // The refined search's static score: the learned evaluation's accumulators along the current line.
    NetworkLine network_;
};

} // namespace kavo::chess
