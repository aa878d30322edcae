// What the inbox synchronisation, the inbox receive and the read state ask of their neighbours: unread
// hints and badge, received media, shared pins, task cards, groups, calls, the background refreshes and
// the linked-computer receive loop. Each neighbour fills in its own port; a port left empty is a
// neighbour that is not there, and its step is skipped. Tests use fakes.
#pragma once

#include "base/json_fwd.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class ApiClient;

// The unread hints of the conversations and the unread badge with its consume reports.
class InboxBadgePort {
public:
    virtual ~InboxBadgePort() = default;
    // Reloads the hints from the store; true when they changed (a change notifies when asked to).
    virtual QCoro::Task<bool> reloadMessageHints(bool notify) = 0;
    // The store's change counter that the last completed hints read saw, or none.
    [[nodiscard]] virtual std::optional<std::uint64_t> hintsReadCounter() const = 0;
    // Recomputes the hints from what is in memory, without waiting.
    virtual void refreshLocalUnreadHints() = 0;
    // Publishes the badge; read ids are messages that just became read.
    virtual QCoro::Task<void> syncMessageNotificationBadge(QStringList readMessageIds, bool reconcileDelivered) = 0;
    // Queues the unread state; consumed ids are reported to the server as durably taken.
    virtual QCoro::Task<void> queueUnreadState(QStringList consumeIds) = 0;
    // Runs the receive pass inside an inbox checkpoint and marks the inbox complete when it answers true.
    virtual QCoro::Task<void> reconcileUnreadInbox(QString token, std::function<QCoro::Task<bool>()> pass) = 0;
};

// Received media: the caches of decrypted copies and the background prefetch.
class InboxMediaPort {
public:
    virtual ~InboxMediaPort() = default;
    // Drops the cached and in-flight media of these messages.
    virtual void invalidateMedia(const QSet<QString>& messageIds) = 0;
    // Queues the message for the prefetch; kinds without media are ignored.
    virtual void queueMediaPrefetch(const ChatMessage& message) = 0;
    virtual void startMediaPrefetch() = 0;
};

// The shared pins of conversations.
class InboxPinsPort {
public:
    virtual ~InboxPinsPort() = default;
    // True once the shared pins are synchronised and one of them points at the message.
    [[nodiscard]] virtual bool isSharedPin(const QString& messageId) const = 0;
    virtual QCoro::Task<void> cancelSharedPinsForMessages(QSet<QString> messageIds) = 0;
    virtual QCoro::Task<void> applySharedPinSnapshot(Json snapshot, ApiClient client) = 0;
    // Clears the pins that pointed at deleted messages; with cancelShared also their shared pins.
    virtual QCoro::Task<void> clearPinForDeleted(QStringList messageIds, bool cancelShared) = 0;
};

// Task cards carried as messages.
class InboxTaskCardsPort {
public:
    virtual ~InboxTaskCardsPort() = default;
    // The number of new task-card messages stored.
    virtual QCoro::Task<int> sync(ApiClient client, bool force) = 0;
};

// Groups as the receive and the loop need them.
// What the deliveries of one receive pass share of the group list: the first that needs a fresh list asks
// for it, the later ones take the list it brought.
struct GroupListRefreshOnce final {
    bool asked = false;
};

class InboxGroupsPort {
public:
    virtual ~InboxGroupsPort() = default;
    // A clear, leave or close of a group is running; the receive does nothing meanwhile.
    [[nodiscard]] virtual bool destructiveActionRunning() const = 0;
    // Refreshes the group list in the background; failures are the port's own.
    virtual void refreshGroups() = 0;
    // An invitation the user sent lately still waits for its answer.
    [[nodiscard]] virtual bool invitationAnswerAwaited() const = 0;
    // The key to open a group delivery with: the member's pinned key when the presented one matches it,
    // none when it differs (the port records the change) or the sender is no member of the group. A
    // sender without a pin or not active asks for the list once per pass.
    virtual QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId,
                                                                QString presentedKey,
                                                                std::function<bool()> stillCurrent,
                                                                std::shared_ptr<GroupListRefreshOnce> pass) = 0;
};

// Call signalling.
class InboxCallsPort {
public:
    virtual ~InboxCallsPort() = default;
    // A one-to-one call is active or the system incoming-call bridge holds a pending call.
    [[nodiscard]] virtual bool callSignalingActive() const = 0;
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual bool systemCallPending() const = 0;
    // Arms or cancels the call-signal timer.
    virtual void updateCallSignalTimer() = 0;
    // One signal poll and the system-call reconciliation, failures swallowed.
    virtual QCoro::Task<void> syncCallSignalsSafely() = 0;
    // One signal poll; failures are passed on.
    virtual QCoro::Task<void> syncSignals() = 0;
    virtual void syncSystemCalls() = 0;
    // Refreshes group-call invitations in the background, when the group video controller exists.
    virtual void refreshGroupVideo() = 0;
};

// The background refreshes the loop starts without waiting; each limits itself and keeps its failures.
class InboxRefreshPort {
public:
    virtual ~InboxRefreshPort() = default;
    // Contacts, requests and showcase updates; records its completion in the contacts slice.
    virtual void refreshContacts() = 0;
    // Whether the user awaits the answer to a contact request just sent (no event brings it).
    [[nodiscard]] virtual bool contactAnswerAwaited() const = 0;
    // The signed-in user's profile on a linked computer.
    virtual void refreshLinkedDeviceProfile() = 0;
    virtual void refreshPushRegistration(bool force) = 0;
    virtual void registerDocumentCapability() = 0;
};

// The linked-computer receive loop.
class InboxLinkedPort {
public:
    virtual ~InboxLinkedPort() = default;
    // Starts the loop once when the session is a ready, unlocked linked computer and no loop runs.
    virtual void ensureDesktopLoop() = 0;
    // One relay sync pass without a long-poll wait; session failures are passed on.
    virtual QCoro::Task<void> syncDevices() = 0;
};

struct InboxPorts {
    std::shared_ptr<InboxBadgePort> badge;
    std::shared_ptr<InboxMediaPort> media;
    std::shared_ptr<InboxPinsPort> pins;
    std::shared_ptr<InboxTaskCardsPort> taskCards;
    std::shared_ptr<InboxGroupsPort> groups;
    std::shared_ptr<InboxCallsPort> calls;
    std::shared_ptr<InboxRefreshPort> refresh;
    std::shared_ptr<InboxLinkedPort> linked;
};

} // namespace kavo
