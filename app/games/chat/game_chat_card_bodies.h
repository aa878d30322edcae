// The bodies of game cards by game id: the games with their own card body register a builder; a game
// without one, or a builder that gives none, leaves the card to its generic body.
#pragma once

#include "base/json.h"
#include "games/shell/game_registry.h"

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

struct GameChatCardData;

// The body for the card, or nullptr when this body cannot be drawn for it.
using GameChatCardBody = std::function<QWidget*(const GameChatCardData& data, QWidget* parent)>;

class GameChatCardBodies final : public GameRegistry<GameChatCardBody> {};

// Whether a body can show these settings; none accepts any.
using GameChatBodyTest = bool (*)(const Json& settings);

// The settings a body shows: the live position of its family, else the room's options, each only when its
// test accepts it; none without either.
[[nodiscard]] std::optional<Json> gameChatBodySettings(const GameChatCardData& data, const char* family,
                                                       GameChatBodyTest livePosition, GameChatBodyTest roomOptions);
// A body is drawn for a waiting, playing or finished room with settings to show.
[[nodiscard]] bool gameChatBodyDrawable(const GameChatCardData& data, const std::optional<Json>& settings);

// Registers the jigsaw and tacit quiz bodies.
void registerGameChatCardBodies(GameChatCardBodies& bodies);

} // namespace kavo
