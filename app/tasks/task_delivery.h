// The task delivery service: registers the client's card support, turns the server's echoes of the
// user's own cards into outgoing card messages, and hands the due times of the user's open tasks to the
// native reminders.
#pragma once

#include "base/api_exception.h"
#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "messaging/inbox_ports.h"
#include "tasks/task_content.h"
#include "tasks/tasks.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class AppState;
class ApiClient;

class TaskDeliveryService final : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t syncSpacingMicros = 15'000'000;
    static constexpr std::int64_t reminderSpacingMicros = 30'000'000;
    static constexpr std::int64_t unavailableRetryMicros = 300'000'000;
    static constexpr std::int64_t serviceRetryMicros = 30'000'000;
    static constexpr int maxEchoes = 50;
    static constexpr int maxReminderRows = 60;

    TaskDeliveryService(AppState& state, TaskServices services, QObject* parent = nullptr);
    ~TaskDeliveryService() override;

    // The number of card messages the run stored; 0 when nothing ran. Never fails.
    QCoro::Task<int> sync(ApiClient client, bool force = false);
    // Registers card support once per token; raises the blocking failure, TaskIdentityChanged, the
    // server's refusal, "Invalid task registration" or "Task delivery session ended".
    QCoro::Task<void> registerCards(ApiClient client, bool capabilityConfirmed = false);
    QCoro::Task<void> refreshReminders(ApiClient client, QString token, QString userId, std::uint64_t generation,
                                       std::uint64_t sessionGeneration);
    // AppState changed.
    void changed();

    [[nodiscard]] bool active() const;
    // Lower-case hexadecimal SHA-256 of the session token; empty without one.
    [[nodiscard]] QString nativeSession() const;
    // StateError "Task delivery session ended" unless the captured session is still the active one.
    void check(const QString& token, const QString& userId, std::uint64_t generation,
               std::uint64_t sessionGeneration) const;
    [[nodiscard]] const std::optional<QString>& registeredToken() const { return registeredToken_; }
    void dispose();

private:
    enum class EchoOutcome { stored, known };

    QCoro::Task<int> runSyncs(ApiClient client, bool force, std::uint64_t generation);
    QCoro::Task<int> syncOnce(ApiClient client, bool force);
    // Stores the echo's card unless the store holds it; throws what skips it.
    QCoro::Task<EchoOutcome> takeEcho(Json echo, QString ownId, QString ownKey, std::function<void()> check);
    [[nodiscard]] bool retryBlocked() const;
    void recordFailure(const std::exception_ptr& error);
    void clearNative(const QString& session);
    void forgetRun();
    void noteSendLog(const QString& line) const;

    AppState& state_;
    TaskServices services_;
    LifeGuard life_;
    std::optional<QString> userId_;
    std::optional<QString> token_;
    std::optional<QString> registeredToken_;
    Generation generation_;
    bool disposed_ = false;
    bool lastUnlocked_ = true;
    bool lastForeground_ = true;
    std::optional<bool> groupPreference_;
    SharedTask<int> running_;
    bool rerun_ = false;
    std::optional<Timestamp> lastSyncStart_;
    std::optional<Timestamp> lastReminderRefresh_;
    std::optional<QString> lastReminderPayload_;
    std::optional<ApiException> blockingFailure_;
    std::optional<Timestamp> retryAt_;
    TaskContentCache reminderCache_;
    QMetaObject::Connection listener_;
};

// The delivery service as the inbox's task-card port; a sync without service stores nothing.
class TaskCardsPort final : public InboxTaskCardsPort {
public:
    explicit TaskCardsPort(std::function<std::shared_ptr<TaskDeliveryService>()> service) : service_(std::move(service)) {}
    QCoro::Task<int> sync(ApiClient client, bool force) override;

private:
    std::function<std::shared_ptr<TaskDeliveryService>()> service_;
};

} // namespace kavo
