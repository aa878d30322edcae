// What the lock screen and the app password sheet ask of the app lock.
#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace kavo {

class AppLock;

class AppLockPort {
public:
    virtual ~AppLockPort() = default;
    // False for a wrong password (counted by the lock) or while another attempt runs.
    virtual QCoro::Task<bool> unlockApp(QString password) = 0;
    virtual QCoro::Task<void> setupAppPassword(QString password) = 0;
    // False when the current password is wrong.
    virtual QCoro::Task<bool> changeAppPassword(QString currentPassword, QString newPassword) = 0;
    // False when the password is wrong (counted by the lock, the last wrong one wipes); true once it is off.
    virtual QCoro::Task<bool> turnOffAppPassword(QString password) = 0;
    // Wrong passwords the lock still takes before it erases the private data.
    [[nodiscard]] virtual int attemptsLeft() const = 0;
    // Wrong passwords the lock takes in all, before any was counted.
    [[nodiscard]] virtual int attemptsAllowed() const = 0;
};

// The port over the root's app lock, which must outlive it.
[[nodiscard]] std::shared_ptr<AppLockPort> appLockPortOf(AppLock& lock);

} // namespace kavo
