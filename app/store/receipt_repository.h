// The rows waiting for the server here: unread-badge receipts, and the notification ids that are settled
// (unread_badge_receipts.cpp).
#pragma once

#include "base/async.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace kavo::store {

class StoreHandle;

class ReceiptRepository final {
public:
    explicit ReceiptRepository(StoreHandle& handle) : handle_(handle) {}

    QCoro::Task<void> queueUnreadBadgeReceipts(QStringList messageIds);
    // Whether the message was received here once: its receipt outlives the row (false when the account
    // changed during the wait).
    [[nodiscard]] QCoro::Task<bool> hasUnreadBadgeReceipt(QString messageId);
    // Runs badge jobs one at a time in call order; a failed job fails only its own caller.
    template <typename Job> auto serializeUnreadBadge(Job job) -> decltype(job())
    {
        return unreadBadgeChain_.run(std::move(job));
    }
    // At most 200 ready, unacknowledged receipts in id order; a medium counts once its ready file exists.
    [[nodiscard]] QCoro::Task<QStringList> pendingUnreadBadgeReceipts();
    // Stored here, or settled by a ready receipt.
    [[nodiscard]] QCoro::Task<QSet<QString>> resolvedMessageNotificationIds(QStringList messageIds);
    // Incoming and read, recalled or counting down; or gone with a ready receipt.
    [[nodiscard]] QCoro::Task<QStringList> dismissibleMessageNotificationIds(QStringList messageIds);

private:
    StoreHandle& handle_;
    SerialChain unreadBadgeChain_;
};

} // namespace kavo::store
