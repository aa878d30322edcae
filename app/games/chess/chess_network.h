// The timed levels' learned evaluation: one hidden layer per side over the pieces on their squares, read
// from each side's view, kept up to date along the search's line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "games/chess/chess_position.h"

namespace kavo::chess {

inline constexpr int kNetworkInputs = 768; // own / enemy x piece type x square, from one side's view
inline constexpr int kNetworkHidden = 128;
// Fixed point: an accumulator holds hidden activations times kNetworkActivationScale (clipped to 0..it),
// the output weights are times kNetworkWeightScale, and an output of 1 is kNetworkOutputScale centipawns.
inline constexpr int kNetworkActivationScale = 255;
inline constexpr int kNetworkWeightScale = 64;
inline constexpr int kNetworkOutputScale = 400;

// The input a piece on a square (0..63, a1 = 0) lights for the side view.
[[nodiscard]] constexpr int networkInput(int view, Piece code, int index) noexcept
{
    const int own = pieceColor(code) == view ? 0 : 1;
    return ((own * 6 + pieceType(code) - 1) * 64) + (view == kWhite ? index : index ^ 56);
}

// The hidden layer's sums before clipping, one row per side view.
struct NetworkAccumulator {
    alignas(32) std::array<std::array<std::int16_t, kNetworkHidden>, 2> sums;
};

void refreshAccumulator(const ChessPosition& position, NetworkAccumulator& accumulator) noexcept;
// Centipawns for the side to move.
[[nodiscard]] Value networkScore(const NetworkAccumulator& accumulator, int turn) noexcept;
// The score from a full refresh of the position.
[[nodiscard]] Value evaluateNetwork(const ChessPosition& position) noexcept;

// The accumulators along a line of play: a move records only which pieces left and entered which squares,
// and a score brings the accumulators up to date from the last one computed, so the many nodes that are
// cut before they are scored cost nothing.
class NetworkLine final {
public:
    NetworkLine();
    // Starts the line at the position.
    void reset(const ChessPosition& position) noexcept;
    // Before position.makeMove(m) of a move generated for it.
    void push(const ChessPosition& position, Move m) noexcept;
    void pushNull() noexcept;
    void pop() noexcept;
    // Centipawns for the side to move of the line's last position.
    [[nodiscard]] Value score(int turn) noexcept;
    [[nodiscard]] int depth() const noexcept { return top_; }

private:
    struct PieceSquare {
        std::int8_t piece;
        std::int8_t index;
    };
    struct Step {
        std::array<PieceSquare, 2> added;
        std::array<PieceSquare, 2> removed;
        std::int8_t addedCount;
        std::int8_t removedCount;
        bool computed;
        NetworkAccumulator accumulator;
    };

    std::vector<Step> steps_;
    int top_ = 0;
};

} // namespace kavo::chess
