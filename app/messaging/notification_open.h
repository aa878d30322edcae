// Opening from notifications: turns clicked notifications and pushes into pending targets bound to the
// session they came for, and resolves them into open requests for the home shell once that session is
// signed in; the refreshes each kind of event calls for start here too.
#pragma once

#include "base/life_guard.h"
#include "messaging/message_push_hint.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class NotificationsChannel;

// The sign-in, session and server a notification was taken under.
struct NotificationBinding final {
    int authentication = 0;
    std::uint64_t sessionGeneration = 0;
    QString origin;
    friend bool operator==(const NotificationBinding&, const NotificationBinding&) = default;
};

struct PendingTaskOpen final {
    QString id;
    QString context;
    // The user the notification was for.
    QString owner;
    NotificationBinding binding;
};

// At most one target is set at a time.
struct PendingNotificationTargets final {
    std::optional<std::pair<NotificationBinding, MessagePushHint>> message;
    std::optional<std::pair<NotificationBinding, QString>> socialActivity;
    std::optional<NotificationBinding> contactRequest;
    std::optional<NotificationBinding> groupInvitation;
    std::optional<PendingTaskOpen> task;
};

// What the home shell carries out; it reads and clears the ids, the serials only grow.
struct NotificationOpenRequests final {
    // A contact id, or "group:" and a group id.
    std::optional<QString> conversationId;
    // The home shell acts only while this is the signed-in user's id.
    std::optional<QString> conversationOwner;
    std::optional<QString> taskId;
    int conversationSerial = 0;
    std::optional<QString> contactRequestsFor;
    std::optional<QString> groupInvitationsFor;
    std::optional<QString> socialActivityId;
    std::optional<QString> socialActivityOwner;
    int socialActivitySerial = 0;
    // Raised per resolved activity request and per activity push: the social controller reloads then.
    int socialActivityRevision = 0;
};

// The neighbours the events lead to; each may stay empty. Started ones are not awaited and catch their
// own failures.
struct NotificationOpenPorts {
    std::shared_ptr<NotificationsChannel> channel;
    // The message hint of a payload, or none when it is refused.
    std::function<std::optional<MessagePushHint>(const QVariant& payload)> parseHint;
    std::function<void(const QVariant& payload)> rememberHint;
    std::function<void()> markInboxRefreshPending;
    std::function<void()> resetSyncBackoff;
    std::function<void()> refreshLocalUnreadHints;
    std::function<void()> syncMessagesAfterPush;
    std::function<void()> syncCallSignals;
    std::function<void()> refreshGroups;
    // Also reloads the showcase updates.
    std::function<void()> refreshContacts;
    std::function<void()> refreshPushRegistration;
    std::function<void()> reconcileModuleNotifications;
};

class NotificationOpening final {
public:
    NotificationOpening(AppState& state, NotificationOpenPorts ports);

    // Takes the notification that opened or woke the app (once) and makes its target.
    QCoro::Task<void> takePendingNotificationOpen();
    // The notifications channel's calls into the app.
    QCoro::Task<void> handleNotificationBridgeCall(QString method, QVariant arguments);
    // A push while the app runs.
    void handlePushDeliveryEvent(const QVariant& payload, const std::optional<QString>& type);
    // The click on a desktop notification; the bridge has checked it came from this account's notification.
    void openConversationFromDesktopNotification(const QString& conversationId, const QString& messageId);
    // Whether an open request was produced. Also called when the unlocked services start.
    bool resolveColdNotificationTarget();
    // Every target and every request's ids and owners go; serials and the revision stay.
    void clearPendingNotificationTargets();
    QCoro::Task<void> clearContactRequestNotifications(QStringList requestIds);
    // Nothing is prepared before unlocking: the locked app reads nothing of the account.
    QCoro::Task<void> prepareInboxBeforeUnlock(bool force = false);
    // A module notification's event was resolved elsewhere: its pending or requested opening goes.
    void discardResolvedSocialNotification(const QString& eventId);

    [[nodiscard]] const PendingNotificationTargets& pending() const { return pending_; }
    [[nodiscard]] const NotificationOpenRequests& requests() const { return requests_; }
    [[nodiscard]] NotificationOpenRequests& requests() { return requests_; }

private:
    [[nodiscard]] NotificationBinding currentBinding() const;
    [[nodiscard]] bool valid(const NotificationBinding& binding) const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] bool unlockedAndSignedIn() const;
    void resolveAndNotify();
    void refreshInboxAfterEvent();
    static void start(const std::function<void()>& refresh);

    AppState& state_;
    NotificationOpenPorts ports_;
    PendingNotificationTargets pending_;
    NotificationOpenRequests requests_;
    LifeGuard life_;
};

} // namespace kavo
