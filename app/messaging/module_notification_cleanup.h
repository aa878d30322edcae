// Removes shown social and game notifications whose events were dealt with elsewhere: asks the platform
// which are shown, the server which are resolved, clears those and forgets any opening of them.
#pragma once

#include "base/async.h"
#include "base/clock.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kavo {

class ApiClient;
class AppState;
class NotificationsChannel;

struct ModuleNotificationCleanupPorts {
    std::shared_ptr<NotificationsChannel> channel;
    // The cleanup's own client for a token: no session checks of its own (the run's check stands in).
    std::function<ApiClient(QString token)> cleanupApi;
    // The stored session token, read only when none is in memory.
    std::function<std::optional<QString>()> storedToken;
    // A resolved event: its pending or requested opening goes.
    std::function<void(const QString& eventId)> discardResolved;
};

class ForegroundModuleNotificationCleanup final {
public:
    static constexpr std::chrono::seconds platformWait{2};
    static constexpr std::chrono::seconds retryStep{2};
    static constexpr int maxRuns = 3;
    static constexpr int maxIds = 64;

    ForegroundModuleNotificationCleanup(AppState& state, ModuleNotificationCleanupPorts ports);
    ~ForegroundModuleNotificationCleanup();
    ForegroundModuleNotificationCleanup(const ForegroundModuleNotificationCleanup&) = delete;
    ForegroundModuleNotificationCleanup& operator=(const ForegroundModuleNotificationCleanup&) = delete;

    // One run; a call during a run joins it and asks for one more run after it.
    QCoro::Task<void> refresh();
    // The app entered or left the foreground, or is disposed: ends the run at its next check and any retry.
    void boundary();

    [[nodiscard]] int attempts() const { return attempts_; }
    [[nodiscard]] bool retryArmed() const { return retryTimer_.isActive(); }

private:
    struct RunState;

    QCoro::Task<void> runAndSettle(std::shared_ptr<RunState> run, std::uint64_t serial);
    QCoro::Task<void> runOnce(std::shared_ptr<RunState> run);
    [[nodiscard]] bool current(const RunState& run) const;
    // The call's answer, waited for at most platformWait; boundary() ends the wait at once.
    QCoro::Task<QVariant> platformResult(QString method, QVariant arguments);

    AppState& state_;
    ModuleNotificationCleanupPorts ports_;
    std::uint64_t generation_ = 0;
    int attempts_ = 0;
    SharedTask<void> run_;
    std::uint64_t runSerial_ = 0;
    ClockTimer retryTimer_;
    std::function<void()> cancelPending_;
    std::uint64_t pendingSerial_ = 0;
    bool rerunRequested_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The cleanup's server client: the app's origin, a fixed token, 30 s and a 3 s default time limit.
[[nodiscard]] ApiClient notificationCleanupApi(const AppState& state, QNetworkAccessManager* http, QString token);

} // namespace kavo
