// The chat account scope: token, user and the session and store generations of one piece of work.
#include "messaging/chat_account_scope.h"

#include "session/app_state.h"
#include "store/local_store.h"

namespace kavo {
namespace {

std::optional<QString> signedInUserId(const AppState& state)
{
    const auto& user = state.session().user;
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

} // namespace

ChatAccountScope::ChatAccountScope(const AppState& state, const store::LocalStore& store)
    : state_(state), token_(state.session().token), userId_(signedInUserId(state)),
      generations_(state.sessionGeneration(), store.storeEpoch())
{
}

ChatAccountScope::ChatAccountScope(const AppState& state, const store::LocalStore& store, const LifeGuard& owner)
    : state_(state), token_(state.session().token), userId_(signedInUserId(state)),
      generations_(owner, state.sessionGeneration(), store.storeEpoch())
{
}

bool ChatAccountScope::owned() const
{
    // The guard first: once the owner ended, nothing else is read.
    return generations_.current() && !state_.disposed() && token_ && userId_ && state_.session().token == token_ &&
           signedInUserId(state_) == userId_;
}

} // namespace kavo
