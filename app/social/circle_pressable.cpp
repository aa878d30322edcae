/*
 * Turns mouse, keyboard and context-menu input into the two callbacks. A press notes the time and
 * the release decides by it between tap() and longPress(), so a long press takes effect on letting
 * go, not while held.
 */
#include "social/circle_pressable.h"
#include "verad/verad_focus_ring.h"

#include "base/clock.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

CirclePressable::CirclePressable(Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void CirclePressable::tap()
{
    if (onTap) onTap();
}

void CirclePressable::longPress()
{
    // The fallback needs onLongPress to be unset; a row that should ignore long presses has to set
    // an empty function.
    if (onLongPress) onLongPress();
    else tap();
}

void CirclePressable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    // Monotonic, so a change of the system time during the press cannot distort its length.
    pressedAt_ = clock_.monotonicMicros();
}

void CirclePressable::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // Letting go outside the row cancels the press.
    if (!rect().contains(event->position().toPoint())) return;
    const auto held = std::chrono::microseconds(clock_.monotonicMicros() - pressedAt_);
    // The limit itself counts as long: 499 ms is a tap, 500 ms a long press.
    if (held >= longPressAfter) longPress();
    else tap();
}

void CirclePressable::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted so that the event does not travel on to the parent.
    event->accept();
    longPress();
}

void CirclePressable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CirclePressable::paintEvent(QPaintEvent*)
{
    if (!underMouse() && !veradShowsFocusRing(this)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    if (underMouse()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 1.5));
        painter.drawPath(shape);
    }
}

void CirclePressable::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // paintEvent() draws the hover fill from underMouse(), so entering and leaving both need a
    // repaint.
    update();
}

void CirclePressable::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    update();
}

} // namespace kavo
