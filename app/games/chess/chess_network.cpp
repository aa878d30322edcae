// The learned evaluation: accumulators refreshed or updated by the pieces a move shifts, and the output.
#include "games/chess/chess_network.h"

#include <algorithm>

#include "games/chess/chess_network_weights.h"
#include "games/chess/chess_search.h"

namespace kavo::chess {
namespace {

using network::kHiddenBiases;
using network::kInputWeights;
using network::kOutputBias;
using network::kOutputWeights;

// Scores a position with a small network whose hidden sums are kept per side view. A full refresh
// starts from the biases and adds one weight row per piece; NetworkLine avoids repeating that by
// noting in push which pieces a move shifts, and score applies the notes only when a value is
// wanted. reset must come first, and each push needs its pop when the search steps back.
void addInput(std::array<std::int16_t, kNetworkHidden>& sums, int input) noexcept
{
    const std::int16_t* row = kInputWeights.data() + input * kNetworkHidden;
    for (int i = 0; i < kNetworkHidden; ++i) sums[i] = static_cast<std::int16_t>(sums[i] + row[i]);
}

// The reverse of addInput, which is what lets a step's changes reach the same sums as a full
// refresh.
void subtractInput(std::array<std::int16_t, kNetworkHidden>& sums, int input) noexcept
{
    const std::int16_t* row = kInputWeights.data() + input * kNetworkHidden;
    for (int i = 0; i < kNetworkHidden; ++i) sums[i] = static_cast<std::int16_t>(sums[i] - row[i]);
}

[[nodiscard]] int layerDot(const std::array<std::int16_t, kNetworkHidden>& sums, const std::int16_t* weights) noexcept
{
    int total = 0;
    for (int i = 0; i < kNetworkHidden; ++i) {
        // Clipping is done on reading, so the stored sums stay unclipped and can still be updated:
        // 300 counts as 255 and -20 as 0, but both keep their value.
        const int clipped = std::clamp<int>(sums[i], 0, kNetworkActivationScale);
        total += clipped * weights[i];
    }
    return total;
}

} // namespace

void refreshAccumulator(const ChessPosition& position, NetworkAccumulator& accumulator) noexcept
{
    for (int view = 0; view < 2; ++view) {
        auto& sums = accumulator.sums[view];
        std::copy(kHiddenBiases.begin(), kHiddenBiases.end(), sums.begin());
        for (Bitboard b = position.occupied(); b != 0; b &= b - 1) {
            const int index = lowestIndex(b);
            addInput(sums, networkInput(view, position.pieceAt(toSquare(index)), index));
        }
    }
}

Value networkScore(const NetworkAccumulator& accumulator, int turn) noexcept
{
    // The side to move comes first because the output weights are split that way: the first half
    // for its view, the second for the opponent's.
    const long long total = static_cast<long long>(layerDot(accumulator.sums[turn], kOutputWeights.data())) +
                            layerDot(accumulator.sums[turn ^ 1], kOutputWeights.data() + kNetworkHidden) + kOutputBias;
    // The total carries both scales, 255 * 64 = 16320 for an output of 1. A total of 8160 gives
    // 8160 * 400 / 16320 = 200 centipawns.
    const long long score = total * kNetworkOutputScale / (kNetworkActivationScale * kNetworkWeightScale);
    // A static score never reads as a mate.
    return static_cast<Value>(std::clamp<long long>(score, -(kMateBound - 1000), kMateBound - 1000));
}

Value evaluateNetwork(const ChessPosition& position) noexcept
{
    NetworkAccumulator accumulator;
    refreshAccumulator(position, accumulator);
    return networkScore(accumulator, position.turn());
}

// All slots are allocated up front, so push never grows the vector; slot 0 is the root, which
// leaves room for kStackPlies + 1 pushes.
NetworkLine::NetworkLine() : steps_(kStackPlies + 2) {}

void NetworkLine::reset(const ChessPosition& position) noexcept
{
    top_ = 0;
    refreshAccumulator(position, steps_[0].accumulator);
    // This computed root is what ends the backward walk in score.
    steps_[0].computed = true;
}

void NetworkLine::push(const ChessPosition& position, Move m) noexcept
{
    Step& step = steps_[++top_];
    // The slot may still hold the sums of an earlier line, so it must be marked stale.
    step.computed = false;
    step.addedCount = 0;
    step.removedCount = 0;
    const auto add = [&step](Piece code, Square sq) {
        step.added[step.addedCount++] = {static_cast<std::int8_t>(code), static_cast<std::int8_t>(toIndex(sq))};
    };
    const auto remove = [&step](Piece code, Square sq) {
        step.removed[step.removedCount++] = {static_cast<std::int8_t>(code), static_cast<std::int8_t>(toIndex(sq))};
    };
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const int flags = moveFlags(m);
    const Piece mover = position.pieceAt(from);
    const int us = pieceColor(mover);
    remove(mover, from);
    add((flags & kFlagPromotion) != 0 ? makePiece(us, movePromotion(m)) : mover, to);
    // Tested before the plain capture because an en passant move carries both flags, and its
    // target square is empty.
    if ((flags & kFlagEnPassant) != 0) {
        // Squares here step by 16 per rank: White landing on d6 (0x53) removes the pawn on d5
        // (0x43).
        const Square taken = us == kWhite ? to - 16 : to + 16;
        remove(position.pieceAt(taken), taken);
    } else if ((flags & kFlagCapture) != 0) {
        remove(position.pieceAt(to), to);
    } else if ((flags & kFlagCastle) != 0) {
        // Keeps only the rank bits: for a king landing on g8 (0x76) this is 0x70, and the rook
        // goes from 0x77 to 0x75.
        const Square rank = to & 0x70;
        const bool kingSide = fileOf(to) == 6;
        const Piece rook = makePiece(us, kRook);
        remove(rook, rank + (kingSide ? 7 : 0));
        add(rook, rank + (kingSide ? 5 : 3));
    }
}

// No piece moves, so the step is empty; the change of side reaches the score only through its turn
// argument.
void NetworkLine::pushNull() noexcept
{
    Step& step = steps_[++top_];
    step.computed = false;
    step.addedCount = 0;
    step.removedCount = 0;
}

void NetworkLine::pop() noexcept { --top_; }

Value NetworkLine::score(int turn) noexcept
{
    // Walks back to the newest computed step, then forward, marking each one done so that sibling
    // moves start from their parent's finished sums.
    int from = top_;
    while (!steps_[from].computed) --from;
    for (int at = from + 1; at <= top_; ++at) {
        Step& step = steps_[at];
        step.accumulator = steps_[at - 1].accumulator;
        for (int view = 0; view < 2; ++view) {
            auto& sums = step.accumulator.sums[view];
            for (int i = 0; i < step.removedCount; ++i) {
                subtractInput(sums, networkInput(view, step.removed[i].piece, step.removed[i].index));
            }
            for (int i = 0; i < step.addedCount; ++i) {
                addInput(sums, networkInput(view, step.added[i].piece, step.added[i].index));
            }
        }
        step.computed = true;
    }
    return networkScore(steps_[top_].accumulator, turn);
}

} // namespace kavo::chess
