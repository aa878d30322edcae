// The per-app-state owner of games in conversations.
#include "games/chat/game_chat_services.h"

#include "games/chat/game_chat_catalog.h"
#include "games/chat/game_chat_ledger_state.h"
#include "games/chat/game_chat_rooms.h"
#include "games/chat/game_chat_social.h"
#include "base/errors.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {

GameChatServices::GameChatServices(AppState& state)
    : QObject(&state), state_(state), ledger_(std::make_shared<GameChatLedgerState>())
{
    // Registered from the constructor, so find sees the owner as soon as it exists.
    state.tables().gameChat = this;
    // Goes while its app state is still whole: the social client reads the state as it ends.
    const QPointer<GameChatServices> self(this);
    // The QPointer turns null if the owner was deleted earlier, and deleting null does nothing.
    state.addDisposer([self] { delete self.data(); });
}

GameChatServices::~GameChatServices()
{
    // The client exists only if social() was ever called. It is disposed before the members are
    // destroyed.
    if (social_)
        social_->dispose();
}

GameChatServices& GameChatServices::of(AppState& state)
{
    if (GameChatServices* found = find(state))
        return *found;
    // Refuses only to make a new owner; one that still exists is returned above even then.
    if (state.disposed())
        throw StateError("App state ended");
    // Not leaked: the constructor makes it a child of the app state and enters it in the tables.
    return *new GameChatServices(state);
}

GameChatServices* GameChatServices::find(const AppState& state)
{
    return state.tables().gameChat.data();
}

GameChatRooms& GameChatServices::rooms()
{
    if (!rooms_)
        rooms_ = std::make_unique<GameChatRooms>(state_);
    return *rooms_;
}

GameChatCatalog& GameChatServices::catalog()
{
    if (!catalog_)
        catalog_ = std::make_unique<GameChatCatalog>(state_);
    return *catalog_;
}

SocialController& GameChatServices::social()
{
    // Made on first use, like the rooms and the catalogue.
    if (!social_)
        social_ = std::make_unique<GameChatSocial>(state_, gameChatSocialPorts(state_));
    return *social_;
}

} // namespace kavo
