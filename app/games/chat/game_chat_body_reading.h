// How card bodies read a room defensively: a value of the wrong kind counts as absent.
#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

namespace kavo {

struct GameChatCardData;

// A finite number truncated to an integer, or none.
[[nodiscard]] std::optional<int> gameChatBodyInt(const Json& object, const char* key);
[[nodiscard]] std::optional<QString> gameChatBodyText(const Json& object, const char* key);
// The data's position when its "family" is the one given, else none.
[[nodiscard]] std::optional<Json> gameChatLivePosition(const GameChatCardData& data, const char* family);

} // namespace kavo
