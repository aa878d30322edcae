// The hex computer opponent: its six levels and the choice of one move (shortcuts, then the search).
#pragma once

#include "games/core/search_stopper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kavo::hex {

class HexPosition;

struct HexAiLevel final {
    std::int64_t playouts;  // simulation budget on 11 x 11; 2^30 means no bound
    int timeMs;             // budget of the whole request, from its start
    double temperature;     // above 0 the final cell is drawn by visits; 0 takes the most visited
    double bridgeChance;    // chance of answering an intrusion into one of the computer's bridges
    double blockChance;     // chance of blocking a cell with which the opponent would win at once

    // The row of a level clamped into 1..6.
    [[nodiscard]] static const HexAiLevel& of(int level);
    // The budget scaled to the board: playouts x 121 / size², rounded, at least 40; unbounded stays so.
    [[nodiscard]] std::int64_t playoutsFor(int size) const;
};

struct HexAiReply final {
    int cell = -1;             // -1 takes the swap
    double winRate = 0.5;      // estimated winning chance of the mover
    std::int64_t playouts = 0; // 0 without a search
    std::int64_t millis = 0;
    std::string kind;          // "opening", "swap", "win", "block", "bridge" or "search"
};

// "HexAiReply(60, opening, win 50.0%, 0 playouts, 3 ms)".
[[nodiscard]] std::string toString(const HexAiReply& reply);

// The computer's move for the position's mover, or none when the game is decided. The stopwatch of the
// request reads `now`; equal seeds repeat every shortcut, and the search whenever the playout budget,
// not the clock, ends it.
[[nodiscard]] std::optional<HexAiReply> hexAiChoose(const HexPosition& position, int level, std::int64_t seed,
                                                    games::NowMs now = games::monotonicNowMs());

} // namespace kavo::hex
