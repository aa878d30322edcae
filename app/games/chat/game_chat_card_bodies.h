// The bodies of game cards by game id: the games with their own card body register a builder; a game
// without one, or a builder that gives none, leaves the card to its generic body.
#pragma once

#include "games/shell/game_registry.h"

#include <functional>

class QWidget;

namespace kavo {

struct GameChatCardData;

// The body for the card, or nullptr when this body cannot be drawn for it.
using GameChatCardBody = std::function<QWidget*(const GameChatCardData& data, QWidget* parent)>;

class GameChatCardBodies final : public GameRegistry<GameChatCardBody> {
public:
    [[nodiscard]] static GameChatCardBodies& instance();
};

// Registers the jigsaw and tacit quiz bodies.
void registerGameChatCardBodies();

} // namespace kavo
