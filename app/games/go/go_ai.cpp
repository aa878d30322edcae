// The go computer: levels, the opening book, the move entry and the estimate entries.
#include "games/go/go_ai.h"

#include "games/go/go_position.h"
#include "games/go/go_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kavo::go {

namespace {

// Picks the Go computer's move and estimates ownership, both by random playouts. goAiMoveSync
// starts the stopwatch, replays the moves into a position and passes both to goAiChoose, which
// tries the opening book unless a hint is wanted and otherwise searches with the settings of the
// level. The two estimate entries share estimateOf, which uses no level. Randomness starts from
// the caller's seed, and the book draws from the generator before the search receives it.
constexpr std::array<GoAiLevel, 6> kLevels{{
    {220, 500, 1.3, 0, 0.25, 3500},
    {900, 800, 0.6, 0, 0.25, 3500},
    {3000, 1300, 0.2, 0.03, 0.25, 3500},
    {9000, 1800, 0, 0.05, 0.25, 3500},
    {24000, 2300, 0, 0.06, 0.25, 3500},
    // The strongest level trusts its results: no visit bonus, and RAVE gives way to real results sooner.
    {70000, 2750, 0, 0.06, 0, 1000},
}};

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// A pass leaves no stone, so the stone count alone cannot show that play has gone beyond a plain
// opening.
bool hasPass(const GoPosition& position)
{
    return std::any_of(position.history().begin(), position.history().end(),
                       [](const GoMove& move) { return move.point < 0; });
}

// Whether the k x k square of a corner holds no stone.
bool cornerFree(const GoPosition& position, bool top, bool left, int k)
{
    // r and c count from the corner's own edges: on 19 lines r = 0 at the bottom is row 18. The
    // span is cut to the board, so k = 6 on 5 lines stays inside it.
    const int n = position.size();
    const int span = std::min(k, n);
    for (int r = 0; r < span; ++r) {
        for (int c = 0; c < span; ++c) {
            const int row = top ? r : n - 1 - r;
            const int col = left ? c : n - 1 - c;
            if (position.board()[at(row * n + col)] != kGoEmpty) return false;
        }
    }
    return true;
}

GoEstimate estimateOf(const GoPosition& position, int playouts, std::int64_t seed, const kavo::games::NowMs& now)
{
    GoSearch search(position, kavo::games::GoPlayoutRng(static_cast<std::uint64_t>(seed)));
    return goEstimateFrom(position, search.ownershipRun(playouts, now));
}

} // namespace

// Levels out of range take the nearest row: 0 reads as 1 and 9 as 6.
const GoAiLevel& GoAiLevel::of(int level) { return kLevels[at(std::clamp(level, 1, 6) - 1)]; }

int GoAiLevel::playoutsFor(int size) const
{
    if (size <= 9) return playouts;
    // Larger boards get fewer playouts: 220 become 110 on 13 lines and 66 on 19.
    return static_cast<int>(std::round(playouts * (size <= 13 ? 0.5 : 0.3)));
}

std::string GoAiReply::toString() const
{
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", winRate * 100);
    return "GoAiReply(" + std::to_string(move) + ", win " + rate + "%, " + std::to_string(playouts) + " playouts, " +
           std::to_string(elapsedMs) + " ms)";
}

std::optional<int> goOpeningMove(const GoPosition& position, kavo::games::GoPlayoutRng& rng)
{
    if (!position.handicapPoints().empty() || hasPass(position)) return std::nullopt;
    const int n = position.size();
    if (n == 9) {
        if (position.stoneCount() != 0) return std::nullopt;
        // The centre three times as often as each fourth-line point.
        constexpr std::array<int, 7> kNineLines{40, 40, 40, 30, 32, 48, 50};
        // Points are row * 9 + column, so 40 is row 4, column 4, and 30 is row 3, column 3. The
        // centre fills three of the seven slots.
        return kNineLines[at(static_cast<int>(rng.next() % 7))];
    }
    if (position.stoneCount() >= 4) return std::nullopt;
    const int k = n == 13 ? 5 : 6;
    struct Corner {
        bool top;
        bool left;
    };
    std::vector<Corner> free;
    for (const Corner corner : {Corner{true, true}, Corner{true, false}, Corner{false, true}, Corner{false, false}})
        if (cornerFree(position, corner.top, corner.left, k)) free.push_back(corner);
    // Without this return the remainder below would divide by zero.
    if (free.empty()) return std::nullopt;
    const Corner corner = free[at(static_cast<int>(rng.next() % free.size()))];
    // Lines from the corner's edges: the 4-4 point twice as often as 3-4, 4-3 and 3-3.
    constexpr std::array<std::pair<int, int>, 5> kCornerPoints{{{3, 3}, {3, 3}, {2, 3}, {3, 2}, {2, 2}}};
    const auto [r, c] = kCornerPoints[at(static_cast<int>(rng.next() % 5))];
    // The offsets are mirrored for the far edges: {2, 3} in the bottom left corner of 19 lines
    // gives row 16, column 3, which is point 307.
    const int row = corner.top ? r : n - 1 - r;
    const int col = corner.left ? c : n - 1 - c;
    // Small boards have no such point.
    if (row < 0 || col < 0 || row >= n || col >= n) return std::nullopt;
    const int point = row * n + col;
    if (!position.isLegal(point)) return std::nullopt;
    return point;
}

GoAiReply goAiChoose(const GoPosition& position, const kavo::games::SearchStopper& stopwatch, bool hint, int level,
                     std::int64_t seed)
{
    // A finished game is answered with a pass at an even 0.5, before any book or search work.
    if (position.bothPassed()) return GoAiReply{kGoPass, 0.5, 0, 0, 0};
    // The row is copied because a hint changes it, and the level table is shared and constant.
    GoAiLevel row = GoAiLevel::of(level);
    if (hint) {
        row.temperature = 0;
        row.resignBelow = 0;
    }
    kavo::games::GoPlayoutRng rng(static_cast<std::uint64_t>(seed));
    if (!hint) {
        // A book move is not searched, so its 0.5 is a placeholder and its playout and node counts
        // are 0. When the book has nothing, play falls through to the search.
        if (const auto book = goOpeningMove(position, rng)) return GoAiReply{*book, 0.5, 0, stopwatch.elapsedMs(), 0};
    }
    GoSearch search(position, rng);
    // The selection settings must be in place before run, which does the playouts that decide then
    // judges.
    search.setSelection(row.exploration, row.raveEquivalence);
    search.run(row.playoutsFor(position.size()), row.timeLimitMs, stopwatch);
    const GoDecision decision = search.decide(position, row);
    return GoAiReply{decision.move, decision.winRate, search.playoutsDone(), stopwatch.elapsedMs(), search.nodesUsed()};
}

GoAiReply goAiMoveSync(int size, const std::vector<int>& moves, int handicap, std::optional<double> komi, int level,
                       std::int64_t seed, bool hint, const kavo::games::NowMs& now)
{
    // Started before the moves are replayed, so the reported time includes the replay.
    const kavo::games::SearchStopper stopwatch(std::nullopt, now);
    const GoPosition position = GoPosition::fromMoves(size, moves, handicap, komi);
    return goAiChoose(position, stopwatch, hint, level, seed);
}

GoEstimate goEstimateSync(int size, const std::vector<int>& moves, int handicap, std::optional<double> komi,
                          int playouts, std::int64_t seed, const kavo::games::NowMs& now)
{
    return estimateOf(GoPosition::fromMoves(size, moves, handicap, komi), playouts, seed, now);
}

GoEstimate goEstimateBoardSync(const GoCells& board, int koPoint, int size, int toMove, double komi, std::int64_t seed,
                               const kavo::games::NowMs& now)
{
    // A bare board has no move history, so the ko point and the side to move must come from the
    // caller. The playout count is fixed at 1500 for every board size.
    return estimateOf(GoPosition::setup(size, board, koPoint, toMove, komi), 1500, seed, now);
}

} // namespace kavo::go
