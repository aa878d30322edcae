// The loading bar's track and its sliding run.
#include "settings/settings_loading_bar.h"

#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_theme_scope.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace kavo {
namespace {

constexpr std::chrono::milliseconds kPass{1400};

} // namespace

SettingsLoadingBar::SettingsLoadingBar(QWidget* parent) : QWidget(parent), sweep_(new VeradAnimation(this))
{
    setObjectName(QStringLiteral("settings-loading-bar"));
    setFixedHeight(int(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    sweep_->setOnFinished([this] { run(); });
}

QSize SettingsLoadingBar::sizeHint() const { return {200, int(kHeight)}; }

void SettingsLoadingBar::showEvent(QShowEvent*) { run(); }

void SettingsLoadingBar::run()
{
    // The pass stops with the widget hidden (the animation finishes then) and starts again on showing.
    if (!isVisible() || sweep_->isRunning()) return;
    sweep_->jumpTo(0);
    sweep_->animateTo(1, kPass, QEasingCurve(QEasingCurve::InOutCubic));
}

void SettingsLoadingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    painter.setBrush(QColor::fromRgba(veradWithAlpha(tokens.accent, 0.18)));
    painter.drawRoundedRect(track, radius, radius);
    // A run of a third of the track enters at the start and leaves at the end; it is clipped to the track.
    const double runWidth = track.width() / 3;
    const double left = -runWidth + sweep_->value() * (track.width() + runWidth);
    const QRectF shown(std::max(track.left(), left), track.top(),
                       std::min(track.right(), left + runWidth) - std::max(track.left(), left), track.height());
    if (shown.width() <= 0) return;
    painter.setBrush(QColor::fromRgba(tokens.accent));
    painter.drawRoundedRect(shown, radius, radius);
}

} // namespace kavo
