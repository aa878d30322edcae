// The animated notice fill.
#include "home/notice_fill.h"

#include "verad/verad_animation.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_color.h"

#include <QEasingCurve>
#include <QWidget>

namespace kavo {

NoticeErrorColors noticeErrorColors(const VeradAppTheme& theme)
{
    if (theme.scheme.errorContainer != 0) return {theme.scheme.errorContainer, theme.scheme.onErrorContainer};
    return {theme.scheme.error, theme.scheme.onError};
}

NoticeFill::NoticeFill(QWidget* widget) : widget_(widget), step_(new VeradAnimation(widget, 1)) {}

void NoticeFill::setTarget(QRgb color)
{
    // Asking again for the current target leaves a running animation alone. `set_` stops the first
    // call being skipped when its colour equals the initial 0.
    if (set_ && color == to_) return;
    if (!set_ || !widget_->isVisible()) {
        set_ = true;
        from_ = to_ = color;
        step_->jumpTo(1);
        return;
    }
    // Read while `step_` and `to_` still hold the old blend, so a change halfway through starts
    // from the colour on screen, not from an end colour.
    from_ = this->color();
    to_ = color;
    step_->jumpTo(0);
    step_->animateTo(1, kDuration, QEasingCurve::Linear);
}

QRgb NoticeFill::color() const
{
    return veradLerp(from_, to_, step_->value());
}

} // namespace kavo
