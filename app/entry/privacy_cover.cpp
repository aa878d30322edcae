// The privacy cover over the content.
#include "entry/privacy_cover.h"

#include "session/app_state.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QStackedLayout>

namespace kavo {

namespace {

// A plain surface on the theme's canvas: what the shield shows in place of the content.
class CanvasCover final : public QWidget {
public:
    explicit CanvasCover(const QString& key)
    {
        setObjectName(key);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The canvas colour is looked up at each paint and not stored, so a repaint is enough to
        // follow a change of theme.
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

} // namespace

PrivacyCover::PrivacyCover(const AppState& state, QWidget* content, QWidget* lockScreen, QWidget* parent)
    : QWidget(parent), state_(state), stack_(new QStackedLayout(this)), content_(content),
      shield_(new CanvasCover(QStringLiteral("privacy-shield"))), lockScreen_(lockScreen)
{
    setObjectName(QStringLiteral("app-shell"));
    stack_->setStackingMode(QStackedLayout::StackOne);
    // The first widget added becomes the current one, so the content shows until refresh() picks
    // otherwise.
    stack_->addWidget(content_);
    stack_->addWidget(shield_);
    stack_->addWidget(lockScreen_);
}

void PrivacyCover::setShieldVisible(bool visible)
{
    // Only a changed value leads to a refresh here; a change of the lock has to call refresh()
    // itself.
    if (visible == shieldVisible_) return;
    shieldVisible_ = visible;
    refresh();
}

bool PrivacyCover::appLocked() const
{
    const LockSlice& lock = state_.lock();
    return lock.appLockEnabled && !lock.unlocked;
}

void PrivacyCover::refresh()
{
    QWidget* shown = content_;
    // The shield wins over the lock screen. While a media handoff runs, a locked app without the
    // shield keeps its content in view.
    if (shieldVisible_) shown = shield_;
    else if (appLocked() && !state_.lock().mediaHandoffRunning) shown = lockScreen_;
    if (stack_->currentWidget() != shown) stack_->setCurrentWidget(shown);
}

QWidget* PrivacyCover::visibleCover() const
{
    // Read from the stack and not from the state, so the answer is what the last refresh() put up.
    QWidget* current = stack_->currentWidget();
    return current == shield_ || current == lockScreen_ ? current : nullptr;
}

} // namespace kavo
