// The Chinese checkers computer's levels and the checked entry of one search.
#include "games/chinese_checkers/chinese_checkers_ai.h"

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/chinese_checkers/chinese_checkers_search.h"

#include <algorithm>
#include <array>

namespace kavo::chinese_checkers {
namespace {

// Turns a level number into a row of search limits, checks the table handed in and runs one engine
// over it. ccAiChoose is the full path: check, row, time budget, random source, engine, then the
// pick and the node count; ccAiPick runs the same path and keeps just the pick. The random source
// and the stopwatch belong to one call, so calls share nothing but the constant level table.
constexpr std::int64_t kNoNodeBound = std::int64_t{1} << 30;

// Indexed by level - 1, in the field order of CcAiLevel. The first three rows have no clock, so
// depth and nodes bound them; the fourth has both a clock and a node budget.
const CcAiLevel kLevels[4] = {
    {1, 0, kNoNodeBound, 12, 5, 45, 0.14, false, false},
    {2, 0, kNoNodeBound, 12, 5, 10, 0.0, false, false},
    {3, 0, 40'000, 14, 4, 0, 0.0, true, false},
    {5, 1'100, 400'000, 14, 6, 0, 0.0, true, true},
};

// The search indexes its tables by these values: anything else is the caller's fault.
void checkInput(const std::vector<int>& out, const std::vector<std::vector<int>>& pieces, int players, int seat)
{
    (void)ccSeatCamps(players);
    if (pieces.size() != static_cast<std::size_t>(players)) {
        throw ArgumentError("one marble list per seat is needed, not " + std::to_string(pieces.size()));
    }
    if (seat < 0 || seat >= players) throw ArgumentError("seat " + std::to_string(seat) + " is not at the table");
    const CcGeo& geo = CcGeo::instance();
    std::array<bool, kCcCells> taken{};
    for (const auto& marbles : pieces) {
        for (int hole : marbles) {
            // The range test comes first because the hole is used as an index right after it. The
            // marks are shared by the seats, so two seats on one hole fail too.
            if (hole < 0 || hole >= kCcCells || !geo.inside[static_cast<std::size_t>(hole)] || taken[static_cast<std::size_t>(hole)]) {
                throw ArgumentError("hole " + std::to_string(hole) + " cannot hold a marble");
            }
            taken[static_cast<std::size_t>(hole)] = true;
        }
    }
    (void)out;
}

} // namespace

const CcAiLevel& CcAiLevel::of(int level) { return kLevels[std::clamp(level, 1, 4) - 1]; }

CcAiChoice ccAiChoose(int level, const std::vector<int>& out, const std::vector<std::vector<int>>& pieces, int players,
                      int seat, std::int64_t seed, games::NowMs now)
{
    checkInput(out, pieces, players, seat);
    const CcAiLevel& row = CcAiLevel::of(level);
    // More seats mean more replies to weigh: the budget shrinks to 60 % so the table keeps its pace.
    const int timeMs = players > 2 ? row.timeMs * 6 / 10 : row.timeMs;
    SeededRandom random(static_cast<std::uint64_t>(seed));
    const games::SearchStopper stopwatch(std::nullopt, std::move(now));
    // timeMs goes in beside the row because it may be lower than the row's own: level 4 with three
    // seats gets 1100 * 6 / 10 = 660 ms.
    CcEngine engine(players, pieces, out, seat, row, random, timeMs, stopwatch);
    CcAiChoice choice;
    choice.pick = engine.best();
    choice.nodes = engine.nodes();
    return choice;
}

std::optional<std::pair<int, int>> ccAiPick(int level, const std::vector<int>& out,
                                            const std::vector<std::vector<int>>& pieces, int players, int seat,
                                            std::int64_t seed, games::NowMs now)
{
    return ccAiChoose(level, out, pieces, players, seat, seed, std::move(now)).pick;
}

} // namespace kavo::chinese_checkers
