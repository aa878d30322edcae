// The setup screens a launch reaches through.
#include "games/chat/game_chat_setups.h"

namespace kavo {
namespace {

GameChatSetups& setups()
{
    static GameChatSetups held;
    return held;
}

} // namespace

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

void setGameChatSetups(GameChatSetups held) { setups() = std::move(held); }

const GameChatSetups& gameChatSetups() { return setups(); }

} // namespace kavo
