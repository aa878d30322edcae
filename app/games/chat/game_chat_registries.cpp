/*
 * Hands out the chat registries pointer that the state's features hold.
 */
#include "games/chat/game_chat_registries.h"

#include "session/app_state.h"

namespace kavo {

GameChatRegistries* gameChatRegistriesOf(const AppState& state)
{
    return state.features().gameChat;
}

} // namespace kavo
