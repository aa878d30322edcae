// The setup screens a launch reaches through.
#include "games/chat/game_chat_setups.h"

#include "games/chat/game_chat_registries.h"

namespace kavo {

GameChatSetups gameChatSetupsOf(const AppState& state)
{
    const GameChatRegistries* registries = gameChatRegistriesOf(state);
    return registries != nullptr ? registries->setups : GameChatSetups{};
}

} // namespace kavo
