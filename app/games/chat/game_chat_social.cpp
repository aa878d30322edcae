// The games-in-chats social client and the current app state.
#include "games/chat/game_chat_social.h"

#include "games/chat/game_chat_services.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {
namespace {

std::function<SocialPorts(AppState&)>& portsMaker()
{
    static std::function<SocialPorts(AppState&)> maker;
    return maker;
}

QPointer<AppState>& current()
{
    static QPointer<AppState> state;
    return state;
}

} // namespace

GameChatSocial::GameChatSocial(AppState& state, SocialPorts ports, QObject* parent)
    : SocialController(state, std::move(ports), parent)
{
}

QCoro::Task<bool> GameChatSocial::start(bool)
{
    auto loading = ensureCapabilities(false);
    co_return co_await std::move(loading);
}

void setGameChatSocialPorts(std::function<SocialPorts(AppState&)> ports) { portsMaker() = std::move(ports); }

SocialPorts gameChatSocialPorts(AppState& state) { return portsMaker() ? portsMaker()(state) : SocialPorts{}; }

SocialController& gameChatController(AppState& state)
{
    gameChatAttach(state);
    return GameChatServices::of(state).social();
}

void gameChatAttach(AppState& state)
{
    if (current().data() != &state)
        current() = &state;
}

AppState* gameChatCurrentState() { return current().data(); }

} // namespace kavo
