// The privacy gate: the content under the lock screen or the shield, and a check after every build.
#include "entry/app_privacy_gate.h"

#include "entry/app_privacy_checks.h"
#include "entry/app_privacy_shield.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_frames.h"

#include <QApplication>

namespace kavo {

AppPrivacyGate::AppPrivacyGate(AppState& state, Clock& clock, QWidget* content, QWidget* lockScreen, Ports ports,
                               QWidget* parent)
    : QWidget(parent), state_(state),
      checks_(std::make_unique<AppPrivacyChecks>(state, clock, std::move(ports.notifications), std::move(ports.lockApp))),
      content_(content), lockScreen_(lockScreen)
{
    setObjectName(QStringLiteral("app-shell"));
    content_->setParent(this);
    lockScreen_->setParent(this);
    lockScreen_->hide();
    state_.whenChanged(allStateSlices, this, [this] { refresh(); });
    // Qt gives the focus to a hidden widget that asks for it: hidden content gives it straight back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && content_->isHidden() && content_->isAncestorOf(now)) now->clearFocus();
    });
    refresh();
}

AppPrivacyGate::~AppPrivacyGate() = default;

void AppPrivacyGate::setShieldVisible(bool visible)
{
    if (visible == shieldVisible_) return;
    shieldVisible_ = visible;
    refresh();
}

bool AppPrivacyGate::appLocked() const
{
    const LockSlice& lock = state_.lock();
    return lock.appLockEnabled && !lock.unlocked;
}

bool AppPrivacyGate::handoffHidden() const
{
    // The app lock clears the unlocked flag, without locking, when the program leaves the front during a pick.
    const LockSlice& lock = state_.lock();
    return lock.mediaHandoffRunning && lock.appLockEnabled && !lock.unlocked;
}

bool AppPrivacyGate::contentHidden() const { return content_->isHidden(); }

void AppPrivacyGate::refresh()
{
    const bool locked = appLocked();
    const bool covered = shieldVisible_ || handoffHidden();
    const bool hidden = covered || locked;
    // Hidden: not painted, out of the focus chain, invisible to assistive technology, animations ended.
    if (hidden && !content_->isHidden()) {
        // Qt keeps the focus on a hidden widget when nothing else can take it: typing would reach it.
        QWidget* focus = QApplication::focusWidget();
        contentFocus_ = content_->isAncestorOf(focus) ? focus : nullptr;
        content_->hide();
        if (contentFocus_) contentFocus_->clearFocus();
    } else if (!hidden && content_->isHidden()) {
        content_->show();
        if (contentFocus_ && !lockScreen_->isVisible()) contentFocus_->setFocus(Qt::OtherFocusReason);
        contentFocus_ = nullptr;
    }

    const bool lockShown = locked && !covered;
    if (lockShown) {
        fill(lockScreen_);
        lockScreen_->raise();
    }
    if (lockScreen_->isHidden() == lockShown) lockScreen_->setVisible(lockShown);

    const LocalText t = state_.t();
    if (covered) {
        if (!shield_) {
            shield_ = new AppPrivacyShield(t.call(QStringLiteral("appName")), t.call(QStringLiteral("protected")), this);
            fill(shield_);
            shield_->show();
        }
        shield_->setTexts(t.call(QStringLiteral("appName")), t.call(QStringLiteral("protected")));
        shield_->raise();
    } else {
        delete shield_;
    }

    if (shieldVisible_) return;
    // Builds of one frame ask once, with the last build's values: the checks keep only the latest anyway.
    pendingRequest_ = PendingRequest{state_.lockGeneration().current(), locked};
    if (requestScheduled_) return;
    requestScheduled_ = true;
    const QPointer<AppPrivacyGate> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        self->requestScheduled_ = false;
        self->checks_->requestCheck(self->pendingRequest_.lockGeneration, self->pendingRequest_.locked);
    });
}

AppPrivacyShield* AppPrivacyGate::shield() const { return shield_; }

QWidget* AppPrivacyGate::visibleCover() const
{
    if (shield_) return shield_;
    return lockScreen_->isHidden() ? nullptr : lockScreen_;
}

QSize AppPrivacyGate::sizeHint() const { return content_->sizeHint(); }

QSize AppPrivacyGate::minimumSizeHint() const { return content_->minimumSizeHint(); }

void AppPrivacyGate::fill(QWidget* child) const { child->setGeometry(rect()); }

void AppPrivacyGate::resizeEvent(QResizeEvent*)
{
    fill(content_);
    fill(lockScreen_);
    if (shield_) fill(shield_);
}

} // namespace kavo
