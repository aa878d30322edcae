// The unread badge's durable exchange with the server: the number of unread incoming messages published
// under a strictly increasing revision, and the received messages durably stored here reported as
// consumed. Each request is stored first and forgotten only when the server's acknowledgement matches it.
#pragma once

#include "base/errors.h"
#include "base/life_guard.h"
#include "net/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppConfig;
class SendDiagnostics;
namespace store {
class LocalStore;
class SqlExecutor;
class SqliteDatabase;
}

// The session, the store or the cancellation counter changed: the run stops where it is.
class UnreadBadgeSessionChanged final : public KavoError {
public:
    UnreadBadgeSessionChanged() : KavoError(std::string()) {}
    [[nodiscard]] const char* typeName() const noexcept override { return "UnreadBadgeSessionChanged"; }
};

class UnreadBadgeSync final {
public:
    // The badge client: the origin of the given configuration, always the fixed token, 10 s time-out, no
    // connection reports.
    using BadgeClientFactory = std::function<ApiClient(const AppConfig& config, QString fixedToken)>;
    using StillCurrent = std::function<bool()>;
    using InboxPass = std::function<QCoro::Task<bool>()>;

    static constexpr std::int64_t maxRevision = 9'007'199'254'740'991; // 2^53 - 1
    static constexpr int maxConsumeIds = 200;

    UnreadBadgeSync(store::LocalStore& store, BadgeClientFactory badgeClient);
    ~UnreadBadgeSync();
    UnreadBadgeSync(const UnreadBadgeSync&) = delete;
    UnreadBadgeSync& operator=(const UnreadBadgeSync&) = delete;

    // One run: resends a stored request of this session, verifies the stored state against the server
    // once per session and run of the program, then publishes until nothing is left to send.
    QCoro::Task<void> sync(ApiClient client, QString token, StillCurrent stillCurrent);
    // Brackets one inbox pass: consumption is reported only after a pass that answered true.
    QCoro::Task<void> reconcileInbox(ApiClient client, QString token, InboxPass pass, StillCurrent stillCurrent);
    // Every running check fails from now on; the next run verifies its session again.
    void cancelSession();
    // Called as the owner goes: a check of work that resumes later fails before it reads the store.
    void end() { life_.end(); }

    // Lowercase hex SHA-256 of the origin, U+0000 and the token.
    [[nodiscard]] static QString sessionKey(const QString& origin, const QString& token);

    // The rows this exchange keeps: the one stored request and the one state row.
    struct Intent;
    struct State;

private:
    struct Session;
    struct Job;

    [[nodiscard]] std::shared_ptr<Session> session(const ApiClient& client, const QString& token,
                                                   StillCurrent stillCurrent);
    QCoro::Task<void> runJob(std::shared_ptr<Session> session);
    QCoro::Task<void> send(Job& job, Intent intent);
    QCoro::Task<void> sendOnce(Job& job, Intent intent);
    QCoro::Task<void> verify(Job& job);
    QCoro::Task<void> recover(Job& job, std::optional<Intent> failed);
    QCoro::Task<std::optional<Intent>> build(Job& job, QStringList pendingReceipts);

    store::LocalStore& store_;
    BadgeClientFactory badgeClient_;
    std::uint64_t cancellations_ = 0;
    std::optional<QString> currentKey_;
    std::optional<QString> verifiedKey_;
    LifeGuard life_;
};

} // namespace kavo
