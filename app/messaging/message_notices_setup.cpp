// Wiring of message hints, the unread badge and push registration into AppState.
#include "messaging/message_notices_setup.h"

#include "messaging/message_hints.h"
#include "messaging/push_registration.h"
#include "messaging/unread_badge_service.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "session/session_lifecycle_ports.h"

namespace kavo {
namespace {

// Builds the hints, badge and push services on one AppState and returns them with a session port
// for push. The order matters: the badge service takes the finished hints, and the hints get their
// badge step only once the badge service exists. The port and the step hold weak pointers, so
// neither keeps its service alive, and a call after the service is gone does nothing.
class PushSession final : public PushRegistrationPort {
public:
    explicit PushSession(std::weak_ptr<PushRegistration> push) : push_(std::move(push)) {}
    QCoro::Task<void> unregisterPushToken() override
    {
        // The locked pointer lives across the wait, so the service cannot be destroyed while it
        // unregisters.
        if (const auto push = push_.lock()) {
            auto unregistering = push->unregisterPushToken();
            co_await std::move(unregistering);
        }
    }

private:
    std::weak_ptr<PushRegistration> push_;
};

// The pointer is taken by value: the coroutine keeps its own copy and does not depend on the
// lambda that started it.
QCoro::Task<void> badgeStep(std::weak_ptr<UnreadBadgeService> weakBadge)
{
    if (const auto badge = weakBadge.lock()) {
        auto syncing = badge->syncMessageNotificationBadge({}, true);
        co_await std::move(syncing);
    }
}

} // namespace

MessageNotices installMessageNotices(AppState& state, MessageNoticeServices services)
{
    // Replaced before it is copied below, so all three services share the same channel.
    if (!services.notifications) services.notifications = missingNotificationsChannel();
    MessageNotices notices;

    MessageHintServices hintServices;
    hintServices.store = services.store;
    hintServices.notifications = services.notifications;
    notices.hints = std::make_shared<MessageHints>(state, std::move(hintServices));

    UnreadBadgeServices badgeServices;
    badgeServices.store = services.store;
    badgeServices.session = services.session;
    badgeServices.notifications = services.notifications;
    badgeServices.hints = notices.hints;
    badgeServices.diagnostics = services.diagnostics;
    badgeServices.groupInvitationCount = services.groupInvitationCount;
    badgeServices.groupInvitationLabel = services.groupInvitationLabel;
    notices.badge = std::make_shared<UnreadBadgeService>(state, std::move(badgeServices));

    PushRegistrationServices pushServices;
    pushServices.session = services.session;
    pushServices.notifications = services.notifications;
    pushServices.incomingCalls = services.incomingCalls;
    pushServices.relay = services.relay;
    pushServices.soundPreferences = services.soundPreferences;
    notices.push = std::make_shared<PushRegistration>(state, std::move(pushServices));
    notices.sessionPort = std::make_shared<PushSession>(notices.push);

    // A refresh ends with the badge step; weak, since the badge service holds the hints.
    const std::weak_ptr<UnreadBadgeService> weakBadge = notices.badge;
    notices.hints->setBadgeStep([weakBadge] { return badgeStep(weakBadge); });

    return notices;
}

} // namespace kavo
