// One receive run of a primary session's inbox: fetch what the server holds, store new messages, apply
// recalls and text edits, report what was durably taken, and bring hints, badge and screens up to date.
// Items that cannot be opened or read stay on the server; the run remembers them (bounded) so that it does
// not decrypt or read them again on every run, and counts them for the screens.
#pragma once

#include "base/life_guard.h"
#include "messaging/inbox_ports.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ContactKeyPins;
class MessageReadState;
class SessionLifecycle;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// What the synchronisation loop and the receive run share.
struct InboxLoopState {
    // Failed primary runs in a row; drives the back-off.
    int syncFailureCount = 0;
    // A notification or push announced messages that no complete receive pass has brought in yet.
    bool inboxRefreshPending = false;
};

// Why an item stays unopened on the server; malformed: a member that does not read (as the send time).
enum class HeldInboxReason { unconfirmedKey, undecryptable, mismatch, malformed };

class InboxReceive final {
public:
    struct Services {
        store::LocalStore* store = nullptr;
        crypto::CryptoService* crypto = nullptr;
        SessionLifecycle* session = nullptr;
        ContactKeyPins* keyPins = nullptr;
        MessageReadState* readState = nullptr;
        InboxPorts ports;
        // Clears the failure count and re-arms the loop's timer at its base delay.
        std::function<void()> resetSyncBackoff;
    };

    // At most this many unopened items are remembered; the oldest go first.
    static constexpr std::size_t maxHeldItems = 512;

    InboxReceive(AppState& state, InboxLoopState& loop, Services services);
    ~InboxReceive();
    InboxReceive(const InboxReceive&) = delete;
    InboxReceive& operator=(const InboxReceive&) = delete;

    // One run; never fails. Does nothing during a destructive group action, without a token, in the
    // background or while locked.
    QCoro::Task<void> syncMessagesOnce(bool silent);
    // Deletes incoming texts stored as the "could not be decrypted" placeholder of older versions.
    QCoro::Task<void> purgeUndisplayableMessagePlaceholders();

    // Items of the server's queue left unopened in this session; screens may show the number.
    [[nodiscard]] int heldItemCount() const { return int(held_.size()); }
    [[nodiscard]] std::optional<HeldInboxReason> heldReason(const QString& messageId) const;

private:
    struct Run;
    struct Held {
        QByteArray fingerprint;
        HeldInboxReason reason;
    };
    enum class ItemEnd { handled, sessionLost };

    [[nodiscard]] bool current(const Run& run) const;
    QCoro::Task<bool> receiveInbox(std::shared_ptr<Run> run);
    QCoro::Task<ItemEnd> receiveItem(std::shared_ptr<Run> run, Json item);
    QCoro::Task<ItemEnd> receiveRecall(std::shared_ptr<Run> run, Json item, QString id);
    QCoro::Task<bool> receiveEdits(std::shared_ptr<Run> run, Json reply, QSet<QString> knownIds);
    QCoro::Task<std::optional<QString>> senderKey(std::shared_ptr<Run> run, QString groupId, QString senderId,
                                                  QString presentedKey);
    QCoro::Task<void> closingSteps(std::shared_ptr<Run> run);
    void schedulePresentation(const std::shared_ptr<Run>& run);
    QCoro::Task<void> present(std::shared_ptr<Run> run);
    QCoro::Task<void> endPresentation(std::shared_ptr<Run> run);

    void hold(const QString& id, QByteArray fingerprint, HeldInboxReason reason);
    void release(const QString& id);
    // Forgets held items that are no longer in the server's queue.
    void keepHeldOnly(const QSet<QString>& queuedIds);
    [[nodiscard]] bool knownUndecryptable(const QString& id, const QByteArray& fingerprint) const;

    AppState& state_;
    InboxLoopState& loop_;
    Services services_;
    std::map<QString, Held> held_;
    std::deque<QString> heldOrder_;
    std::optional<QString> heldToken_;
    LifeGuard life_;
};

} // namespace kavo
