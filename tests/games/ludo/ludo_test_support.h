// Small builders for ludo tests: matches with pieces placed by hand, scripted dice, track cells by colour.
#pragma once

#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_turns.h"

#include <memory>
#include <vector>

namespace kavo::ludo::test {

inline constexpr std::int64_t kNow = 1'767'225'600'000;

// A match of `players` seats (seat 0 a person, the rest computers unless `bots` is given), seat 0 to roll.
inline LudoState match(const char* rule, int players, std::vector<std::array<int, 4>> pieces = {},
                       std::vector<bool> bots = {})
{
    if (bots.empty()) {
        bots.assign(static_cast<std::size_t>(players), true);
        bots[0] = false;
    }
    LudoState state = ludoNew(rule, players, bots, 0, kNow);
    for (std::size_t seat = 0; seat < pieces.size(); ++seat) state.pieces[seat] = pieces[seat];
    return state;
}

// The progress at which a piece of `colour` stands on track cell t.
inline int onCell(int colour, int t)
{
    return ((t - 13 * colour) % 52 + 52) % 52 + 1;
}

// Dice that give the listed values in order, then 1.
inline LudoDie dice(std::vector<int> values)
{
    auto rest = std::make_shared<std::vector<int>>(std::move(values));
    auto next = std::make_shared<std::size_t>(0);
    return [rest, next] { return *next < rest->size() ? (*rest)[(*next)++] : 1; };
}

inline LudoAction action(const char* type)
{
    return LudoAction{type, false, std::nullopt, false};
}

inline LudoAction moveOf(int piece)
{
    return LudoAction{"ludo_move", true, piece, false};
}

} // namespace kavo::ludo::test
