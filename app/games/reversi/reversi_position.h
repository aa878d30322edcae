// Reversi on the 8 x 8 board: the board of disc values, flips, legal moves, automatic passes and the end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::reversi {

// A point is row * 8 + column (0..63); a square holds 0 (empty), 1 (black) or 2 (white).
using ReversiBoard = std::array<std::uint8_t, 64>;

inline constexpr int kReversiEmpty = 0;
inline constexpr int kReversiBlack = 1;
inline constexpr int kReversiWhite = 2;

enum class ReversiStatus { playing, won, draw };

// One played move. A pass is never a move of its own: it shows as opponentPassed on the move before it.
struct ReversiMove {
    int point = 0;
    int disc = 0;
    std::vector<int> flips; // run by run in direction order, nearest first
    bool opponentPassed = false;
};

[[nodiscard]] ReversiBoard reversiStartBoard();
// The discs that `disc` playing at `point` turns over; empty when the point is taken, outside the
// board or the move flips nothing. A non-empty result is exactly what makes the move legal.
[[nodiscard]] std::vector<int> reversiFlips(const ReversiBoard& board, int disc, int point);
[[nodiscard]] std::vector<int> reversiLegalMoves(const ReversiBoard& board, int disc);
[[nodiscard]] bool reversiHasMove(const ReversiBoard& board, int disc);
// "a1" for 0, "h8" for 63; ArgumentError outside 0..63.
[[nodiscard]] std::string reversiPointName(int point);

// The position of one local game, played and taken back in place.
class ReversiPosition final {
public:
    ReversiPosition();

    // The move made, or nothing (and no change) when it is refused.
    std::optional<ReversiMove> play(int point);
    // False when there is nothing to take back.
    bool undo();

    [[nodiscard]] std::vector<int> legalMoves() const;
    [[nodiscard]] bool isLegal(int point) const;
    [[nodiscard]] std::vector<int> flipsFor(int point) const;
    [[nodiscard]] int count(int disc) const;
    [[nodiscard]] int empties() const;
    [[nodiscard]] std::optional<int> lastMove() const;

    [[nodiscard]] const ReversiBoard& board() const { return board_; }
    // After the end, the side that would have been next.
    [[nodiscard]] int toMove() const { return toMove_; }
    [[nodiscard]] ReversiStatus status() const { return status_; }
    // 0 while playing and after a draw.
    [[nodiscard]] int winner() const { return winner_; }
    [[nodiscard]] const std::vector<ReversiMove>& history() const { return history_; }

private:
    void finish();

    ReversiBoard board_;
    int toMove_ = kReversiBlack;
    ReversiStatus status_ = ReversiStatus::playing;
    int winner_ = 0;
    std::vector<ReversiMove> history_;
};

} // namespace kavo::reversi
