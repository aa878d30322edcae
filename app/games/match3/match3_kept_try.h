// The online challenge's try kept on this computer while it is played: the moves so far and whether the
// player stopped, read back when the view opens again.
#pragma once

#include "base/json.h"
#include "games/match3/match3_step.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kavo::match3 {

// The kept text {"moves":[[from, to], ...], "stopped": bool}: the moves and the stop; none when it is
// unreadable (no object, no list of moves, a move that is not two numbers within the integer range).
[[nodiscard]] std::optional<std::pair<std::vector<Match3Move>, bool>> match3KeptTry(const QString& text);
// The moves as the kept text and the submission write them.
[[nodiscard]] Json match3MovesJson(const std::vector<Match3Move>& moves);

} // namespace kavo::match3
