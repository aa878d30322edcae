// The pins of conversations: the pins they show, and the local half of shared pins (the newest server
// revision per conversation and the queued withdrawals).
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavo::store {

class SqlExecutor;
class StoreHandle;

// Inside a transaction: queues the withdrawal of every shared pin on these messages (at most 300 ids)
// whose conversation has a shared pin version above 0.
QCoro::Task<void> queueSharedPinWithdrawals(SqlExecutor& tx, QStringList slice);

// One server pin state of a conversation.
struct SharedMessagePin {
    static constexpr std::int64_t maxRevision = 9007199254740990;

    QString peerId;                   // 1 to 128 characters
    std::optional<QString> messageId; // 1 to 256 characters; none at revision 0 and when unpinned
    std::int64_t revision = 0;
    bool pendingDelivery = false;

    // FormatError "Invalid shared pin" for anything but the four members in range.
    [[nodiscard]] static SharedMessagePin parse(const Json& json);
    // The four members as the server writes them.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const SharedMessagePin&, const SharedMessagePin&) = default;
};

// One page of a pin snapshot: its pins and the cursor of the next page (none on the last).
struct PinSnapshotPage {
    std::vector<SharedMessagePin> pins;
    std::optional<QString> next;
};

// FormatError "Invalid pin snapshot" without "protocol" 1 or a list "pins", "Invalid shared pin" for one of
// its pins, "Invalid pin cursor" for a "next" that is neither null (or missing) nor a string.
[[nodiscard]] PinSnapshotPage readPinSnapshotPage(const Json& page);

struct SharedPinCleanup {
    QString ownerId;
    QString peerId;
    QString messageId;
    QString operationId;
    friend bool operator==(const SharedPinCleanup&, const SharedPinCleanup&) = default;
};

// The pin operations on the store; each writing one is a single transaction, and an account switch during
// any of them makes it do nothing (empty list, false).
class PinRepository final {
public:
    static constexpr int cleanupPage = 100;

    explicit PinRepository(StoreHandle& handle) : handle_(handle) {}

    // The pins conversations show. Pins of one message go wherever they are.
    [[nodiscard]] QCoro::Task<std::map<QString, QString>> loadConversationPins(QString ownerId);
    QCoro::Task<void> clearConversationPinsForMessages(QSet<QString> messageIds);

    QCoro::Task<void> applySharedMessagePins(QString ownerId, std::vector<SharedMessagePin> pins,
                                             bool fullSnapshot = false);
    [[nodiscard]] QCoro::Task<std::vector<SharedPinCleanup>> pendingSharedPinCleanup(QString ownerId);
    QCoro::Task<void> acknowledgeSharedPinCleanup(QString ownerId, QString operationId);
    // Queues withdrawals for the recalled messages' shared pins; the shown pins stay for the caller to clear.
    QCoro::Task<void> cancelSharedPinsForMessages(QStringList messageIds);
    // Present here, not recalled and not past its read-once deadline.
    [[nodiscard]] QCoro::Task<bool> isSharedPinTarget(QString conversationId, QString messageId);

private:
    StoreHandle& handle_;
};

} // namespace kavo::store
