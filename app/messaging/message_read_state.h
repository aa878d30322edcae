// Read state of displayed messages: read marks, read-once countdowns with the session's cache of
// deadlines, publishing the result to the hints and the badge, and deleting read-once messages whose
// deadline has passed (at that deadline, while the account is open).
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "messaging/inbox_ports.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace kavo {

class AppState;
class SessionLifecycle;
namespace store {
class LocalStore;
}

class MessageReadState final {
public:
    // Answers false once the screen no longer shows the messages; an empty test counts as visible.
    using VisibilityTest = std::function<bool()>;

    // The session lifecycle, when given, makes a session clear in flight end every operation.
    MessageReadState(AppState& state, store::LocalStore& store, InboxPorts ports, SessionLifecycle* session = nullptr);
    ~MessageReadState();
    MessageReadState(const MessageReadState&) = delete;
    MessageReadState& operator=(const MessageReadState&) = delete;

    // Marks the shown messages read and publishes it; store failures reach the caller after publishing.
    QCoro::Task<void> acknowledgeDisplayedMessages(store::MessageList messages, VisibilityTest visible = {});
    // Marks read and starts the countdown of shown read-once texts; media wait until they are opened.
    QCoro::Task<void> startReadDeleteCountdowns(store::MessageList messages, VisibilityTest visible = {});
    // An opened medium: read, and for a read-once one a deadline at least minimumVisibleSeconds ahead.
    QCoro::Task<void> startMediaReadDeleteCountdown(store::MessageRecord message, VisibilityTest visible = {},
                                                    int minimumVisibleSeconds = 0);
    // Clears the notifications of the messages that other devices have read already.
    QCoro::Task<void> reconcileReadMessageNotifications(store::MessageList messages);
    // Deletes what has expired; the ids deleted (none for an account that changed meanwhile).
    QCoro::Task<QStringList> purgeExpiredReadDeleteMessages();

    [[nodiscard]] std::optional<Timestamp> readDeleteDeadlineFor(const QString& messageId) const;
    void forgetReadDeleteDeadlines(const QStringList& messageIds);
    // A session clear or another account: the cache and the expiry timer go.
    void clearReadDeleteDeadlines();

private:
    struct Scope {
        std::optional<QString> token;
        std::optional<QString> userId;
        std::uint64_t sessionGeneration = 0;
        std::uint64_t storeEpoch = 0;
        int authentication = 0;
    };

    [[nodiscard]] Scope capture() const;
    [[nodiscard]] bool owns(const Scope& scope) const;
    [[nodiscard]] bool current(const Scope& scope, const VisibilityTest& visible) const;
    [[nodiscard]] bool alive(const LifeGuard::Watch& watch, const Scope& scope) const;
    [[nodiscard]] std::function<bool()> currencyTest(const Scope& scope, VisibilityTest visible) const;
    [[nodiscard]] std::uint64_t changeCounter() const;
    [[nodiscard]] std::int64_t visibleSeconds() const;

    QCoro::Task<void> publishReadState(std::uint64_t counterAtStart, Scope scope, bool notify,
                                       store::MessageList messages);
    void cacheDeadlines(const std::map<QString, Timestamp>& deadlines);
    // Arms the one expiry timer at the earliest cached deadline.
    void armExpiry();
    QCoro::Task<void> expire();

    AppState& state_;
    store::LocalStore& store_;
    InboxPorts ports_;
    SessionLifecycle* session_;
    std::map<QString, Timestamp> deadlines_;
    ClockTimer expiry_;
    LifeGuard life_;
};

} // namespace kavo
