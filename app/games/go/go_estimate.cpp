// Territory estimate of a go position read from an ownership map.
#include "games/go/go_estimate.h"

#include "base/errors.h"
#include "games/go/go_position.h"

#include <algorithm>
#include <string>

namespace kavo::go {

namespace {

std::size_t estimateAt(int point) { return static_cast<std::size_t>(point); }

// The ownership map is positive for Black, so this factor turns a value round until positive means
// good for the given colour.
double sideSign(int colour) { return colour == kGoBlack ? 1.0 : -1.0; }

// The linear search keeps the values in the order they were first found, which a set would lose.
void addUnique(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Mean of the map over the points, seen from the colour's side.
double ownMean(const std::vector<float>& ownership, const std::vector<int>& points, int colour)
{
    // The points must not be empty, since their count is the divisor. For White, values of -0.8
    // and -0.4 sum to -1.2, average -0.6 and come out as +0.6: White holds the points.
    double sum = 0;
    for (int point : points) sum += ownership[estimateAt(point)];
    return sum / static_cast<double>(points.size()) * sideSign(colour);
}

// Connected areas of empty points, numbered from 0 in the order of their lowest point; that number
// indexes both sizes and borders.
struct EmptyRegions {
    // Region number of every empty point, -1 on stones.
    std::vector<int> regionOf;
    std::vector<int> sizes;
    // Colours met on the border: 1 black, 2 white, 3 both.
    std::vector<int> borders;
};

// Flood-fills from each empty point that has no region yet; the queue is never popped, so at the
// end its length is the region's size.
EmptyRegions emptyRegions(const GoCells& board, int size)
{
    EmptyRegions regions;
    regions.regionOf.assign(board.size(), -1);
    std::vector<int> queue;
    for (int start = 0; start < static_cast<int>(board.size()); ++start) {
        if (board[estimateAt(start)] != kGoEmpty || regions.regionOf[estimateAt(start)] >= 0) continue;
        const int id = static_cast<int>(regions.sizes.size());
        int border = 0;
        queue.assign(1, start);
        // A point gets its number when it is queued, not when it is expanded; otherwise one
        // reached from two neighbours would be queued and counted twice.
        regions.regionOf[estimateAt(start)] = id;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (int next : goNeighbours(size, queue[i])) {
                if (board[estimateAt(next)] != kGoEmpty) {
                    // The colours combine as bits: black 1 and white 2 give 3, and an empty board
                    // leaves 0.
                    border |= board[estimateAt(next)];
                } else if (regions.regionOf[estimateAt(next)] < 0) {
                    regions.regionOf[estimateAt(next)] = id;
                    queue.push_back(next);
                }
            }
        }
        regions.sizes.push_back(static_cast<int>(queue.size()));
        regions.borders.push_back(border);
    }
    return regions;
}

} // namespace

// Works in two passes: the first marks the weak groups by their eye regions, the second grows
// areas from the marked stones and judges each area by its border and its mean ownership.
std::vector<int> goEnclosedDead(const GoPosition& position, const std::vector<float>& ownership)
{
    const GoCells& board = position.board();
    const int size = position.size();
    const EmptyRegions regions = emptyRegions(board, size);

    // A group is weak without two eye regions of its own and without one of 7 points or more.
    std::vector<bool> marked(board.size(), false);
    std::vector<bool> grouped(board.size(), false);
    for (int point = 0; point < static_cast<int>(board.size()); ++point) {
        const int colour = board[estimateAt(point)];
        if (colour == kGoEmpty || grouped[estimateAt(point)]) continue;
        const GoGroup group = goGroupAt(board, size, point);
        for (int stone : group.stones) grouped[estimateAt(stone)] = true;
        std::vector<int> own;
        for (int liberty : group.liberties) {
            const int region = regions.regionOf[estimateAt(liberty)];
            // A region touching both colours has border 3 and so counts for neither. Several
            // liberties can lie in one region, which must count as one eye.
            if (regions.borders[estimateAt(region)] == colour) addUnique(own, region);
        }
        // A single own region of 7 points keeps the group from being marked; a single one of 6
        // does not.
        const bool roomy = std::any_of(own.begin(), own.end(), [&](int r) { return regions.sizes[estimateAt(r)] > 6; });
        if (own.size() < 2 && !roomy)
            for (int stone : group.stones) marked[estimateAt(stone)] = true;
    }

    // Areas of weak stones and empty points that only the opponent encloses.
    std::vector<int> dead;
    std::vector<bool> visited(board.size(), false);
    std::vector<int> area;
    for (int start = 0; start < static_cast<int>(board.size()); ++start) {
        if (!marked[estimateAt(start)] || visited[estimateAt(start)]) continue;
        const int colour = board[estimateAt(start)];
        int border = 0;
        area.assign(1, start);
        visited[estimateAt(start)] = true;
        for (std::size_t i = 0; i < area.size(); ++i) {
            for (int next : goNeighbours(size, area[i])) {
                const int c = board[estimateAt(next)];
                // An unmarked stone of the same colour is a wall, not part of the area. It adds
                // its own colour to the border, and that spares the area below.
                const bool inside = c == kGoEmpty || (c == colour && marked[estimateAt(next)]);
                if (!inside) {
                    border |= c == colour ? colour : c;
                } else if (!visited[estimateAt(next)]) {
                    visited[estimateAt(next)] = true;
                    area.push_back(next);
                }
            }
        }
        // The border must be the opponent's colour alone; 3 means a strong friend is adjacent, 0
        // that no wall was met. A white area averaging -0.5 on the map scores +0.5 for White and
        // stays alive, while -0.2 scores +0.2 and is dead.
        if (border != goOther(colour) || ownMean(ownership, area, colour) >= 0.35) continue;
        for (int point : area)
            if (board[estimateAt(point)] == colour) dead.push_back(point);
    }
    return dead;
}

// Gathers the dead stones first, because the score is counted with them; the lead comes from the
// map alone and does not depend on them.
GoEstimate goEstimateFrom(const GoPosition& position, const std::vector<float>& ownership)
{
    const GoCells& board = position.board();
    // The map is indexed by board point below, so a different length would read past its end or
    // shift its meaning.
    if (ownership.size() != board.size())
        throw ArgumentError("an ownership map of " + std::to_string(ownership.size()) + " points for a board of " +
                            std::to_string(board.size()));
    GoEstimate estimate;
    estimate.ownership = ownership;
    if (position.lastWasPass()) estimate.dead = goEnclosedDead(position, ownership);

    std::vector<bool> grouped(board.size(), false);
    for (int point = 0; point < static_cast<int>(board.size()); ++point) {
        const int colour = board[estimateAt(point)];
        if (colour == kGoEmpty || grouped[estimateAt(point)]) continue;
        const GoGroup group = goGroupAt(board, position.size(), point);
        for (int stone : group.stones) grouped[estimateAt(stone)] = true;
        // The whole group is judged by its mean, so its stones live or die together. Black stones
        // averaging -0.4 are dead, at -0.2 they stay. The enclosed stones may already be listed,
        // hence addUnique.
        if (ownMean(ownership, group.stones, colour) < -0.3)
            for (int stone : group.stones) addUnique(estimate.dead, stone);
    }

    double sum = 0;
    for (float value : ownership) sum += value;
    // With a sum of 10 and a komi of 6.5, Black leads by 3.5; a negative lead favours White.
    estimate.lead = sum - position.komi();
    estimate.score = position.score(estimate.dead);
    return estimate;
}

} // namespace kavo::go
