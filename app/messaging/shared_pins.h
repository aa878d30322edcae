// The pins both sides of a conversation see: the signed-in account's pins in memory (a copy of its stored
// conversation pins that every screen reads), the server's snapshot that the primary inbox synchronisation
// brings, a change by read-then-compare-and-set, and the queue of pins to withdraw because their message
// is gone here, sent again after failures on a growing pause.
#pragma once

#include "base/json.h"
#include "messaging/inbox_ports.h"
#include "messaging/message_change_ports.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class Clock;
class SendDiagnostics;
class SessionClient;
namespace store {
class LocalStore;
struct SharedMessagePin;
} // namespace store

class SharedPins final : public QObject, public InboxPinsPort, public ConversationPinsPort {
    Q_OBJECT
public:
    // A snapshot run follows at most this many pages.
    static constexpr int maxSnapshotPages = 100;
    // The pause after the n-th failure in a row: 2^n seconds, at most 60.
    static constexpr int maxCleanupFailures = 6;

    struct Services {
        store::LocalStore* store = nullptr;
        SessionClient* session = nullptr;
        Clock* clock = nullptr;
        // Where a snapshot the server got wrong is written down.
        SendDiagnostics* log = nullptr;
    };

    SharedPins(AppState& state, Services services, QObject* parent = nullptr);
    ~SharedPins() override;

    // Conversation id to pinned message id, for the signed-in account.
    [[nodiscard]] const std::map<QString, QString>& conversationPins() const { return pins_; }
    [[nodiscard]] bool sharedPinsReady() const { return ready_; }
    [[nodiscard]] const std::optional<Json>& lastPinSnapshot() const { return lastSnapshot_; }
    [[nodiscard]] std::uint64_t lastPinSnapshotVersion() const { return lastSnapshotVersion_; }
    [[nodiscard]] std::optional<std::int64_t> pinCleanupRetryAt() const { return retryAt_; }
    [[nodiscard]] int pinCleanupFailures() const { return failures_; }
    [[nodiscard]] bool pinCleanupRunning() const { return flushing_; }

    // Reads the account's pins from the store (at unlock and a linked computer's sign-in).
    QCoro::Task<void> loadPins();
    // Forgets everything of the session.
    void clear();

    // The change of one conversation's pin (none clears it), shared with the contact. StateError "App locked
    // or account changed", "Message unavailable in this conversation", "Shared message pins unavailable";
    // FormatError "Pin protocol mismatch", "Pin peer mismatch"; the server's refusals as ApiException.
    QCoro::Task<void> setConversationPin(QString peerId, std::optional<QString> messageId);

    // InboxPinsPort. A snapshot the server got wrong (a bad pin, a conflicting revision, a looping or endless
    // cursor) is written to the send log and applied not at all; it never fails the synchronisation.
    [[nodiscard]] bool isSharedPin(const QString& messageId) const override;
    QCoro::Task<void> cancelSharedPinsForMessages(QSet<QString> messageIds) override;
    QCoro::Task<void> applySharedPinSnapshot(Json snapshot, ApiClient client) override;
    QCoro::Task<void> clearPinForDeleted(QStringList messageIds, bool cancelShared) override;

    // ConversationPinsPort.
    [[nodiscard]] bool sharedPinsLoaded() const override { return ready_; }
    [[nodiscard]] std::optional<QString> pinnedMessage(const QString& conversationId) const override;
    void forgetPinsOn(const QSet<QString>& messageIds) override;
    void flushSharedPinCleanup() override;
    QCoro::Task<void> updateSharedMessagePin(QString conversationId, std::optional<QString> messageId) override;

private:
    struct Binding {
        std::uint64_t sessionGeneration = 0;
        std::optional<QString> token;
        QString owner;
        friend bool operator==(const Binding&, const Binding&) = default;
    };
    struct Turn {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

    [[nodiscard]] std::optional<Binding> binding() const;
    [[nodiscard]] bool current(const Binding& bound) const;
    QCoro::Task<void> runSnapshot(Json snapshot, ApiClient client, Binding bound);
    QCoro::Task<void> runUpdate(QString peerId, std::optional<QString> messageId);
    QCoro::Task<void> runCleanup(Binding bound);
    // Reloads the map; true when it changed.
    QCoro::Task<bool> reloadPins(const Binding& bound);
    void notifyChanged();
    void cleanupFailed();
    QCoro::Task<void> takeTurn(const QString& peerId);
    void endTurn(const QString& peerId);

    AppState& state_;
    Services services_;
    std::map<QString, QString> pins_;
    std::optional<Binding> loadedFor_;
    bool ready_ = false;
    std::optional<Json> lastSnapshot_;
    std::uint64_t lastSnapshotVersion_ = 0;
    std::map<QString, Turn> pinUpdates_;
    bool flushing_ = false;
    std::optional<std::int64_t> retryAt_; // micros on the clock
    int failures_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kavo
