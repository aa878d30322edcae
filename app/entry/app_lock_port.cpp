// The app lock behind the screens' port.
#include "entry/app_lock_port.h"

#include "session/app_lock.h"

#include <algorithm>

namespace kavo {

namespace {

// Puts an AppLock behind the port that the screens use: calls are forwarded, and the lock's
// failure count is turned into the attempts left.
class AppLockAdapter final : public AppLockPort {
public:
    explicit AppLockAdapter(AppLock& lock) : lock_(lock) {}

    // Returns the lock's own task and moves the password into the call, so no coroutine of the
    // adapter keeps a copy.
    QCoro::Task<bool> unlockApp(QString password) override { return lock_.unlockApp(std::move(password)); }
    QCoro::Task<void> setupAppPassword(QString password) override { return lock_.setupAppPassword(std::move(password)); }
    QCoro::Task<bool> changeAppPassword(QString currentPassword, QString newPassword) override
    {
        return lock_.changeAppPassword(std::move(currentPassword), std::move(newPassword));
    }
    QCoro::Task<bool> turnOffAppPassword(QString password) override { return lock_.turnOffAppPassword(std::move(password)); }
    [[nodiscard]] int attemptsLeft() const override
    {
        // Never negative: with a limit of 5, two failures give 3, and a sixth would give 0 instead
        // of -1.
        return std::max(appPasswordMaxFailures - lock_.failedAttempts(), 0);
    }
    [[nodiscard]] int attemptsAllowed() const override { return appPasswordMaxFailures; }

private:
    AppLock& lock_;
};

} // namespace

std::shared_ptr<AppLockPort> appLockPortOf(AppLock& lock)
{
    return std::make_shared<AppLockAdapter>(lock);
}

} // namespace kavo
