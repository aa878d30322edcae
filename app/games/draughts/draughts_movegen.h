// The draughts move generator: steps, captures with the majority and landing rules, and crowning.
#pragma once

#include "games/draughts/draughts_geometry.h"
#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"

#include <cstdint>
#include <vector>

namespace kavo::draughts {

// Why the legal moves are narrowed: not at all, a capture is compulsory, or only the greatest capture.
enum class DraughtsNarrowing : std::uint8_t { none, capture, mostCaptured };

// One single capture: landing square x 128 + captured square.
using DraughtsJump = int;
[[nodiscard]] constexpr int jumpLanding(DraughtsJump jump) noexcept { return jump >> 7; }
[[nodiscard]] constexpr int jumpCaptured(DraughtsJump jump) noexcept { return jump & 127; }
[[nodiscard]] constexpr DraughtsJump makeJump(int landing, int captured) noexcept { return landing * 128 + captured; }

struct DraughtsWeighedJump {
    DraughtsJump jump;
    // The most pieces the capture can take in total when it starts with this jump.
    int worth;
};

struct DraughtsLanding {
    bool stops;
    bool kingNow;
};

// Every operation takes the board from the caller, may change it while it runs and restores it before
// returning; the generator itself holds only the rules and the geometry, so it is safe on any worker.
class DraughtsMoveGen final {
public:
    DraughtsMoveGen(const DraughtsRules& rules, const DraughtsGeometry& geometry) noexcept
        : rules_(&rules), geometry_(&geometry)
    {
    }
    [[nodiscard]] static DraughtsMoveGen of(DraughtsVariant variant);

    [[nodiscard]] const DraughtsRules& rules() const noexcept { return *rules_; }
    [[nodiscard]] const DraughtsGeometry& geometry() const noexcept { return *geometry_; }

    // All legal moves of a side, in the fixed order: pieces by square, directions 0..3, nearest first.
    [[nodiscard]] std::vector<DraughtsMove> generate(DraughtsBoard& board, int colour) const;
    [[nodiscard]] std::vector<int> steps(const DraughtsBoard& board, int square, int colour, bool king) const;
    [[nodiscard]] std::vector<DraughtsJump> jumpsFrom(const DraughtsBoard& board, int square, int colour,
                                                      bool king) const;
    [[nodiscard]] bool hasJump(const DraughtsBoard& board, int square, int colour, bool king) const;
    [[nodiscard]] bool hasCapture(const DraughtsBoard& board, int colour) const;
    [[nodiscard]] bool hasAnyMove(DraughtsBoard& board, int colour) const;
    [[nodiscard]] std::vector<DraughtsWeighedJump> weighedJumps(DraughtsBoard& board, int square, int colour, bool king,
                                                                std::uint64_t takenMask) const;
    [[nodiscard]] DraughtsLanding afterLanding(int square, int colour, bool king) const noexcept;
    // The moves that finish a capture already under way at `square`; the board holds the pieces taken so
    // far as taken markers and has the capturing piece lifted.
    [[nodiscard]] std::vector<DraughtsMove> continuations(DraughtsBoard& board, int from, int square, int colour,
                                                          bool king, bool wasKing, std::uint64_t takenMask) const;
    [[nodiscard]] DraughtsNarrowing narrowing(DraughtsBoard& board, int colour,
                                              const std::vector<DraughtsMove>& legal) const;

    [[nodiscard]] bool onFarRow(int square, int colour) const noexcept
    {
        return geometry_->rowOf(square) == (colour == kBlack ? geometry_->n() - 1 : 0);
    }
    [[nodiscard]] std::uint64_t takenBit(int square) const noexcept
    {
        return std::uint64_t{1} << geometry_->darkIndex(square);
    }

private:
    struct Memo;

    template <class F>
    void forEachJump(const DraughtsBoard& board, int square, int colour, bool king, F&& found) const;
    [[nodiscard]] bool captureDirection(int colour, bool king, int direction) const noexcept;
    [[nodiscard]] bool stepDirection(int colour, bool king, int direction) const noexcept;
    [[nodiscard]] std::vector<DraughtsWeighedJump> weighed(DraughtsBoard& board, int square, int colour, bool king,
                                                           std::uint64_t takenMask, Memo& memo) const;
    [[nodiscard]] int jumpWorth(DraughtsBoard& board, DraughtsJump jump, int colour, bool king, std::uint64_t takenMask,
                                Memo& memo) const;
    [[nodiscard]] int furthest(DraughtsBoard& board, int square, int colour, bool king, std::uint64_t takenMask,
                               Memo& memo) const;
    void keepMost(std::vector<DraughtsWeighedJump>& jumps) const;
    void follow(DraughtsBoard& board, int from, int colour, bool wasKing, bool kingNow, DraughtsJump jump,
                std::uint64_t takenMask, std::vector<int>& path, std::vector<int>& captured,
                std::vector<DraughtsMove>& out) const;

    const DraughtsRules* rules_;
    const DraughtsGeometry* geometry_;
};

// The moves with the first of each start, end and set of captured pieces: routes that differ only in
// the order of their hops count once, as in tables that do not tell capture routes apart.
[[nodiscard]] std::vector<DraughtsMove> draughtsMergedRoutes(std::vector<DraughtsMove> moves);

// Leaf count of the move tree of a side to the given depth (whole moves; the board is restored). Every
// capture route counts, unless `mergeRoutes` counts them as draughtsMergedRoutes does.
[[nodiscard]] std::uint64_t draughtsPerft(const DraughtsMoveGen& gen, DraughtsBoard& board, int colour, int depth,
                                          bool mergeRoutes = false);

// Plays a whole generated move on a board in place and takes it back; the record keeps the captured cells.
struct DraughtsUnmake {
    std::uint8_t moving = 0;
    std::vector<std::uint8_t> capturedCells;
};
void draughtsMake(DraughtsBoard& board, const DraughtsMove& move, DraughtsUnmake& record);
void draughtsUnmake(DraughtsBoard& board, const DraughtsMove& move, const DraughtsUnmake& record);

} // namespace kavo::draughts
