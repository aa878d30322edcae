// What the privacy cover shows while the app is locked: a navigator of its own whose only page is a lock
// screen, made fresh for every lock and dropped (with what was typed) once the app is unlocked.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace kavo {

class AppLockPort;
class AppLockScreen;
class AppState;
class VeradNavigator;

class AppLockCover final : public QWidget {
    Q_OBJECT
public:
    AppLockCover(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent = nullptr);

    // The lock screen of the current lock, or nullptr while unlocked.
    [[nodiscard]] AppLockScreen* screen() const;

private:
    void refresh();

    AppState& state_;
    std::shared_ptr<AppLockPort> lock_;
    VeradNavigator* navigator_ = nullptr;
    // Cleared by the screen's own end, also when that comes from the cover's destruction.
    QPointer<AppLockScreen> screen_;
    std::uint64_t screenLock_ = 0;
};

} // namespace kavo
