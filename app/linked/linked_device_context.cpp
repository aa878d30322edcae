// The session questions the parts of the linked-computer road share.
#include "linked/linked_device_context.h"

#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"

namespace kavo {

// Answers the shared questions about the signed-in session by reading AppState anew on each call,
// so nothing here goes stale when the token changes. Callers that wait keep the token they began
// with and pass it to live() before they act on the reply.
LinkedDeviceContext::LinkedDeviceContext(AppState& state, SessionLifecycle& lifecycle, crypto::CryptoService& crypto,
                                         store::LocalStore& store, LinkedDeviceHooks hooks)
    : state(state), lifecycle(lifecycle), crypto(crypto), store(store), hooks(std::move(hooks))
{
}

bool LinkedDeviceContext::active() const
{
    return LinkedDeviceClaims::of(state.session().token).has_value();
}

QString LinkedDeviceContext::endpoint() const
{
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(state.session().token);
    return claims ? claims->endpoint() : QStringLiteral("p");
}

bool LinkedDeviceContext::live(const std::optional<QString>& token) const
{
    // The has_value test matters after sign-out: two empty optionals compare equal, so a missing
    // token would otherwise pass as live.
    return !state.disposed() && token.has_value() && state.session().token == token;
}

ApiClient LinkedDeviceContext::api(const std::optional<QString>& token) const
{
    return lifecycle.sessionApi(token);
}

std::optional<QString> LinkedDeviceContext::signedInUserId() const
{
    if (!state.session().user) return std::nullopt;
    return state.session().user->id;
}

void LinkedDeviceContext::notify() const
{
    // A task may finish after the state was disposed; its listeners are then left alone.
    if (state.disposed()) return;
    state.notifyFeatureChange(StateSlice::linkedDevices | StateSlice::session | StateSlice::keyNotices
                              | StateSlice::status | StateSlice::messages | StateSlice::hints);
}

} // namespace kavo
