// The inbox's calls into the received media, and the media's reports to the unread badge.
#include "messaging/media_links.h"

#include "messaging/inbox_ports.h"
#include "messaging/media_availability.h"
#include "messaging/media_ports.h"
#include "messaging/media_prefetch.h"
#include "messaging/message_notices_setup.h"
#include "messaging/unread_badge_service.h"

namespace kavo {
namespace {

// Connects the inbox's media calls and the media's consumption reports to the services that carry
// them out. Two factory functions hand out the adapters as ports, so callers see the interfaces
// alone. Both adapters keep weak references and lock them anew for each call: they prolong no
// service's life between calls, and a call made after its service has gone does nothing.
class InboxMedia final : public InboxMediaPort {
public:
    InboxMedia(std::weak_ptr<MediaAvailability> availability, std::weak_ptr<MediaPrefetch> prefetch)
        : availability_(std::move(availability)), prefetch_(std::move(prefetch))
    {
    }

    void invalidateMedia(const QSet<QString>& messageIds) override
    {
        // The set holds each id once; the list receives them in no particular order.
        if (const auto availability = availability_.lock())
            availability->invalidateMedia(QStringList(messageIds.begin(), messageIds.end()));
    }
    void queueMediaPrefetch(const ChatMessage& message) override
    {
        if (const auto prefetch = prefetch_.lock()) prefetch->queueMediaPrefetch(message);
    }
    void startMediaPrefetch() override
    {
        if (const auto prefetch = prefetch_.lock()) prefetch->startMediaPrefetch();
    }

private:
    std::weak_ptr<MediaAvailability> availability_;
    std::weak_ptr<MediaPrefetch> prefetch_;
};

class ConsumedMedia final : public ConsumedMediaPort {
public:
    // Only the weak reference is taken, so the notices need not outlive this constructor.
    explicit ConsumedMedia(const MessageNotices& notices) : badge_(notices.badge) {}

    QCoro::Task<void> consumeMedia(QString messageId) override
    {
        // The strong reference stays in the coroutine frame, so the service lives until the
        // awaited report ends, even if its owner lets go meanwhile.
        const auto badge = badge_.lock();
        if (!badge) co_return;
        auto reporting = badge->synchronizeUnreadState(QStringList{messageId});
        co_await std::move(reporting);
    }

private:
    std::weak_ptr<UnreadBadgeService> badge_;
};

} // namespace

std::shared_ptr<InboxMediaPort> inboxMediaPort(std::weak_ptr<MediaAvailability> availability,
                                               std::weak_ptr<MediaPrefetch> prefetch)
{
    return std::make_shared<InboxMedia>(std::move(availability), std::move(prefetch));
}

std::shared_ptr<ConsumedMediaPort> consumedMediaPort(const MessageNotices& notices)
{
    return std::make_shared<ConsumedMedia>(notices);
}

} // namespace kavo
