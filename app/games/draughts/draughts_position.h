// One draughts game: the board, the turn, hops applied one by one, undo, and the automatic end rules.
#pragma once

#include "games/draughts/draughts_movegen.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kavo::draughts {

enum class DraughtsStatus : std::uint8_t { playing, won, draw };

// Per colour (index 0 Black, 1 White) the (kings, men) on the board.
using DraughtsTallies = std::array<DraughtsCount, 2>;

// Whether the material stands inside the endgame entry's class.
[[nodiscard]] bool draughtsInEnding(const DraughtsEndgameCount& entry, const DraughtsTallies& tallies);

class DraughtsPosition final {
public:
    // A new game: the start board and the rules' first colour to move.
    explicit DraughtsPosition(DraughtsVariant variant);
    // An arranged board with White to move, no history and no capture in progress; won by Black at once
    // ("blocked") when White has no move. ArgumentError for a board the variant cannot hold.
    [[nodiscard]] static DraughtsPosition from(DraughtsVariant variant, DraughtsBoard board);

    [[nodiscard]] DraughtsVariant variant() const noexcept { return variant_; }
    [[nodiscard]] const DraughtsMoveGen& gen() const noexcept { return gen_; }
    [[nodiscard]] const DraughtsRules& rules() const noexcept { return gen_.rules(); }
    [[nodiscard]] int size() const noexcept { return rules().size; }
    [[nodiscard]] const DraughtsBoard& board() const noexcept { return board_; }
    [[nodiscard]] int turn() const noexcept { return turn_; }
    [[nodiscard]] int chainSquare() const noexcept { return chainSquare_; }
    [[nodiscard]] const std::vector<int>& taken() const noexcept { return taken_; }
    [[nodiscard]] const std::vector<DraughtsHop>& hops() const noexcept { return hops_; }
    [[nodiscard]] const std::vector<DraughtsMove>& moves() const noexcept { return moves_; }
    [[nodiscard]] std::size_t snapshots() const noexcept { return history_.size(); }
    [[nodiscard]] DraughtsStatus status() const noexcept { return status_; }
    [[nodiscard]] int winner() const noexcept { return winner_; }
    // "blocked", "no_progress", "repetition" or "endgame"; none while playing.
    [[nodiscard]] const std::optional<std::string>& reason() const noexcept { return reason_; }

    // Empty unless playing; while a capture is in progress, only the routes that finish it.
    [[nodiscard]] std::vector<DraughtsMove> legalMoves() const;
    // Plays a legal move (same start and landings) hop by hop after one snapshot; false changes nothing.
    bool play(const DraughtsMove& move);
    // Plays one hop that begins some legal move; the capture may then stand in progress between calls.
    // The snapshot is taken at a move's first hop and the move is recorded when its last hop lands.
    bool playHop(int from, int to);
    // Takes back the last move, or the part of a capture in progress; nothing without a snapshot.
    void undo();

    [[nodiscard]] DraughtsNarrowing narrowing(const std::vector<DraughtsMove>& legal) const;

    [[nodiscard]] DraughtsTallies tallies() const;
    [[nodiscard]] DraughtsCount countOf(int colour) const;
    [[nodiscard]] bool stalled() const;
    [[nodiscard]] int timesRepeated() const;
    [[nodiscard]] bool repeatedTooOften() const;
    [[nodiscard]] bool endingRanOut() const;
    // Moves played inside the entry's material class (since it last changed, with restart), or none.
    [[nodiscard]] std::optional<int> turnsInEnding(const DraughtsEndgameCount& entry) const;

private:
    struct Snapshot {
        DraughtsBoard board;
        int turn;
        std::size_t hopCount;
        int chainSquare;
        int winner;
        std::vector<int> taken;
        DraughtsStatus status;
        std::optional<std::string> reason;
    };

    [[nodiscard]] const DraughtsMove* findLegal(const std::vector<DraughtsMove>& legal, int from, int firstLanding) const;
    void beginMove();
    void applyHop(int from, int to);
    void recordIfComplete();
    [[nodiscard]] int pieceBetween(int from, int to, int colour) const;
    void settleDraw();
    void draw(const char* reason);
    [[nodiscard]] std::uint64_t takenMask() const;
    [[nodiscard]] DraughtsBoard wallBoard() const;

    DraughtsVariant variant_;
    DraughtsMoveGen gen_;
    DraughtsBoard board_;
    int turn_;
    int chainSquare_ = -1;
    std::vector<int> taken_;
    std::vector<DraughtsHop> hops_;
    std::vector<DraughtsMove> moves_;
    std::vector<Snapshot> history_;
    DraughtsStatus status_ = DraughtsStatus::playing;
    int winner_ = 0;
    std::optional<std::string> reason_;
};

} // namespace kavo::draughts
