// Ludo turn flow: rolls, moves, bonus rolls, deadlines and auto-play, resignation, the end and the rematch.
#pragma once

#include "games/ludo/ludo_plan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavo::ludo {

// The next die value 1..6.
using LudoDie = std::function<int()>;
// Chooses among a seat's legal plans for a die.
using LudoPicker = LudoPlan (*)(const LudoState& state, int seat, int die, const std::vector<LudoPlan>* legal);

// One action of seat 0 as the table sends it: its "type", its "piece" and whether other keys came along.
struct LudoAction {
    std::string type;
    bool hasPiece = false;
    std::optional<int> piece; // the value of "piece" when it is a whole number
    bool otherKeys = false;   // keys besides "type" and "piece"
};

struct LudoAdvance {
    LudoState state;
    bool stepped = false;
};

// Applies one action of seat 0; throws LudoRuleError when refused. `die` is drawn only by "ludo_roll".
[[nodiscard]] LudoState ludoMove(const LudoState& state, const LudoAction& action, const LudoDie& die, std::int64_t now);
// Every step due by `now` for the seat on turn, at most 300.
[[nodiscard]] LudoAdvance ludoAdvance(const LudoState& state, std::int64_t now, const LudoDie& die);
// Seat 0 asks for a rematch; the next round starts once every seat has asked.
[[nodiscard]] LudoState ludoRematch(const LudoState& state, std::int64_t now);

} // namespace kavo::ludo
