// The delayed spinner's timer and its indeterminate arc.
#include "verad/delayed_spinner.h"

#include "verad/verad_animation.h"
#include "verad/verad_theme_scope.h"

#include <QEasingCurve>
#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

constexpr std::chrono::milliseconds kTurn{1333};

} // namespace

DelayedSpinner::DelayedSpinner(Clock& clock, QWidget* parent)
    : QWidget(parent), timer_(clock), turn_(new VeradAnimation(this))
{
    setObjectName(QStringLiteral("loading-spinner-slot"));
    setFixedSize(int(kSide), int(kSide));
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.start(kDelay, [this] {
        visible_ = true;
        spin();
        update();
    });
    turn_->setOnFinished([this] { spin(); });
}

QSize DelayedSpinner::sizeHint() const { return {int(kSide), int(kSide)}; }

void DelayedSpinner::showEvent(QShowEvent*) { spin(); }

void DelayedSpinner::spin()
{
    // The turn stops with the widget hidden (the animation finishes then) and starts again on showing.
    if (!visible_ || !isVisible() || turn_->isRunning())
        return;
    turn_->jumpTo(0);
    turn_->animateTo(1, kTurn, QEasingCurve(QEasingCurve::Linear));
}

void DelayedSpinner::paintEvent(QPaintEvent*)
{
    if (!visible_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = turn_->value();
    const double inset = kStrokeWidth / 2 + 1;
    const QRectF ring(inset, inset, kSide - 2 * inset, kSide - 2 * inset);
    // The arc breathes between a short and a long sweep while the whole turns.
    const double sweep = 40 + 230 * (0.5 - 0.5 * std::cos(2 * M_PI * t));
    const double start = 90 - 360 * t * 1.5;
    painter.setPen(QPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).accent), kStrokeWidth, Qt::SolidLine,
                        Qt::RoundCap));
    painter.drawArc(ring, int(start * 16), int(-sweep * 16));
}

} // namespace kavo
