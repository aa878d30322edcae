// The messaging services' steps at the end of a session.
#include "messaging/messaging_session_ends.h"

#include "messaging/inbox_sync.h"
#include "messaging/media_availability.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/message_read_state.h"
#include "messaging/messaging_setup.h"
#include "messaging/module_notification_cleanup.h"
#include "messaging/notification_open.h"
#include "messaging/unread_badge_service.h"
#include "session/session_end_port.h"

namespace kavo {
namespace {

// Turns the steps of a session's end into calls on the messaging services, through four small
// ports that the functions at the end of the file make. A port holds its services by weak pointer
// and locks them when a step runs, so a service that is already gone is skipped and the ports keep
// none alive between steps. Forgetting a session drops what belonged to it, while the wipe also
// stops the inbox loop.
class NoticesSessionEnd final : public SessionEndPort {
public:
    explicit NoticesSessionEnd(const MessageNotices& notices) : hints_(notices.hints), badge_(notices.badge) {}

    void sessionInvalidated() override
    {
        if (const auto badge = badge_.lock()) badge->cancelSession();
    }
    void sessionForgotten() override
    {
        if (const auto hints = hints_.lock()) hints->endSession();
    }
    // The coroutine reads badge_ after its first suspension, so the port has to stay alive until
    // the returned task has finished.
    QCoro::Task<void> settle() override
    {
        // The hints' refreshes end with a badge step, so they go first.
        if (const auto hints = hints_.lock()) {
            // The locked pointer lives in the coroutine frame to the end of this block, which
            // keeps the hints alive across the suspension even if their other owners let go.
            auto settling = hints->settle();
            co_await std::move(settling);
        }
        // Locked after the hints have settled and not at the start, so a badge destroyed during
        // that wait is passed over.
        if (const auto badge = badge_.lock()) {
            auto settling = badge->settle();
            co_await std::move(settling);
        }
    }

private:
    std::weak_ptr<MessageHints> hints_;
    std::weak_ptr<UnreadBadgeService> badge_;
};

// Forgetting a session leaves the loop itself running and resets what it had pending; stopping it
// is left to the wipe.
class InboxSessionEnd final : public SessionEndPort {
public:
    explicit InboxSessionEnd(const Inbox& inbox) : readState_(inbox.readState), sync_(inbox.sync) {}

    void sessionForgotten() override
    {
        if (const auto readState = readState_.lock()) readState->clearReadDeleteDeadlines();
        // Left set, the flag would carry a sync requested under the ended session into the next
        // one.
        if (const auto sync = sync_.lock()) sync->loop().inboxRefreshPending = false;
    }
    void wiped() override
    {
        if (const auto sync = sync_.lock()) sync->stop(true);
    }

private:
    std::weak_ptr<MessageReadState> readState_;
    std::weak_ptr<InboxSync> sync_;
};

class MediaSessionEnd final : public SessionEndPort {
public:
    explicit MediaSessionEnd(std::weak_ptr<MediaAvailability> availability) : availability_(std::move(availability)) {}

    void sessionForgotten() override
    {
        if (const auto availability = availability_.lock()) availability->clearConsumed();
    }

private:
    std::weak_ptr<MediaAvailability> availability_;
};

class NotificationSessionEnd final : public SessionEndPort {
public:
    NotificationSessionEnd(std::weak_ptr<NotificationOpening> opening,
                           std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup)
        : opening_(std::move(opening)), cleanup_(std::move(cleanup))
    {
    }

    void sessionEnding() override
    {
        forgetTargets();
        // Nothing is awaited here, and this port overrides no settle step: a running clean-up is
        // told to end, not waited for.
        if (const auto cleanup = cleanup_.lock()) cleanup->boundary();
    }
    // Targets taken while the clear ran go as well.
    void sessionForgotten() override { forgetTargets(); }

private:
    void forgetTargets()
    {
        if (const auto opening = opening_.lock()) opening->clearPendingNotificationTargets();
    }

    std::weak_ptr<NotificationOpening> opening_;
    std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup_;
};

} // namespace

// The port takes weak pointers out of the struct, so the struct itself need not outlive it.
std::shared_ptr<SessionEndPort> noticesSessionEnd(const MessageNotices& notices)
{
    return std::make_shared<NoticesSessionEnd>(notices);
}

std::shared_ptr<SessionEndPort> inboxSessionEnd(const Inbox& inbox)
{
    return std::make_shared<InboxSessionEnd>(inbox);
}

std::shared_ptr<SessionEndPort> mediaSessionEnd(std::weak_ptr<MediaAvailability> availability)
{
    return std::make_shared<MediaSessionEnd>(std::move(availability));
}

std::shared_ptr<SessionEndPort> notificationSessionEnd(std::weak_ptr<NotificationOpening> opening,
                                                       std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup)
{
    return std::make_shared<NotificationSessionEnd>(std::move(opening), std::move(cleanup));
}

} // namespace kavo
