// Area scoring of a go board.
#include "games/go/go_score.h"

#include "base/errors.h"
#include "games/go/go_position.h"

#include <cmath>
#include <string>

namespace kavo::go {

double GoScore::margin() const noexcept
{
    // Komi belongs to White, as in blackWins(): 44 to 37 with a komi of 7.5 gives -0.5, so White
    // wins by 0.5.
    const double difference = black - white - komi;
    return difference == 0 ? 0.0 : std::abs(difference);
}

GoScore goScore(const GoCells& board, int size, const std::vector<int>& dead, double komi)
{
    goCheckSize(size);
    const int points = size * size;
    if (static_cast<int>(board.size()) != points)
        throw ArgumentError("a board of " + std::to_string(size) + " lines needs " + std::to_string(points) +
                            " points, not " + std::to_string(board.size()));
    // Works on a copy, so the caller's board keeps its dead stones. Emptied points then join the
    // region around them; naming a point twice or naming an empty one changes nothing.
    GoCells cells = board;
    for (int point : dead) {
        if (point < 0 || point >= points) throw ArgumentError("dead point " + std::to_string(point) + " is off the board");
        cells[static_cast<std::size_t>(point)] = kGoEmpty;
    }

    GoScore score;
    score.komi = komi;
    score.owner.assign(static_cast<std::size_t>(points), 0);
    std::vector<bool> visited(static_cast<std::size_t>(points), false);
    std::vector<int> region;
    for (int start = 0; start < points; ++start) {
        const int colour = cells[static_cast<std::size_t>(start)];
        if (colour != kGoEmpty) {
            (colour == kGoBlack ? score.black : score.white) += 1;
            score.owner[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>(colour);
            continue;
        }
        // An empty point reached from an earlier start belongs to a region already counted.
        if (visited[static_cast<std::size_t>(start)]) continue;
        region.assign(1, start);
        visited[static_cast<std::size_t>(start)] = true;
        int border = 0;
        // The region serves as both the queue and the result of the flood fill. It grows inside
        // the loop, so it is walked by index; iterators would break when the vector reallocates.
        for (std::size_t i = 0; i < region.size(); ++i) {
            for (int next : goNeighbours(size, region[i])) {
                const int c = cells[static_cast<std::size_t>(next)];
                if (c != kGoEmpty) {
                    // The colours 1 and 2 act as bits: touching both gives 3, and an entirely
                    // empty board leaves 0. Neither value passes the test below, so such regions
                    // stay with owner 0.
                    border |= c;
                } else if (!visited[static_cast<std::size_t>(next)]) {
                    visited[static_cast<std::size_t>(next)] = true;
                    region.push_back(next);
                }
            }
        }
        if (border != kGoBlack && border != kGoWhite) continue;
        (border == kGoBlack ? score.black : score.white) += static_cast<int>(region.size());
        for (int point : region) score.owner[static_cast<std::size_t>(point)] = static_cast<std::uint8_t>(border);
    }
    return score;
}

} // namespace kavo::go
