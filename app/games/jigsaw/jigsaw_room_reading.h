// What the online view reads of a jigsaw room's position and of its players' entries, as plain functions the
// view and the fuzz harness both call.
#pragma once

#include "base/json.h"

#include <cstdint>
#include <optional>

namespace kavo::jigsaw {

// "family" "jigsaw" and "v" 1.
[[nodiscard]] bool jigsawViewSupported(const Json& position);
// Supported, integer "rows" and "cols", a numeric "seed", and a picture a room may name: a built-in one or a
// conversation's photo, never a file path.
[[nodiscard]] bool jigsawValidPosition(const Json& position);

// A player's entry: whether it left the room, whether it finished its race, and a whole-number count of it
// (0 when missing or no integer).
[[nodiscard]] bool jigsawPlayerLeft(const std::optional<Json>& player);
[[nodiscard]] bool jigsawPlayerFinished(const std::optional<Json>& player);
[[nodiscard]] std::int64_t jigsawPlayerCount(const Json& player, const char* key);

} // namespace kavo::jigsaw
