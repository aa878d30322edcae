// The setup screens a launch reaches through.
#include "games/chat/game_chat_setups.h"

#include "games/chat/game_chat_registries.h"

namespace kavo {

Json GameChatJigsawSetup::roomOptions(const std::optional<Json>& chat) const
{
    Json options = Json::object();
    options["mode"] = mode.toStdString();
    options["players"] = players;
    options["pieces"] = pieces;
    options["rotate"] = rotate;
    options["source"] = source;
    if (chat) options["chat"] = *chat;
    return options;
}

GameChatSetups gameChatSetupsOf(const AppState& state)
{
    const GameChatRegistries* registries = gameChatRegistriesOf(state);
    return registries != nullptr ? registries->setups : GameChatSetups{};
}

} // namespace kavo
