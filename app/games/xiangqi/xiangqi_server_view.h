// The position of a xiangqi room state, replayed from its moves or set up from its board, with the move texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "games/xiangqi/xiangqi_position.h"

namespace kavo::xiangqi {

// The position of the room state; never fails. The "moves" list replayed from the start when every entry
// names a legal move, else the 90-cell "board" with "turn" and "white_seat" (the seat that plays red), else
// the start position.
[[nodiscard]] XiangqiPosition xiangqiPositionFromView(const Json& state);

// What the online view shows of a room state beside the board.
struct XiangqiRoomReading {
    XiangqiPosition position;
    // One entry per played move from red's first on; empty for a position set up from "board".
    std::vector<std::string> wxfTexts;
    std::vector<std::string> zhTexts;
    // The final played move, else the squares of "last".
    std::optional<Move> lastMove;
};

[[nodiscard]] XiangqiRoomReading xiangqiReadRoom(const Json& state);

} // namespace kavo::xiangqi
