// The common room-state getters of the board games.
#include "games/core/room_state_view.h"

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

namespace kavo::games {

// Answers each question by one fresh lookup in the room state through the shared readers. The
// status tests simply turn false on a value of another kind, while the number and text getters
// pass on the FormatError of the strict readers.
bool RoomStateView::playing() const { return roomTextIs(*state_, "status", "playing"); }

bool RoomStateView::draw() const { return roomTextIs(*state_, "status", "draw"); }

std::int64_t RoomStateView::turnSeat() const { return roomNumberOr(*state_, "turn", 0); }

std::optional<std::int64_t> RoomStateView::winnerSeat() const { return roomNumber(*state_, "winner"); }

std::optional<std::string> RoomStateView::reason() const { return roomText(*state_, "reason"); }

std::int64_t RoomStateView::version() const { return roomNumberOr(*state_, "v", 1); }

std::optional<std::int64_t> RoomStateView::drawOffer() const { return roomNumber(*state_, "draw_offer"); }

} // namespace kavo::games
