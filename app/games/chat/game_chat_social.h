// The social client of games in conversations, one per app state and apart from the hall's.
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

// The ports the clients are made with: the installation's maker, which the root fills (tests with their
// loopback client); none before the games module is installed.
[[nodiscard]] SocialPorts gameChatSocialPorts(AppState& state);

// The app state's games-in-chats client, made on first use.
[[nodiscard]] SocialController& gameChatController(AppState& state);

} // namespace kavo
