// What games in conversations keep for one installation: the card bodies by game id, the index of the
// newest result card of each room, the cards shown as plain messages, the setup sheets of the games
// launched from a conversation, the result cards posted and being posted, the creations still unsettled,
// the photo cache, and the ports the root fills (social client, photo services, room opener, card queue).
// The games module owns it; the screens reach it through their state.
#pragma once

#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_setups.h"
#include "social/social_controller.h"

#include <functional>
#include <map>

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
    // The result cards seen or sent from here, the rooms being posted and how a room page is pushed.
    GameChatPosting posting;
    // Operation ids of room creations whose outcome stayed unknown, by creation.
    std::map<QString, QString> pendingCreations;
    // The last four photos of jigsaw rooms, and what they are read through.
    GameChatPhotoCache photos;
    GameChatPhotoServices photoServices;
    // How the games-in-chats social clients are made; empty: with no ports.
    std::function<SocialPorts(AppState&)> socialPorts;
    // How a background card reaches the outbox; empty: the app state's ChatOutbox.
    GameChatCardQueue cardQueue;
};

// The registries of the state's installation; none before the games module is installed.
[[nodiscard]] GameChatRegistries* gameChatRegistriesOf(const AppState& state);

} // namespace kavo
