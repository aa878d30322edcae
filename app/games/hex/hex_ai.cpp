// The hex computer's move: opening pick, swap decision, win, block and bridge shortcuts, then the search.
#include "games/hex/hex_ai.h"

#include "base/seeded_random.h"
#include "games/hex/hex_engine.h"
#include "games/hex/hex_openings.h"
#include "games/hex/hex_position.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kavo::hex {
namespace {

// Chooses a move by trying cheap answers before the costly one: opening, swap, immediate win,
// block, bridge repair, then a search. A shortcut returns at once with zero playouts, while a
// block or bridge with several candidates narrows the search to them. One stopwatch covers the
// whole request. One seeded generator serves the random choices, so adding or reordering a draw
// changes the replies for a given seed.
constexpr std::int64_t kUnbounded = 1LL << 29;
constexpr double kSwapLimit = 0.505;

// Row 0 is level 1. The last row's playouts lie above kUnbounded, so playoutsFor returns them
// unscaled.
const HexAiLevel kLevels[6] = {
    {90, 400, 1.6, 0.45, 0.55},
    {500, 700, 0.8, 0.85, 0.9},
    {2200, 1100, 0.3, 1.0, 1.0},
    {7000, 1500, 0.08, 1.0, 1.0},
    {20000, 1900, 0, 1.0, 1.0},
    {1LL << 30, 2200, 0, 1.0, 1.0},
};

HexAiReply shortcut(int cell, double winRate, const char* kind, const games::SearchStopper& stopwatch)
{
    return HexAiReply{cell, winRate, 0, stopwatch.elapsedMs(), kind};
}

} // namespace

const HexAiLevel& HexAiLevel::of(int level) { return kLevels[std::clamp(level, 1, 6) - 1]; }

std::int64_t HexAiLevel::playoutsFor(int size) const
{
    if (playouts >= kUnbounded) return playouts;
    // Smaller boards get more playouts: 500 become 747 on 9 x 9. On 19 x 19, 90 would scale to 30
    // and is raised to 40.
    const double scaled = static_cast<double>(playouts) * 121.0 / (static_cast<double>(size) * size);
    return std::max<std::int64_t>(std::llround(scaled), 40);
}

std::string toString(const HexAiReply& reply)
{
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", reply.winRate * 100);
    return "HexAiReply(" + std::to_string(reply.cell) + ", " + reply.kind + ", win " + rate + "%, " +
           std::to_string(reply.playouts) + " playouts, " + std::to_string(reply.millis) + " ms)";
}

std::optional<HexAiReply> hexAiChoose(const HexPosition& position, int levelNumber, std::int64_t seed,
                                      games::NowMs now)
{
    if (position.winner() != 0) return std::nullopt;
    const games::SearchStopper stopwatch(std::nullopt, std::move(now));
    const HexAiLevel& level = HexAiLevel::of(levelNumber);
    SeededRandom random(static_cast<std::uint64_t>(seed));
    const int size = position.size();

    if (position.stones() == 0) {
        if (position.swapRule()) {
            // The opponent may take over this first stone, so the cell is drawn from the fair
            // openings and not simply placed in the centre. The list must not be empty.
            const std::vector<int> fair = hexFairOpenings(size);
            const int pick = fair[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(fair.size())))];
            return shortcut(pick, hexOpeningValue(size, fair.front()), "opening", stopwatch);
        }
        // The centre cell: size 11 gives 5 * 12 = 60, which is row 5, column 5.
        return shortcut((size / 2) * (size + 1), 0.5, "opening", stopwatch);
    }

    const std::vector<int>& moves = position.moves();
    // Negative entries are not stones, so the search from the end steps over them.
    const auto lastStoneIt = std::find_if(moves.rbegin(), moves.rend(), [](int move) { return move >= 0; });
    const int lastStone = lastStoneIt == moves.rend() ? -1 : *lastStoneIt;

    if (position.canSwap()) {
        const double value = hexOpeningValue(size, lastStone);
        bool take = false;
        if (levelNumber >= 3) {
            take = hexShouldSwap(size, lastStone);
        } else {
            // Levels below 3 blur the value by up to 0.15 either way, so an opening worth 0.6 is
            // sometimes left alone.
            const double noise = (random.nextDouble() - 0.5) * 0.3;
            take = value + noise > kSwapLimit;
        }
        if (take) return shortcut(kHexSwap, value, "swap", stopwatch);
    }

    const int mover = position.toMove();
    const int opponent = kHexRed + kHexBlue - mover;
    HexEngine engine(size, random);
    engine.load(position);

    // Tested before the threats, because a winning stone ends the game and makes blocking
    // pointless.
    const std::vector<int> wins = engine.winningCells(mover);
    if (!wins.empty()) {
        const int pick = wins[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(wins.size())))];
        return shortcut(pick, 1.0, "win", stopwatch);
    }

    std::string kind = "search";
    std::optional<std::vector<int>> only;
    const std::vector<int> threats = engine.winningCells(opponent);
    bool blocking = false;
    // The draw happens only when a threat exists. If it fails, the level overlooks the threat and
    // goes on to bridges and the search.
    if (!threats.empty() && random.nextDouble() < level.blockChance) {
        if (threats.size() == 1) return shortcut(threats.front(), 0.3, "block", stopwatch);
        blocking = true;
        kind = "block";
        // One stone may not stop several threats, so the search picks among these cells.
        only = threats;
    }
    if (!blocking) {
        const std::vector<int> saves = engine.bridgeSaves(lastStone, mover);
        if (!saves.empty() && random.nextDouble() < level.bridgeChance) {
            if (saves.size() == 1) return shortcut(saves.front(), 0.5, "bridge", stopwatch);
            kind = "bridge";
            only = saves;
        }
    }

    const HexSearchResult result = engine.search(mover, lastStone, level.playoutsFor(size), level.timeMs, stopwatch,
                                                 only ? &*only : nullptr);
    int cell = result.cell;
    // sample() isn't given the candidate list, so the draw is skipped after a block or bridge to
    // keep the move within it.
    if (level.temperature > 0 && !only) {
        if (const std::optional<int> drawn = engine.sample(random, level.temperature)) cell = *drawn;
    }
    return HexAiReply{cell, result.winRate, result.playouts, stopwatch.elapsedMs(), kind};
}

} // namespace kavo::hex
