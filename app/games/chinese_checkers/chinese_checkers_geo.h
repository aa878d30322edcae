// The Chinese checkers star board: 121 holes on a 17 x 17 grid, six camps, distances, and the reach of
// one marble by steps and hop chains.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavo::chinese_checkers {

inline constexpr int kCcGrid = 17;
inline constexpr int kCcCells = kCcGrid * kCcGrid; // 289
inline constexpr int kCcHoles = 121;
inline constexpr int kCcCentre = 144;
inline constexpr int kCcCamps = 6;

[[nodiscard]] constexpr int ccIndex(int row, int col) { return row * kCcGrid + col; }

// The board's fixed tables, built once on first use (thread-safe) and never changed.
class CcGeo final {
public:
    [[nodiscard]] static const CcGeo& instance();

    // Steps between two holes on an empty board.
    [[nodiscard]] int dist(int a, int b) const;
    // The hole reached from the cell in direction d (0..5), or -1.
    [[nodiscard]] int neighbour(int cell, int direction) const { return neigh[static_cast<std::size_t>(cell * 6 + direction)]; }

    std::array<std::uint8_t, kCcCells> inside{};
    std::array<std::int8_t, kCcCells> camp{};
    std::array<std::int8_t, kCcCells> cubeX{};
    std::array<std::int8_t, kCcCells> cubeZ{};
    // Directions as (row, column) changes: (-1, 0), (-1, +1), (0, -1), (0, +1), (+1, -1), (+1, 0).
    std::array<std::int16_t, kCcCells * 6> neigh{};
    std::array<std::vector<int>, kCcCamps> camps;
    std::array<int, kCcCamps> apex{};
    // Per camp, each hole's distance to the camp's tip; 0 off the board.
    std::array<std::array<std::uint8_t, kCcCells>, kCcCamps> toApex{};
    std::vector<int> holes;

private:
    CcGeo();
};

// One target of a marble and the holes it lands on, in order, ending with the target.
struct CcTarget {
    int to = -1;
    std::vector<int> path;
};

// Steps in direction order, then hop-chain targets in the order found; each chain has the fewest hops.
using CcReach = std::vector<CcTarget>;

// The path to the target, or null when the reach has none.
[[nodiscard]] const std::vector<int>* ccPathTo(const CcReach& reach, int to);

// The reach of the marble on `from`. `occupied` must report `from` itself as occupied; without `legacy`
// the start hole never serves as a pivot, with it (the old two-seat server) it does.
[[nodiscard]] CcReach ccReach(const std::function<bool(int)>& occupied, int from, bool legacy = false);

// The reach on a board of 289 colour names ("" for an empty hole), where only "black" and "white" occupy
// a hole, searched the legacy way.
[[nodiscard]] CcReach ccLegacyReach(const std::vector<std::string>& board, int from);

} // namespace kavo::chinese_checkers
