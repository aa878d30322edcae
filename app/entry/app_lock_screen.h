// The lock screen: the app password field and the unlock button, shown while the app is locked. It takes
// the keyboard focus by itself 80 ms after it is really visible and drops it when the app leaves the front.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "session/app_lifecycle.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;

namespace kavo {

class AppLockPort;
class AppState;
class VeradTextField;
class PrimaryAction;

class AppLockScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kKeyboardDelay{80};

    AppLockScreen(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent = nullptr);
    ~AppLockScreen() override;

    // The program's lifecycle, as the state's listeners hear it.
    void lifecycleChanged(AppLifecycleState lifecycle);

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] VeradTextField* passwordField() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> unlock();
    void scheduleKeyboard();
    void keyboardTimerFired(std::uint64_t lockGeneration);
    void cancelKeyboardTimer();
    void watchRoute();
    [[nodiscard]] bool onTop() const;
    void refresh();
    void applyTheme();
    void styleAttempts();

    AppState& state_;
    std::shared_ptr<AppLockPort> lock_;
    VeradTextField* field_;
    QLabel* brandName_;
    QLabel* title_;
    QLabel* message_;
    QLabel* attempts_;
    PrimaryAction* button_;
    std::optional<TimerId> keyboardTimer_;
    // The layer of the navigator's entrance transition while it runs.
    QPointer<QWidget> routeAnimation_;
    bool busy_ = false;
    std::optional<QString> messageKey_;
    LifeGuard life_;
};

} // namespace kavo
