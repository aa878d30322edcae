// The social client of games in conversations, one per app state and apart from the hall's, and the app
// state that games in chats last worked with.
#pragma once

#include "social/social_controller.h"

#include <functional>

namespace kavo {

class AppState;

// Its start only makes sure the capabilities are loaded: a session becoming visible again starts neither
// the activity refresh nor an activity load.
class GameChatSocial final : public SocialController {
    Q_OBJECT
public:
    GameChatSocial(AppState& state, SocialPorts ports, QObject* parent = nullptr);
    QCoro::Task<bool> start(bool force = false) override;
};

// The ports the clients are made with; the root sets them once (tests with their loopback client).
void setGameChatSocialPorts(std::function<SocialPorts(AppState&)> ports);
[[nodiscard]] SocialPorts gameChatSocialPorts(AppState& state);

// Makes the app state current and answers its games-in-chats client, made on first use.
[[nodiscard]] SocialController& gameChatController(AppState& state);

// The current app state of games in chats: one weak reference for the whole run.
void gameChatAttach(AppState& state);
[[nodiscard]] AppState* gameChatCurrentState();

} // namespace kavo
