// The games-in-chats social client.
#include "games/chat/game_chat_social.h"

#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_services.h"
#include "session/app_state.h"

namespace kavo {
// Builds the conversations' own social controller on the shared base, narrows its start to the
// capability load, and looks up its ports and its instance from the app state.
GameChatSocial::GameChatSocial(AppState& state, SocialPorts ports, QObject* parent)
    : SocialController(state, std::move(ports), parent)
{
}

QCoro::Task<bool> GameChatSocial::start(bool)
{
    // The caller's force flag is dropped, so start(true) also passes false.
    auto loading = ensureCapabilities(false);
    co_return co_await std::move(loading);
}

SocialPorts gameChatSocialPorts(AppState& state)
{
    const GameChatRegistries* chat = gameChatRegistriesOf(state);
    return chat != nullptr && chat->socialPorts ? chat->socialPorts(state) : SocialPorts{};
}

SocialController& gameChatController(AppState& state) { return GameChatServices::of(state).social(); }

} // namespace kavo
