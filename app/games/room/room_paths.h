// Where a room lives on the game server: the hall path of the public hall or of a community space, the
// room path below it, and which games play their own cues and may repeat an unconfirmed action.
#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

namespace kavo {

// "/social/games", or "/social/spaces/<space id>/games", each segment percent-encoded. ArgumentError for
// a space id that is empty or a dot segment.
[[nodiscard]] QString gameHallPath(const std::optional<Json>& space);
// The hall path, "/" and the room id as one encoded segment, so an id cannot name another route.
[[nodiscard]] QString gameRoomPath(const std::optional<Json>& space, const QString& roomId);

// True when the room's "game" object has the id of a game whose online view was renovated.
[[nodiscard]] bool renovatedGameRoom(const std::optional<Json>& room);

} // namespace kavo
