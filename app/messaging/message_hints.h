// Message hints: per conversation the number of unread incoming messages and the time of the newest,
// read from the store and merged with push hints (notices of messages the platform announced before they
// were stored), kept current by coalesced reloads.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "messaging/message_push_hint.h"
#include "store/conversation_preview.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class NotificationsChannel;
namespace store {
class ConversationHintSnapshot;
class LocalStore;
}

struct MessageHintServices {
    store::LocalStore* store = nullptr;
    std::shared_ptr<NotificationsChannel> notifications;
    // The store's hint snapshot; the store's own loadContactMessageHints when empty.
    std::function<QCoro::Task<store::ConversationHintSnapshot>()> loadHints;
    // The badge step that ends a refresh (the unread badge with the delivered notifications reconciled).
    std::function<QCoro::Task<void>()> syncBadge;
};

class MessageHints final {
public:
    static constexpr int maxPendingPushHints = 256;
    static constexpr int maxDeliveredHints = 256;
    // A read loads again while the store changes under it, at most this often; the newest load is then
    // published and the next reload catches up, so a busy store cannot keep a read loading forever.
    static constexpr int maxLoadsPerRead = 3;

    MessageHints(AppState& state, MessageHintServices services);
    ~MessageHints();
    MessageHints(const MessageHints&) = delete;
    MessageHints& operator=(const MessageHints&) = delete;

    // Adds the hint of a notification's data once per message id; the oldest go beyond 256.
    void rememberMessagePushHint(const QVariant& value);
    // Collects the hints of the delivered notifications (at most 250 ms); quiet without a native side.
    QCoro::Task<void> readDeliveredMessagePushHints();
    // The store's hints with one more unread message per pending push hint whose message is neither
    // stored nor settled by a receipt and is under a day old; the others leave the pending hints.
    QCoro::Task<store::ContactMessageHints> mergePendingMessagePushHints(store::ContactMessageHints hints,
                                                                         std::function<bool()> stillCurrent);
    // Reloads the hints; callers while nothing changed share one read. True when hints or activity changed.
    QCoro::Task<bool> reloadMessageHints(bool notify = true);

    // What other services call after they changed stored messages or saw new ones announced: reload,
    // delivered hints, reload, badge; one refresh per session, further calls fold into one rerun.
    // Only while unlocked, in the foreground and signed in. Never fails.
    QCoro::Task<void> refreshLocalUnreadHints();
    // The same without waiting.
    void noteStoreChanged();
    // Completes when no refresh or read runs any more; the owner awaits it before the store closes.
    QCoro::Task<void> settle();
    // Called by the owner as it goes: a read that a caller still holds and that resumes later stops there,
    // before it reaches the state, which goes with the owner.
    void end() { life_.end(); }

    // The badge step that ends every refresh pass (set once at assembly).
    void setBadgeStep(std::function<QCoro::Task<void>()> step) { services_.syncBadge = std::move(step); }

    // Drops the pending push hints of these conversations (removed contacts).
    void dropPushHintsOf(const QSet<QString>& conversationIds);
    // The session was cleared: every map and pending hint goes.
    void endSession();

    [[nodiscard]] const store::ContactMessageHints& hints() const { return hints_; }
    [[nodiscard]] const store::ConversationActivity& activity() const { return activity_; }
    [[nodiscard]] const store::ConversationPreviews& previews() const { return previews_; }
    [[nodiscard]] int unreadMessageHintCount() const;
    // "{count} new encrypted message(s)" in the interface language; the singular only for 1.
    [[nodiscard]] QString messageHintLabel(int count) const;
    // The store's change counter when the last read completed; none before the first.
    [[nodiscard]] std::optional<std::uint64_t> lastReadChangeCounter() const { return lastReadChangeCounter_; }
    [[nodiscard]] std::uint64_t hintEpoch() const { return hintEpoch_.current(); }
    // The pending push hints, oldest first.
    [[nodiscard]] QList<MessagePushHint> pendingPushHints() const;

private:
    struct Read;
    struct SessionKey {
        std::optional<QString> token;
        std::uint64_t generation = 0;
        int authentication = 0;
        friend bool operator==(const SessionKey&, const SessionKey&) = default;
    };

    [[nodiscard]] SessionKey sessionKey() const;
    [[nodiscard]] bool readIsCurrent(const Read& read) const;
    [[nodiscard]] bool refreshAllowed() const;
    void removePending(const QString& messageId);
    QCoro::Task<bool> runRead(std::shared_ptr<Read> read);
    QCoro::Task<bool> loadOnce(std::shared_ptr<Read> read);
    QCoro::Task<store::ConversationHintSnapshot> loadSnapshot();
    QCoro::Task<void> runRefresh(std::uint64_t run, SessionKey key);
    // Publishes a completed read; true when hints or activity changed.
    bool publish(const store::ConversationHintSnapshot& snapshot, store::ContactMessageHints merged, bool notify);

    AppState& state_;
    MessageHintServices services_;
    std::vector<std::shared_ptr<const MessagePushHint>> pendingOrder_;
    QHash<QString, std::shared_ptr<const MessagePushHint>> pendingById_;
    Generation hintEpoch_;

    store::ContactMessageHints hints_;
    store::ConversationActivity activity_;
    store::ConversationPreviews previews_;
    std::uint64_t readSequence_ = 0;
    std::shared_ptr<Read> currentRead_;
    // Every read still running, also those a session's end let go of: the settle waits for them.
    std::vector<SharedTask<bool>> runningReads_;
    std::optional<std::uint64_t> lastReadChangeCounter_;

    SharedTask<void> refresh_;
    SessionKey refreshKey_;
    std::uint64_t refreshRun_ = 0;
    bool rerun_ = false;
    LifeGuard life_;
};

// After a receive round that stored something: the hints and previews load again, so the list shows the
// unread count even while the window is in the tray, and the badge follows while it is in front. The slot
// holds the hints of the moment; none: nothing reloads.
QCoro::Task<void> presentReceived(std::shared_ptr<MessageHints*> hints);

} // namespace kavo
