// The contact list's port to the messaging services: read marks in the store, the hints, the badge, the
// inbox's silent sync and the notifications of contact requests. The services join as they are made.
#pragma once

#include "session/contact_book_ports.h"

#include <memory>

namespace kavo {

class InboxSync;
class MessageHints;
class NotificationOpening;
class UnreadBadgeService;
namespace store {
class LocalStore;
}

class ContactMessagingLink final : public ContactMessagingPort {
public:
    // The store must outlive the link.
    explicit ContactMessagingLink(store::LocalStore& store);

    void joinNotices(std::weak_ptr<MessageHints> hints, std::weak_ptr<UnreadBadgeService> badge);
    void joinInbox(std::weak_ptr<InboxSync> inbox);
    void joinNotificationOpening(std::weak_ptr<NotificationOpening> opening);

    QCoro::Task<QStringList> markIncomingReadForPeers(QSet<QString> peers) override;
    void dropMessageHintsOf(const QSet<QString>& peers) override;
    QCoro::Task<void> reloadMessageHints() override;
    void resyncNotificationBadge(const QStringList& readMessageIds) override;
    void clearContactRequestNotifications(const QStringList& requestIds) override;
    void reapplyNotificationBadge() override;
    void syncMessagesSilently() override;

private:
    store::LocalStore& store_;
    std::weak_ptr<MessageHints> hints_;
    std::weak_ptr<UnreadBadgeService> badge_;
    std::weak_ptr<InboxSync> inbox_;
    std::weak_ptr<NotificationOpening> opening_;
};

} // namespace kavo
