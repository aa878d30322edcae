// The game rooms' view of the one-to-one call.
#include "games/module/game_call_link.h"

#include "base/errors.h"
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "games/room/game_call_port.h"
#include "games/shell/game_services.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {

namespace {

// Answers from the integration it follows and passes its callChanged on as changed. The guarded
// pointers turn null when their objects are destroyed, after which the queries report no call and
// setCallMinimised does nothing.
class StateGameCalls final : public GameCallPort {
public:
    explicit StateGameCalls(AppState& state) : state_(&state)
    {
        // Linked after the calls module, so the integration is there already.
        follow();
    }

    [[nodiscard]] bool callActive() const override
    {
        const KavoCallController* calls = controller();
        return calls && calls->isActive();
    }
    [[nodiscard]] bool incomingCallPending() const override
    {
        const KavoCallController* calls = controller();
        return calls && calls->phase() == KavoCallPhase::incomingRinging;
    }
    [[nodiscard]] std::optional<QString> peerId() const override
    {
        // A call without a known peer also gives none, so callers cannot take an empty id for a
        // running call.
        const KavoCallController* calls = controller();
        if (!calls || !calls->isActive() || !calls->peer()) return std::nullopt;
        return calls->peer()->id;
    }
    [[nodiscard]] bool callMinimised() const override { return followed_ && followed_->callFloating(); }
    void setCallMinimised(bool minimised) override
    {
        if (followed_) followed_->setCallFloating(minimised);
    }
    // As this is a coroutine, the StateError reaches whoever awaits the task, not the line that
    // calls it.
    QCoro::Task<void> startCall(Contact contact, bool video) override
    {
        const QPointer<CallIntegration> integration = followed_;
        if (!integration) throw StateError("Calls are not available in this version");
        auto starting = integration->startCall(std::move(contact), video);
        co_await std::move(starting);
    }

private:
    [[nodiscard]] const KavoCallController* controller() const { return followed_ ? followed_->existingCalls() : nullptr; }
    // Following the same integration again changes nothing, which avoids a second connection and
    // doubled signals. A replaced integration is disconnected first.
    void follow()
    {
        CallIntegration* integration = state_ ? CallIntegration::of(*state_) : nullptr;
        if (integration == followed_) return;
        if (followed_) disconnect(followed_, nullptr, this, nullptr);
        followed_ = integration;
        if (integration) connect(integration, &CallIntegration::callChanged, this, &GameCallPort::changed);
    }

    QPointer<AppState> state_;
    QPointer<CallIntegration> followed_;
};

} // namespace

// Without game services in the state nothing is set.
void linkGameCalls(AppState& state)
{
    // The games module is installed first and holds the port; its rooms and cues read the calls through it.
    if (GameServices* games = gameServicesOf(state)) games->calls = std::make_shared<StateGameCalls>(state);
}

// The port is dropped only if it is the one made here, so a port of another type stays in place.
void unlinkGameCalls(AppState& state)
{
    GameServices* games = gameServicesOf(state);
    if (games != nullptr && std::dynamic_pointer_cast<StateGameCalls>(games->calls)) games->calls.reset();
}

} // namespace kavo
