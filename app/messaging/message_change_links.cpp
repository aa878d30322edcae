// The effects of removed messages on the root's services, and the pins port without shared pins.
#include "messaging/message_change_links.h"

#include "base/async.h"
#include "base/errors.h"
#include "messaging/media_availability.h"
#include "messaging/media_prefetch.h"
#include "messaging/message_change_ports.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/message_read_state.h"
#include "messaging/unread_badge_service.h"

namespace kavo {
namespace {

// Passes the after-effects of removed messages on to the services that hold media, read deadlines,
// hints and the badge. It holds them weakly and locks each one only when called, so it keeps none
// of them alive between calls, and a call whose service is gone does nothing.
class ChangeEffects final : public MessageChangeEffects {
public:
    ChangeEffects(MessageChangeTargets targets, const MessageNotices& notices)
        : targets_(std::move(targets)), hints_(notices.hints), badge_(notices.badge)
    {
    }

    void invalidateMedia(const QStringList& messageIds) override
    {
        if (const auto media = targets_.media.lock()) media->invalidateMedia(messageIds);
    }
    void invalidateQueuedMedia(const QString& conversationId) override
    {
        const auto prefetch = targets_.prefetch.lock();
        // The ids come from the prefetch queue but are dropped through the media service, so both
        // must still exist for this to have an effect.
        if (prefetch) invalidateMedia(prefetch->queuedOf(conversationId));
    }
    void forgetReadDeadlines(const QStringList& messageIds) override
    {
        if (const auto readState = targets_.readState.lock()) readState->forgetReadDeleteDeadlines(messageIds);
    }
    QCoro::Task<void> reloadHints() override
    {
        // The lock lives in the coroutine's frame and keeps the hints alive until the reload has
        // ended.
        const auto hints = hints_.lock();
        if (!hints) co_return;
        auto reloading = hints->reloadMessageHints(false);
        co_await std::move(reloading);
    }
    void syncBadge(const QStringList& readMessageIds) override
    {
        // Not awaited: the caller goes on while the synchronisation may still be running.
        if (const auto badge = badge_.lock())
            fireAndForget(badge->syncMessageNotificationBadge(readMessageIds), "the badge after removed messages");
    }

private:
    MessageChangeTargets targets_;
    std::weak_ptr<MessageHints> hints_;
    std::weak_ptr<UnreadBadgeService> badge_;
};

} // namespace

std::shared_ptr<MessageChangeEffects> messageChangeEffects(MessageChangeTargets targets, const MessageNotices& notices)
{
    return std::make_shared<ChangeEffects>(std::move(targets), notices);
}

} // namespace kavo
