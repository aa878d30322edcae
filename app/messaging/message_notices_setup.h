// The assembly of message hints, the unread badge and push registration for one AppState: made and linked
// to each other (the messaging module ends them).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace kavo {

class AppState;
class IncomingCallBridgePort;
class MessageHints;
class NotificationsChannel;
class PushRegistration;
class PushRegistrationPort;
class PushRelayPort;
class SendDiagnostics;
class SessionLifecycle;
class UnreadBadgeService;
namespace store {
class LocalStore;
}

struct MessageNoticeServices {
    store::LocalStore* store = nullptr;
    // Must outlive the services.
    SessionLifecycle* session = nullptr;
    SendDiagnostics* diagnostics = nullptr;
    // The platform's notifications channel; the stub without a native side when none.
    std::shared_ptr<NotificationsChannel> notifications;
    std::shared_ptr<IncomingCallBridgePort> incomingCalls;
    std::shared_ptr<PushRelayPort> relay;
    std::function<QCoro::Task<std::map<QString, QString>>()> soundPreferences;
    std::function<int()> groupInvitationCount;
    std::function<QString()> groupInvitationLabel;
};

struct MessageNotices {
    std::shared_ptr<MessageHints> hints;
    std::shared_ptr<UnreadBadgeService> badge;
    std::shared_ptr<PushRegistration> push;
    // For SessionLifecyclePorts::push: the unregistration at sign-out.
    std::shared_ptr<PushRegistrationPort> sessionPort;
};

[[nodiscard]] MessageNotices installMessageNotices(AppState& state, MessageNoticeServices services);

} // namespace kavo
