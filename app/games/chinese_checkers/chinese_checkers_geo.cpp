// The star board's tables and the breadth-first reach of one marble.
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace kavo::chinese_checkers {
namespace {

// Lays the star board over a 17 x 17 grid and searches it for the moves of one marble. The CcGeo
// constructor fills its tables in dependent stages: holes and camps first, then neighbours, then
// camp tips and the distances to them. ccReach walks the neighbour table, first for single steps
// and then breadth first over hops, and asks the caller's callback which holes are taken, so it
// keeps no match state of its own.
struct Step {
    int row;
    int col;
};

// The order decides the order of steps and which chain is recorded for a target.
constexpr Step kDirections[6] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}};

// Expects a hole of the star, where at most one coordinate lies beyond -4 or 4, so the order of
// the tests does not matter. Opposite camps are three numbers apart, as ccTargetCamp needs: z
// below -4 is camp 0, z above 4 is camp 3.
int campOf(int x, int y, int z)
{
    if (z < -4) return 0;
    if (x > 4) return 1;
    if (y < -4) return 2;
    if (z > 4) return 3;
    if (x < -4) return 4;
    if (y > 4) return 5;
    return -1;
}

} // namespace

const CcGeo& CcGeo::instance()
{
    // Pure geometry of the star board, built once and never changed: one constant for every installation.
    static const CcGeo geo;
    return geo;
}

CcGeo::CcGeo()
{
    // The three coordinates sum to zero, with the centre at row 8, column 8. Cell 12 gives x 4, z
    // -8, y 4: no coordinate exceeds 4, so it is a hole, and z puts it in camp 0.
    for (int cell = 0; cell < kCcCells; ++cell) {
        const int x = cell % kCcGrid - 8;
        const int z = cell / kCcGrid - 8;
        const int y = -x - z;
        cubeX[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(x);
        cubeZ[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(z);
        // Zero is a real camp, so cells off the board need an explicit -1.
        camp[static_cast<std::size_t>(cell)] = -1;
        if (std::min({x, y, z}) >= -4 || std::max({x, y, z}) <= 4) {
            inside[static_cast<std::size_t>(cell)] = 1;
            holes.push_back(cell);
            camp[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(campOf(x, y, z));
        }
    }
    // Needs `inside` complete, because half the directions look at cells with a higher index.
    for (int cell = 0; cell < kCcCells; ++cell) {
        for (int d = 0; d < 6; ++d) {
            const int row = cell / kCcGrid + kDirections[d].row;
            const int col = cell % kCcGrid + kDirections[d].col;
            // Without the column test, a step right from column 16 would wrap to column 0 of the
            // next row.
            const bool onGrid = row >= 0 && row < kCcGrid && col >= 0 && col < kCcGrid;
            const int next = ccIndex(row, col);
            neigh[static_cast<std::size_t>(cell * 6 + d)] =
                static_cast<std::int16_t>(onGrid && inside[static_cast<std::size_t>(next)] ? next : -1);
        }
    }
    for (int hole : holes) {
        const int c = camp[static_cast<std::size_t>(hole)];
        if (c >= 0) camps[static_cast<std::size_t>(c)].push_back(hole);
    }
    // The tip is the camp's hole farthest from the centre; for camp 0 that is cell 12, at distance
    // 8.
    for (int c = 0; c < kCcCamps; ++c) {
        int tip = camps[static_cast<std::size_t>(c)].front();
        for (int hole : camps[static_cast<std::size_t>(c)]) {
            if (dist(hole, kCcCentre) > dist(tip, kCcCentre)) tip = hole;
        }
        apex[static_cast<std::size_t>(c)] = tip;
        for (int hole : holes) toApex[static_cast<std::size_t>(c)][static_cast<std::size_t>(hole)] = static_cast<std::uint8_t>(dist(hole, tip));
    }
}

// dx + dz is the negated y difference, so this halves the sum of all three differences. From cell
// 12 to the centre: (4 + 8 + 4) / 2 = 8.
int CcGeo::dist(int a, int b) const
{
    const int dx = cubeX[static_cast<std::size_t>(a)] - cubeX[static_cast<std::size_t>(b)];
    const int dz = cubeZ[static_cast<std::size_t>(a)] - cubeZ[static_cast<std::size_t>(b)];
    return (std::abs(dx) + std::abs(dz) + std::abs(dx + dz)) / 2;
}

// The pointer refers into `reach` and is valid only while that vector lives unchanged.
const std::vector<int>* ccPathTo(const CcReach& reach, int to)
{
    const auto found = std::find_if(reach.begin(), reach.end(), [to](const CcTarget& target) { return target.to == to; });
    return found == reach.end() ? nullptr : &found->path;
}

CcReach ccReach(const std::function<bool(int)>& occupied, int from, bool legacy)
{
    const CcGeo& geo = CcGeo::instance();
    CcReach reach;
    if (from < 0 || from >= kCcCells || !geo.inside[static_cast<std::size_t>(from)]) return reach;
    std::array<std::int16_t, kCcCells> recorded;
    recorded.fill(-1); // index into `reach`
    for (int d = 0; d < 6; ++d) {
        const int next = geo.neighbour(from, d);
        if (next < 0 || occupied(next)) continue;
        recorded[static_cast<std::size_t>(next)] = static_cast<std::int16_t>(reach.size());
        reach.push_back({next, {next}});
    }
    constexpr int kNoParent = -2;
    // Doubles as the visited mark: the first chain to land on a hole keeps it, and the queue's
    // order makes that chain the shortest. The start holds -1, so no chain returns to it.
    std::array<int, kCcCells> parent;
    parent.fill(kNoParent);
    parent[static_cast<std::size_t>(from)] = -1;
    std::deque<int> queue{from};
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        for (int d = 0; d < 6; ++d) {
            const int pivot = geo.neighbour(c, d);
            if (pivot < 0) continue;
            if (!legacy && pivot == from) continue;
            if (!occupied(pivot)) continue;
            const int landing = geo.neighbour(pivot, d);
            if (landing < 0 || occupied(landing) || parent[static_cast<std::size_t>(landing)] != kNoParent) continue;
            parent[static_cast<std::size_t>(landing)] = c;
            queue.push_back(landing);
            if (recorded[static_cast<std::size_t>(landing)] >= 0) continue; // a step keeps its one-entry path
            std::vector<int> path;
            // Walks back from the landing to the start, hence the reversal. Hops from 144 over 145
            // to 146, then over 129 to 112, are collected as 112, 146 and stored as 146, 112.
            for (int at = landing; at != from; at = parent[static_cast<std::size_t>(at)]) path.push_back(at);
            std::reverse(path.begin(), path.end());
            recorded[static_cast<std::size_t>(landing)] = static_cast<std::int16_t>(reach.size());
            reach.push_back({landing, std::move(path)});
        }
    }
    return reach;
}

// Holes past the end of a short board count as empty rather than being read.
CcReach ccLegacyReach(const std::vector<std::string>& board, int from)
{
    const auto occupied = [&board](int hole) {
        if (hole < 0 || static_cast<std::size_t>(hole) >= board.size()) return false;
        const std::string& entry = board[static_cast<std::size_t>(hole)];
        return entry == "black" || entry == "white";
    };
    return ccReach(occupied, from, true);
}

} // namespace kavo::chinese_checkers
