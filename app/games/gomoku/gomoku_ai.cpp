// The gomoku computer opponent: the eight levels, the opening rules and the move choice of one request.
#include "games/gomoku/gomoku_ai.h"

#include "base/seeded_random.h"
#include "games/gomoku/gomoku_engine.h"
#include "games/gomoku/gomoku_search.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace kavo::gomoku {
namespace {

// Finds the computer's answer to a list of gomoku moves. gomokuAiMoveSync replays the list, leaves
// early when the game is over, a pass is forced or an opening rule applies, and only then builds
// an engine and searches with the settings of the level's row. The rows stand in level order, so
// the index is the level minus one, and the first four have no time budget.
constexpr std::array<GomokuAiLevel, 8> kLevels{{
    {1, 0, 5, 140, false, 0, 0, 0, false},
    {1, 0, 8, 40, true, 0, 0, 0, false},
    {2, 0, 8, 25, true, 0, 0, 0, false},
    {3, 0, 10, 12, true, 8, 0, 0, false},
    {12, 250, 9, 8, true, 10, 0, 0, false},
    {16, 500, 11, 3, true, 12, 3, 0, false},
    {20, 900, 13, 0, true, 16, 6, 3, true},
    {24, 1250, 16, 0, true, 20, 8, 4, true},
}};

// Steps along rows plus steps along columns from row 7, column 7: row 5, column 8 gives 2 + 1 = 3.
int centreDistance(int p) { return std::abs(gomokuRow(p) - 7) + std::abs(gomokuCol(p) - 7); }

} // namespace

const GomokuAiLevel& GomokuAiLevel::of(int n) { return kLevels[static_cast<std::size_t>(std::clamp(n, 1, 8) - 1)]; }

std::optional<int> gomokuOpeningMove(const GomokuPosition& position, SeededRandom& random)
{
    if (position.stones() == 0) return kGomokuCentre;
    if (position.stones() != 1) return std::nullopt;
    const int last = *position.lastMove();
    std::vector<int> neighbours;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = gomokuRow(last) + dr;
            const int col = gomokuCol(last) + dc;
            if ((dr == 0 && dc == 0) || row < 0 || row >= kGomokuSize || col < 0 || col >= kGomokuSize) continue;
            neighbours.push_back(row * kGomokuSize + col);
        }
    }
    // Stable, so that equal distances keep the scan order and a seed picks the same point
    // everywhere. For a stone on row 3, column 3 the order is (4,4) at 6, (3,4) and (4,3) at 7,
    // then (2,4) at 8, which beats (4,2) only by being scanned first.
    std::stable_sort(neighbours.begin(), neighbours.end(), [](int a, int b) { return centreDistance(a) < centreDistance(b); });
    // A stone in a corner has just three neighbours, and a plain resize to 4 would add a false
    // point 0.
    neighbours.resize(std::min<std::size_t>(neighbours.size(), 4));
    return neighbours[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(neighbours.size())))];
}

std::optional<int> gomokuAiMoveSync(int level, const std::vector<int>& moves, GomokuRule rule, std::int64_t seed,
                                    games::NowMs now)
{
    // The budget counts from here, the replay included.
    const std::int64_t startedAt = now();
    const GomokuPosition position = GomokuPosition::fromMoves(rule, moves);
    if (position.status() != GomokuStatus::playing) return std::nullopt;
    if (position.mustPass()) return kGomokuPass;

    const GomokuAiLevel& row = GomokuAiLevel::of(level);
    SeededRandom random(static_cast<std::uint64_t>(seed));
    if (const auto opening = gomokuOpeningMove(position, random)) return opening;

    // A few megabytes of tables: on the heap, made and dropped per request.
    auto engine = std::make_unique<GomokuEngine>(rule, std::move(now), startedAt, row.timeMs);
    engine->load(position);
    auto search = std::make_unique<GomokuSearch>(*engine, row);
    const int cell = search->choose(random);
    // A negative cell means the search found none, so it is not converted; the check below then
    // turns to the fallback.
    const int point = cell < 0 ? -1 : enginePointOf(cell);
    if (point < 0 || !position.isLegal(point)) return search->fallback(position);
    return point;
}

} // namespace kavo::gomoku
