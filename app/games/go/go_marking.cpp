// Dead-stone marks of the counting phase.
#include "games/go/go_marking.h"

#include "games/go/go_estimate.h"
#include "games/go/go_position.h"

#include <algorithm>

namespace kavo::go {

namespace {

// Works out which stones count as dead once play has stopped, without keeping any state. Marks are
// plain point lists, so membership is a linear search. A caller picks stones, either one group or
// a whole region from goRegionStones, and goMarkDead flips them together. goClearlyWrongMarks then
// compares the user's marks with the computer's proposal and an ownership map.
bool listHas(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

std::vector<int> goToggleDead(const GoCells& board, int size, const std::vector<int>& marks, int point)
{
    if (board[static_cast<std::size_t>(point)] == kGoEmpty) return marks;
    return goMarkDead(marks, goGroupAt(board, size, point).stones);
}

std::vector<int> goRegionStones(const GoCells& board, int size, int point)
{
    const int colour = board[static_cast<std::size_t>(point)];
    if (colour == kGoEmpty) return {};
    std::vector<bool> seen(board.size(), false);
    std::vector<int> queue{point};
    std::vector<int> stones;
    seen[static_cast<std::size_t>(point)] = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const int current = queue[i];
        if (board[static_cast<std::size_t>(current)] == colour) stones.push_back(current);
        for (int next : goNeighbours(size, current)) {
            const int c = board[static_cast<std::size_t>(next)];
            // Stones of the other colour are walls, while empty points are crossed but not
            // collected, so several separate groups in one area come back together.
            if (seen[static_cast<std::size_t>(next)] || (c != kGoEmpty && c != colour)) continue;
            seen[static_cast<std::size_t>(next)] = true;
            queue.push_back(next);
        }
    }
    return stones;
}

std::vector<int> goMarkDead(const std::vector<int>& marks, const std::vector<int>& stones)
{
    if (stones.empty()) return marks;
    // One unmarked stone is enough to mark them all: with marks {3} and stones {3, 4} the result
    // is {3, 4}, and a second flip gives an empty set.
    const bool allMarked = std::all_of(stones.begin(), stones.end(), [&](int s) { return listHas(marks, s); });
    std::vector<int> result;
    if (allMarked) {
        std::copy_if(marks.begin(), marks.end(), std::back_inserter(result), [&](int m) { return !listHas(stones, m); });
        return result;
    }
    result = marks;
    for (int stone : stones)
        if (!listHas(result, stone)) result.push_back(stone);
    return result;
}

bool goClearlyWrongMarks(const GoEstimate* estimate, const GoCells& board, const std::vector<int>& marks,
                         const std::vector<int>& proposed, int aiStone)
{
    if (estimate == nullptr || estimate->ownership.size() != board.size()) return true;
    for (std::size_t point = 0; point < board.size(); ++point) {
        const int stone = board[point];
        if (stone == kGoEmpty) continue;
        const bool marked = listHas(marks, static_cast<int>(point));
        // A stone the user left as proposed is not judged.
        if (marked == listHas(proposed, static_cast<int>(point))) continue;
        // Ownership is positive for black, so a white stone at -0.8 gets 0.8, which means clearly
        // alive.
        const double own = estimate->ownership[point] * (stone == kGoBlack ? 1.0 : -1.0);
        if (stone == aiStone && marked && own >= 0.5) return true;
        if (stone != aiStone && !marked && own <= -0.5) return true;
    }
    return false;
}

} // namespace kavo::go
