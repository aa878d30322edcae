// The lock cover's navigator and its fresh screens.
#include "entry/app_lock_cover.h"

#include "base/async.h"
#include "entry/app_lock_screen.h"
#include "session/app_state.h"
#include "verad/verad_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

AppLockCover::AppLockCover(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent)
    : QWidget(parent), state_(state), lock_(std::move(lock))
{
    // Under the key the root's cover has always had.
    setObjectName(QStringLiteral("app-lock-screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    state_.whenChanged(StateSlice::lock, this, [this] { refresh(); });
    QPointer<AppLockCover> self(this);
    state_.addLifecycleListener([self](AppLifecycleState lifecycle) {
        if (self && self->screen_) self->screen_->lifecycleChanged(lifecycle);
    });
    refresh();
}

AppLockScreen* AppLockCover::screen() const { return screen_; }

void AppLockCover::refresh()
{
    const LockSlice& lock = state_.lock();
    const bool locked = lock.known && lock.appLockEnabled && !lock.unlocked;
    const std::uint64_t generation = state_.lockGeneration().current();
    if (locked && screen_ && screenLock_ == generation) return;
    if (!locked && !navigator_) return;
    // A new lock gets a new screen with an empty field; an unlock keeps nothing of the last one.
    delete navigator_;
    navigator_ = nullptr;
    if (!locked) return;
    navigator_ = new VeradNavigator(this);
    navigator_->setObjectName(QStringLiteral("app-lock-navigator"));
    layout()->addWidget(navigator_);
    screen_ = new AppLockScreen(state_, lock_);
    screenLock_ = generation;
    fireAndForget(navigator_->pushPage(screen_, QStringLiteral("/lock")), "the lock screen route");
}

} // namespace kavo
