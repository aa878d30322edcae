// The calls joined to their neighbours: the inbox loop's call port, the session end's call port and push
// registration's incoming-call bridge, made before the calls module and joined to it once it exists; and
// what the call integration reaches of the contacts, the messaging, the voice feature and the session.
#pragma once

#include "calls/call_integration.h"
#include "calls/group_call_integration.h"
#include "messaging/inbox_ports.h"
#include "messaging/push_registration.h"
#include "session/session_lifecycle_ports.h"

#include <QPointer>

#include <memory>

namespace kavo {

class AppState;
class ContactsModule;
class GroupState;
class NotificationsChannel;
class SessionLifecycle;
namespace store {
class LocalStore;
}

class CallsLink final : public InboxCallsPort, public CallSessionPort, public IncomingCallBridgePort {
public:
    void join(CallIntegration* integration) { integration_ = integration; }
    void joinGroupVideo(GroupVideoIntegration* groupVideo) { groupVideo_ = groupVideo; }

    // The inbox loop's occasions.
    [[nodiscard]] bool callSignalingActive() const override;
    [[nodiscard]] bool callActive() const override;
    // This system presents no incoming call of its own.
    [[nodiscard]] bool systemCallPending() const override { return false; }
    void updateCallSignalTimer() override;
    QCoro::Task<void> syncCallSignalsSafely() override;
    QCoro::Task<void> syncSignals() override;
    void syncSystemCalls() override;
    // The capability and invitation poll of group video, in the background.
    void refreshGroupVideo() override;

    // The session's end.
    QCoro::Task<void> endCall(bool notifyPeer) override;

    // The system incoming-call bridge: never enabled, no token.
    [[nodiscard]] bool enabled() const override;
    QCoro::Task<std::optional<QString>> token() override;
    QCoro::Task<void> clear() override;
    QCoro::Task<void> configure(QString, QString) override { co_return; }

private:
    QPointer<CallIntegration> integration_;
    QPointer<GroupVideoIntegration> groupVideo_;
};

// The integration's neighbours: the key check, the contacts, the key pins, the session's binding, the
// quiet reload of the hints, the voice transcripts and the inbox's timers.
[[nodiscard]] CallIntegrationServices callIntegrationNeighbours(AppState& state, SessionLifecycle& lifecycle,
                                                                store::LocalStore& store, ContactsModule& contacts);
// Group video's neighbours: the groups, the media hand-off for a permission prompt, the notifications
// channel and the microphone recorder.
[[nodiscard]] GroupVideoServices groupVideoNeighbours(AppState& state, std::weak_ptr<GroupState> groups,
                                                      std::shared_ptr<NotificationsChannel> notifications);

} // namespace kavo
