// The contact forms' progress ring.
#include "contacts/contact_progress.h"

#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QTimerEvent>

namespace kavo {

// Draws a three-quarter ring and turns it with a timer that runs between the show and hide events,
// so a hidden ring causes no wake-ups. Each tick advances the angle and asks for a repaint.
ContactProgress::ContactProgress(int side, double stroke, QWidget* parent, std::optional<QRgb> color)
    : QWidget(parent), stroke_(stroke), color_(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ContactProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A timer id of 0 means none is running; the test avoids starting a second one and losing the
    // first id.
    if (!timer_) timer_ = startTimer(40);
}

void ContactProgress::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timer_) killTimer(timer_);
    timer_ = 0;
}

void ContactProgress::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_) return QWidget::timerEvent(event);
    // 24 degrees every 40 ms make a full turn in 15 ticks, or 0.6 seconds.
    angle_ = (angle_ + 24) % 360;
    update();
}

void ContactProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb color = color_.value_or(VeradThemeScope::of(this).tokens.accent);
    painter.setPen(QPen(QColor::fromRgba(color), stroke_, Qt::SolidLine, Qt::RoundCap));
    const double inset = stroke_ / 2 + 1;
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated angle turns the
    // ring clockwise.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

} // namespace kavo
