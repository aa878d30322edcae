// The contact list's calls into the messaging services that exist.
#include "messaging/contact_messaging_link.h"

#include "base/async.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "messaging/notification_open.h"
#include "messaging/unread_badge_service.h"
#include "store/local_store.h"

namespace kavo {

// Forwards the contact list's calls to messaging services held as weak pointers, while read marks
// go straight to the store held by reference. Each call locks its service first, so one that has
// not joined yet, or is already gone, turns the call into a no-op. The badge, notification and
// inbox calls are started with fireAndForget, so their callers neither wait for them nor see their
// outcome.
ContactMessagingLink::ContactMessagingLink(store::LocalStore& store) : store_(store) {}

void ContactMessagingLink::joinNotices(std::weak_ptr<MessageHints> hints, std::weak_ptr<UnreadBadgeService> badge)
{
    // Joining again replaces the earlier services, and an empty pointer makes the calls that need
    // it do nothing.
    hints_ = std::move(hints);
    badge_ = std::move(badge);
}

void ContactMessagingLink::joinInbox(std::weak_ptr<InboxSync> inbox)
{
    inbox_ = std::move(inbox);
}

void ContactMessagingLink::joinNotificationOpening(std::weak_ptr<NotificationOpening> opening)
{
    opening_ = std::move(opening);
}

QCoro::Task<QStringList> ContactMessagingLink::markIncomingReadForPeers(QSet<QString> peers)
{
    auto marking = store_.readState().markIncomingReadForPeers(std::move(peers));
    co_return co_await std::move(marking);
}

void ContactMessagingLink::dropMessageHintsOf(const QSet<QString>& peers)
{
    if (const auto hints = hints_.lock()) hints->dropPushHintsOf(peers);
}

QCoro::Task<void> ContactMessagingLink::reloadMessageHints()
{
    // The locked pointer lives in the coroutine frame, so the hints stay alive until the reload
    // has finished, even if their owner lets go meanwhile.
    const auto hints = hints_.lock();
    if (!hints) co_return;
    auto reloading = hints->reloadMessageHints(false);
    co_await std::move(reloading);
}

void ContactMessagingLink::resyncNotificationBadge(const QStringList& readMessageIds)
{
    if (const auto badge = badge_.lock())
        fireAndForget(badge->syncMessageNotificationBadge(readMessageIds), "the badge after settled contacts");
}

void ContactMessagingLink::clearContactRequestNotifications(const QStringList& requestIds)
{
    if (const auto opening = opening_.lock())
        fireAndForget(opening->clearContactRequestNotifications(requestIds), "the contact request notifications");
}

void ContactMessagingLink::reapplyNotificationBadge()
{
    if (const auto badge = badge_.lock())
        fireAndForget(badge->applyMessageNotificationBadge(), "the badge after the contact requests");
}

void ContactMessagingLink::syncMessagesSilently()
{
    if (const auto inbox = inbox_.lock()) fireAndForget(inbox->syncMessages(true), "the silent message sync");
}

} // namespace kavo
