// What games in conversations keep for one installation: the card bodies by game id, the index of the
// newest result card of each room, the cards shown as plain messages and the setup sheets of the games
// launched from a conversation. The games module owns it; the bubbles reach it through their state.
#pragma once

#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_setups.h"

namespace kavo {

class AppState;

class GameChatRegistries final {
public:
    GameChatRegistries() = default;
    GameChatRegistries(const GameChatRegistries&) = delete;
    GameChatRegistries& operator=(const GameChatRegistries&) = delete;

    GameChatCardBodies cardBodies;
    GameChatResultIndex results;
    // The cards found not to belong to their room, shown as plain messages.
    GameChatVerdicts verdicts;
    // The setup sheets the games give a launch from a conversation.
    GameChatSetups setups;
};

// The registries of the state's installation; none before the games module is installed.
[[nodiscard]] GameChatRegistries* gameChatRegistriesOf(const AppState& state);

} // namespace kavo
