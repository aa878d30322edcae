// The draughts opponent's search: PVS alpha-beta with a table, history ordering, single-reply extension and
// a short quiescence, as fixed-depth scoring with noise or as iterative deepening against a budget.
#pragma once

#include "games/core/search_stopper.h"
#include "games/core/transposition_table.h"
#include "games/draughts/draughts_evaluation.h"
#include "games/draughts/draughts_game_history.h"
#include "games/draughts/draughts_movegen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::draughts {

struct DraughtsAiLevel {
    int depth;        // deepest iteration
    int timeMs;       // above 0: iterative deepening under this budget
    int noise;        // half-width of the root score noise of the fixed-depth search
    double randomness; // chance of a uniformly random move
    int capMs;        // time cap of the fixed-depth search

    // Levels 1..6; n is clamped into that range.
    [[nodiscard]] static const DraughtsAiLevel& of(int n) noexcept;
};

// Scores at or beyond this magnitude are forced wins or losses.
inline constexpr int kDraughtsDecided = 99'800;

class DraughtsSearch final {
public:
    // The clock starts with the search; `random` draws the random move and the noise.
    DraughtsSearch(DraughtsVariant variant, const DraughtsAiLevel& level, SeededRandom& random,
                   games::NowMs now = games::monotonicNowMs());

    // The game that led to the searched position, so that the search sees the draws the rules would call:
    // repetition, the run of quiet king moves and the endgame counts. Without it the game starts there.
    void useGameHistory(const DraughtsGameHistory& history) { gameHistory_ = history; }

    // The chosen move of `colour`, or none without a legal move; the board is a working copy.
    [[nodiscard]] std::optional<DraughtsMove> bestMove(DraughtsBoard& board, int colour);

    [[nodiscard]] std::uint64_t nodes() const noexcept { return stopper_ ? stopper_->nodes() : 0; }
    [[nodiscard]] int completedDepth() const noexcept { return completedDepth_; }
    // The chosen move's score in the last completed iteration, for the mover (0 before any iteration).
    [[nodiscard]] int bestScore() const noexcept { return bestScore_; }
    // Whether the deepening ended on a search stopped by the clock.
    [[nodiscard]] bool stoppedByClock() const noexcept { return stopper_ && stopper_->stopped(); }

private:
    struct Abort {};
    struct Scored {
        DraughtsMove move;
        int score;
    };
    // What the draw rules need of one position on the searched line.
    struct LineStep {
        std::uint64_t hash = 0;
        int quietKingPlies = 0;
        DraughtsTallies tallies{};
        // Moves inside each endgame class, -1 outside it.
        std::array<int, 4> ending{-1, -1, -1, -1};
        // The rules call a draw here unless the side to move has no move.
        bool drawn = false;
    };

    void check();
    void startLine(const DraughtsBoard& board, int colour);
    void enter(const DraughtsMove& move, const DraughtsUnmake& record, int colour);
    [[nodiscard]] bool repeats(const LineStep& step) const;
    [[nodiscard]] std::uint64_t hash(const DraughtsBoard& board, int colour) const;
    [[nodiscard]] int search(DraughtsBoard& board, int colour, int depth, int alpha, int beta, int ply);
    [[nodiscard]] int quiesce(DraughtsBoard& board, int colour, int alpha, int beta, int ply, int budget);
    [[nodiscard]] int child(DraughtsBoard& board, const DraughtsMove& move, int colour, int depth, int alpha, int beta,
                            int ply);
    [[nodiscard]] int childQuiesce(DraughtsBoard& board, const DraughtsMove& move, int colour, int alpha, int beta,
                                   int ply, int budget);
    [[nodiscard]] std::vector<DraughtsMove> ordered(const DraughtsBoard& board, std::vector<DraughtsMove> moves,
                                                    std::int32_t preferred) const;
    [[nodiscard]] std::int32_t moveKey(const DraughtsMove& move) const noexcept;
    [[nodiscard]] std::size_t historyIndex(const DraughtsMove& move) const noexcept;
    [[nodiscard]] DraughtsMove timed(DraughtsBoard& board, int colour, std::vector<DraughtsMove> moves);
    [[nodiscard]] DraughtsMove fixedDepth(DraughtsBoard& board, int colour, const std::vector<DraughtsMove>& moves);

    const DraughtsAiLevel& level_;
    SeededRandom& random_;
    games::NowMs now_;
    DraughtsMoveGen gen_;
    DraughtsEvaluator evaluator_;
    int n_;
    std::optional<games::SearchStopper> stopper_;
    games::TranspositionTable<std::int32_t> table_;
    // Zobrist keys per cell value 0..6 and square, and the key of White to move.
    std::array<std::vector<std::uint64_t>, 7> zobrist_;
    std::uint64_t whiteToMove_ = 0;
    // Quiet-move history by start and last landing, in 64 bits so that long searches never overflow it.
    std::vector<std::int64_t> history_;
    int completedDepth_ = 0;
    int bestScore_ = 0;
    DraughtsGameHistory gameHistory_;
    // Hashes of the game's positions before the root, oldest first, and the line from the root down.
    std::vector<std::uint64_t> earlier_;
    std::vector<LineStep> line_;
};

} // namespace kavo::draughts
