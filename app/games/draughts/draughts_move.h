// A whole draughts move and one applied hop, with the move's equality, hash and text form.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kavo::draughts {

struct DraughtsMove {
    int from = -1;
    // Landing squares in order, one per hop; a step has one entry.
    std::vector<int> path;
    // Squares of the captured pieces in hop order, empty for a step.
    std::vector<int> captured;
    // The move ends with a man becoming a king.
    bool crowns = false;

    [[nodiscard]] int to() const noexcept { return path.empty() ? from : path.back(); }
    [[nodiscard]] bool isCapture() const noexcept { return !captured.empty(); }
    // Same start and the same landing squares; captures and crowning are not compared.
    [[nodiscard]] bool samePath(const DraughtsMove& other) const noexcept
    {
        return from == other.from && path == other.path;
    }
    // "72-61" for a step, "81x63x45" for a capture, in raw board indices.
    [[nodiscard]] std::string toString() const;

    friend bool operator==(const DraughtsMove& a, const DraughtsMove& b) noexcept { return a.samePath(b); }
};

struct DraughtsMoveHash {
    [[nodiscard]] std::size_t operator()(const DraughtsMove& move) const noexcept;
};

// One hop as the position applied it.
struct DraughtsHop {
    int color = 0;
    int from = -1;
    int to = -1;
    // Square of the captured piece, -1 when the hop captured nothing.
    int taken = -1;
    bool takenWasKing = false;
    bool wasKing = false;
    bool crowned = false;
    // The hop started on the square of a capture still in progress.
    bool continuesChain = false;

    friend bool operator==(const DraughtsHop&, const DraughtsHop&) = default;
};

} // namespace kavo::draughts

template <>
struct std::hash<kavo::draughts::DraughtsMove> : kavo::draughts::DraughtsMoveHash {};
