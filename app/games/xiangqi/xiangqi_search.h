// The xiangqi computer's search: PVS alpha-beta with a transposition table, under a stopwatch.
#pragma once

#include "games/core/search_stopper.h"
#include "games/core/transposition_table.h"
#include "games/xiangqi/xiangqi_position.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::xiangqi {

inline constexpr int kInfinite = 0x100000;
// A side mated at ply p scores p - kMateScore; anything beyond kMateBound is a mate score.
inline constexpr int kMateScore = 100000;
inline constexpr int kMateBound = 90000;
// The verdict on a perpetual check inside the tree, for the side being checked.
inline constexpr int kPerpetualScore = 30000;

struct ScoredMove {
    Move move;
    int score;
};

// Quiet-move history by piece code and target: 64-bit counters that saturate at the largest key the
// move ordering reads, so long searches can never overflow them.
class MoveHistory final {
public:
    static constexpr std::int64_t kCap = 0x7fffff;

    void reward(Piece piece, Square target, int depth);
    [[nodiscard]] int score(Piece piece, Square target) const;

private:
    std::vector<std::int64_t> counters_ = std::vector<std::int64_t>(8192, 0);
};

class XiangqiSearch final {
public:
    // The search changes the position while it runs and restores it before returning; now times the
    // limit of iterate.
    explicit XiangqiSearch(XiangqiPosition& position, games::NowMs now = games::monotonicNowMs());

    // Iterative deepening under a time limit (0 for none); with a margin above 0 a move is drawn at
    // random among those scored within the margin of the best. The position needs a legal move.
    [[nodiscard]] Move iterate(int timeLimitMs, int maxDepth, int margin, SeededRandom& random);
    // Every given move scored at a fixed depth, best first (ties keep the given order).
    [[nodiscard]] std::vector<ScoredMove> scoreRootMoves(const MoveList& moves, int depth);

    // Nodes of the last iterate or scoreRootMoves call.
    [[nodiscard]] std::uint64_t nodes() const { return stopper_.nodes(); }
    // Deepest iteration that `iterate` finished.
    [[nodiscard]] int completedDepth() const { return completedDepth_; }

private:
    static constexpr int kTableSize = 1 << 18;
    static constexpr int kKillerSlots = 160;
    static constexpr int kMaxPly = 512;

    void start(int timeLimitMs);
    [[nodiscard]] int ply() const;
    [[nodiscard]] int pvs(int depth, int alpha, int beta, bool pvNode);
    [[nodiscard]] int quiesce(int alpha, int beta, int quiescenceDepth);
    void order(const MoveList& moves, Move hashMove, int ply, std::array<std::uint64_t, kMaxMoves>& keyed) const;
    void orderRoot(MoveList& moves);
    [[nodiscard]] std::optional<int> repetition(bool inCheck, int ply);
    [[nodiscard]] int majors(Side side) const;

    XiangqiPosition& position_;
    using Table = games::TranspositionTable<Move>; // payload: the best move
    Table table_;
    std::array<std::array<Move, 2>, kKillerSlots> killers_{};
    MoveHistory history_;
    // Whether the side to move was in check, for each position of the current line by ply from the
    // root, so games longer than this table still see their in-tree checks.
    std::array<bool, kMaxPly> checkFlags_{};
    games::NowMs now_;
    games::SearchStopper stopper_;
    int rootUndoLength_ = 0;
    int rootHashLength_ = 0;
    int completedDepth_ = 0;
};

} // namespace kavo::xiangqi
