// The app lock: unlocking with the app password, setting it up, changing and turning it off, locking
// when the program leaves the front, the stored count of wrong passwords and the wipe after the last one.
#pragma once

#include "base/life_guard.h"
#include "session/app_lifecycle.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kavo {

class AppConfig;
class AppState;
class LocalText;
class PasswordKdfChannel;
class SessionLifecycle;

inline constexpr int appPasswordMaxFailures = 3;

// "appPasswordWrong" below the last failure, then "appDataWipedAfterFailedUnlocks".
[[nodiscard]] QString appPasswordFailureStatus(const LocalText& texts, int failures);

class AppLock final {
public:
    // Registers itself for the state's lifecycle changes; must not outlive the state or the session.
    AppLock(AppState& state, SessionLifecycle& session, std::shared_ptr<PasswordKdfChannel> kdf = nullptr);
    ~AppLock();
    AppLock(const AppLock&) = delete;
    AppLock& operator=(const AppLock&) = delete;

    // One attempt at a time: a second call while one runs answers false at once.
    QCoro::Task<bool> unlockApp(QString password);
    QCoro::Task<void> setupAppPassword(QString password);
    QCoro::Task<bool> changeAppPassword(QString currentPassword, QString newPassword);
    QCoro::Task<bool> turnOffAppPassword(QString currentPassword);
    // Locks now: the decrypted caches are emptied and the lock screen shows.
    void lockApp();

    // The stored count of consecutive wrong passwords.
    [[nodiscard]] int failedAttempts() const;

private:
    void onLifecycle(AppLifecycleState lifecycle);
    QCoro::Task<bool> verifyAndUnlock(QString password);
    [[nodiscard]] std::optional<QString> storedHash(bool preferCached);
    // Counts a wrong password; the last one runs the wipe. Sets the status either way.
    QCoro::Task<void> noteWrongPassword();
    int recordFailedAttempt();
    void resetFailedAttempts();
    void unlockNow();
    QCoro::Task<void> wipeLocalPrivateDataAfterFailedUnlocks();
    QCoro::Task<void> revokeServerSession(std::optional<QString> token, AppConfig config);

    AppState& state_;
    SessionLifecycle& session_;
    std::shared_ptr<PasswordKdfChannel> kdf_;
    bool unlocking_ = false;
    LifeGuard life_;
};

} // namespace kavo
