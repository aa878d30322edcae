// The unread badge as the rest of the messaging engine reaches it: record receipts and synchronise,
// queue a synchronisation without waiting, order the badge steps, bracket the inbox pass, and hand the
// app-wide activity count to the notifications channel.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class ApiClient;
class AppState;
class MessageHints;
class NotificationsChannel;
class SendDiagnostics;
class SessionLifecycle;
class UnreadBadgeSync;
namespace store {
class LocalStore;
}

struct UnreadBadgeServices {
    store::LocalStore* store = nullptr;
    // The session's clients and their transport; must outlive the service.
    SessionLifecycle* session = nullptr;
    std::shared_ptr<NotificationsChannel> notifications;
    // The hints whose unread count joins the activity count.
    std::shared_ptr<MessageHints> hints;
    // Failed background synchronisations are noted here.
    SendDiagnostics* diagnostics = nullptr;
    // The groups' pending invitations and their label; none: no groups yet.
    std::function<int()> groupInvitationCount;
    std::function<QString()> groupInvitationLabel;
};

class UnreadBadgeService final {
public:
    using InboxPass = std::function<QCoro::Task<bool>()>;

    UnreadBadgeService(AppState& state, UnreadBadgeServices services);
    ~UnreadBadgeService();
    UnreadBadgeService(const UnreadBadgeService&) = delete;
    UnreadBadgeService& operator=(const UnreadBadgeService&) = delete;

    // Records the ids as receipts and synchronises; a call while one runs for the same token folds into
    // one rerun of it. Nothing for a linked computer. Fails with the run's error.
    QCoro::Task<void> synchronizeUnreadState(QStringList consumeIds, std::optional<QString> sessionToken = std::nullopt);
    // The same without waiting; a failure is noted in the send log.
    void queueUnreadState(QStringList consumeIds = {});
    // Queues a synchronisation and appends a badge step to the ordered badge chain; completes once every
    // earlier step has. The desktop has no system badge and no delivered notifications to reconcile.
    QCoro::Task<void> syncMessageNotificationBadge(QStringList readMessageIds = {}, bool reconcileDelivered = false);
    // Brackets the primary inbox pass of the token; nothing (and no pass) for a linked computer.
    QCoro::Task<void> reconcileUnreadInbox(QString token, InboxPass pass);
    // Hands the activity count (unread hints, group invitations, contact requests) to the channel.
    QCoro::Task<void> applyMessageNotificationBadge();
    // For the session's clear, the disposal and the wipe: every running check fails.
    void cancelSession();
    // Called as the owner goes: work a caller still holds stops where it resumes, before it reaches the
    // state or the store, which go with the owner.
    void end();
    // Completes when the synchronisations started without waiting have ended; the owner awaits it
    // before the store closes.
    QCoro::Task<void> settle();

    [[nodiscard]] UnreadBadgeSync& badgeSync() { return *sync_; }

private:
    QCoro::Task<void> runSynchronisation(ApiClient client, QString token, std::uint64_t generation, std::uint64_t run);
    QCoro::Task<void> badgeStep(SharedTask<void> earlier);
    [[nodiscard]] bool sessionHolds(std::uint64_t generation, const QString& token) const;

    AppState& state_;
    UnreadBadgeServices services_;
    std::unique_ptr<UnreadBadgeSync> sync_;
    SharedTask<void> running_;
    QString runningToken_;
    std::uint64_t runNumber_ = 0;
    bool rerun_ = false;
    SharedTask<void> badgeChain_;
    std::vector<SharedTask<void>> background_;
    LifeGuard life_;
};

} // namespace kavo
