// Ludo turn flow: rolls, moves, bonus rolls, deadlines and auto-play, resignation, the end and the rematch.
#pragma once

#include "base/json_fwd.h"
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

// One action as the table sends it: its "type", its "piece" and whether other keys came along.
struct LudoAction {
    std::string type;
    bool hasPiece = false;
    std::optional<int> piece; // the value of "piece" when it is a whole number
    bool otherKeys = false;   // keys besides "type" and "piece"
};

// The action object in the engine's terms; a "type" that is not a text matches no action, and only whole
// numbers 0..3 name a piece.
[[nodiscard]] LudoAction ludoActionOf(const Json& map);

struct LudoAdvance {
    LudoState state;
    bool stepped = false;
};

// Applies one action of the seat; throws LudoRuleError when refused. `die` is drawn only by "ludo_roll".
[[nodiscard]] LudoState ludoMove(const LudoState& state, int seat, const LudoAction& action, const LudoDie& die, std::int64_t now);
// The action of seat 0, the person of the game on the device.
[[nodiscard]] LudoState ludoMove(const LudoState& state, const LudoAction& action, const LudoDie& die, std::int64_t now);
// Every step due by `now` for the seat on turn, at most 300.
[[nodiscard]] LudoAdvance ludoAdvance(const LudoState& state, std::int64_t now, const LudoDie& die);
// The seat asks for a rematch; the next round starts once every seat has asked.
[[nodiscard]] LudoState ludoRematch(const LudoState& state, int seat, std::int64_t now);
// Seat 0 asks for a rematch.
[[nodiscard]] LudoState ludoRematch(const LudoState& state, std::int64_t now);

} // namespace kavo::ludo
