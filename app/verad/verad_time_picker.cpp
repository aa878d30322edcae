// Keys, painting and speaking of the clock fields.
#include "verad/verad_time_picker.h"

#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Two number fields make up a clock, each drawing itself and turning keys, clicks and wheel
// notches into setValue, the one place where a field's value changes after construction. A real
// change repaints the field, informs assistive tools and emits valueChanged, which the picker
// passes on as timeChanged with the combined time. Focus moves through the leave signal: the
// picker answers forward from the hours and backward from the minutes, and ignores the two outer
// directions. A first typed digit waits in typed_ for a second, until a focus change or a key
// other than a digit drops it.
constexpr double kClockRadius = 16;
constexpr double kDigits = 34;
constexpr double kClockChevron = 14;

// Presents the field as a spin box whose value is the two-digit text on screen. Other texts, such
// as the name, come from the base class.
class ClockFieldAccessible final : public QAccessibleWidget {
public:
    explicit ClockFieldAccessible(VeradClockField* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return field()->text();
        return QAccessibleWidget::text(t);
    }
    // Childless in both answers: a count of 0 and a null child have to agree.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

private:
    VeradClockField* field() const { return static_cast<VeradClockField*>(widget()); }
};

// Qt asks factories by class name, and null means the object is not ours. The string must match
// the class's full name with its namespace, because the static_cast below relies on that match.
QAccessibleInterface* clockAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("kavo::VeradClockField") && object != nullptr && object->isWidgetType())
        return new ClockFieldAccessible(static_cast<VeradClockField*>(object));
    return nullptr;
}

void installClockFactory()
{
    // The static initialiser runs once, with the first field built, so later fields do not install
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(clockAccessible);
        return true;
    }();
    (void)installed;
}

// The sign of h turns the chevron over. For up, h is about -2.69, which puts the tip above the
// centre and both ends below it; the whole is about 10.8 wide and 5.4 high.
void paintChevron(QPainter& painter, QPointF centre, bool up, QRgb color)
{
    const double w = kClockChevron / 2.6;
    const double h = (up ? -1 : 1) * kClockChevron / 5.2;
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-w, -h));
    chevron.lineTo(centre + QPointF(0, h));
    chevron.lineTo(centre + QPointF(w, -h));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(color), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    painter.restore();
}

} // namespace

// maximum_ is declared before value_ and so is set first, which the clamp of value_ needs. A
// negative maximum becomes 0, since std::clamp requires an upper bound no lower than the lower
// one.
VeradClockField::VeradClockField(int maximum, int value, const QString& name, QWidget* parent)
    : QWidget(parent), maximum_(std::max(0, maximum)), value_(std::clamp(value, 0, maximum_))
{
    installClockFactory();
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

// Pads to two digits, so 7 reads "07", both on screen and for assistive tools.
QString VeradClockField::text() const { return QStringLiteral("%1").arg(value_, 2, 10, QLatin1Char('0')); }

void VeradClockField::setValue(int value)
{
    value = std::clamp(value, 0, maximum_);
    // Setting the present value again is silent: no repaint, no event and no signal.
    if (value == value_) return;
    // Stored before the event and the signal, so that listeners who read the field back get the
    // new value.
    value_ = value;
    update();
    QAccessibleValueChangeEvent changed(this, text());
    QAccessible::updateAccessibility(&changed);
    emit valueChanged(value);
}

void VeradClockField::step(int by)
{
    const int span = maximum_ + 1;
    // The second modulo mends the negative remainder of C++. For hours, 0 - 1 gives -1, then 23;
    // for minutes, 55 + 10 gives 65, then 5.
    setValue(((value_ + by) % span + span) % span);
}

void VeradClockField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        veradNoteKeyboardUse(this);
        const int digit = key - Qt::Key_0;
        // For hours, 1 then 5 makes 15 and moves on. After 2, a 7 would make 27, which is over 23,
        // so the 7 starts afresh below and stands alone.
        if (typed_ >= 0 && typed_ * 10 + digit <= maximum_) {
            setValue(typed_ * 10 + digit);
            // Cleared by hand because focus may stay here: the picker does nothing on a forward
            // leave from the minutes, and the next digit must then begin a new number.
            typed_ = -1;
            emit leave(true);
        } else {
            setValue(digit);
            // A digit that cannot start two (a 3 for hours) is the whole value.
            typed_ = digit * 10 <= maximum_ ? digit : -1;
            if (typed_ < 0) emit leave(true);
        }
        return;
    }
    // Any other key ends the typing, so 1, Up, 5 sets 5 and not 15.
    typed_ = -1;
    switch (key) {
    case Qt::Key_Up: step(1); break;
    case Qt::Key_Down: step(-1); break;
    case Qt::Key_PageUp: step(10); break;
    case Qt::Key_PageDown: step(-10); break;
    case Qt::Key_Home: setValue(0); break;
    case Qt::Key_End: setValue(maximum_); break;
    // Forward follows the reading direction: Left goes back in a left-to-right layout and forward
    // in a right-to-left one.
    case Qt::Key_Left: emit leave(rtl); break;
    case Qt::Key_Right: emit leave(!rtl); break;
    // Unused keys go to the base class, which lets the parent have them, and the return skips the
    // note of keyboard use.
    default: QWidget::keyPressEvent(event); return;
    }
    veradNoteKeyboardUse(this);
}

void VeradClockField::mousePressEvent(QMouseEvent* event)
{
    // Each press takes focus, but only the top and bottom quarters step. At a height of 80 that is
    // above 20 and below 60; the middle half leaves the value alone.
    setFocus(Qt::MouseFocusReason);
    const double y = event->position().y();
    if (y < height() / 4.0) step(1);
    else if (y > height() * 3 / 4.0) step(-1);
}

void VeradClockField::wheelEvent(QWheelEvent* event)
{
    // A standard wheel notch is 120, so a delta of 240 steps by two.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) step(notches);
    // Accepted even without a step, so that a scrolling parent does not move under the pointer.
    event->accept();
}

void VeradClockField::focusInEvent(QFocusEvent* event)
{
    // The window is marked by a real Tab or shortcut, not by a focus handed on from a control that went.
    typed_ = -1;
    update();
    QWidget::focusInEvent(event);
}

void VeradClockField::focusOutEvent(QFocusEvent* event)
{
    // A half-typed number must not join a digit typed after the focus returns.
    typed_ = -1;
    update();
    QWidget::focusOutEvent(event);
}

void VeradClockField::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const VeradTokens& tokens = theme.tokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const bool focused = hasFocus();
    // The inset keeps space within the widget for the focus ring, which is drawn outside this box.
    const QRectF box = QRectF(rect()).adjusted(kVeradFocusRingRoom, kVeradFocusRingRoom, -kVeradFocusRingRoom, -kVeradFocusRingRoom);
    QPainterPath shape;
    shape.addRoundedRect(box, kClockRadius, kClockRadius);
    painter.fillPath(shape, QColor::fromRgba(focused ? tokens.accentSoftOpaque() : theme.looks.fieldFill));
    if (!focused) {
        // On a dialog of the field's own colour (dark) the line keeps the field in view.
        QPainterPath line;
        // Half a unit in, the 1-wide line lies wholly inside the box, and the radius shrinks by
        // the same half to keep the corners parallel.
        line.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kClockRadius - 0.5, kClockRadius - 0.5);
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        painter.drawPath(line);
    }
    QFont font = veradContextFont(this, theme.textTheme[VeradTextRole::headlineMedium]);
    font.setPixelSize(int(kDigits));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(focused ? tokens.accent : tokens.ink));
    painter.drawText(box, Qt::AlignCenter, text());
    const QRgb chevron = focused ? tokens.accent : tokens.inkMuted;
    paintChevron(painter, QPointF(width() / 2.0, box.top() + 9), true, chevron);
    paintChevron(painter, QPointF(width() / 2.0, box.bottom() - 9), false, chevron);
    // Undoes the fading of a disabled field, so the ring is drawn at full strength.
    painter.setOpacity(1);
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        // Box and radius grow by the same amount, which keeps the ring's corners concentric with
        // the field's.
        const double out = kVeradFocusRingGap + kVeradFocusRingWidth / 2;
        ring.addRoundedRect(box.adjusted(-out, -out, out, out), kClockRadius + out, kClockRadius + out);
        veradPaintFocusRing(painter, ring, tokens);
    }
}

// An invalid time starts the clock at 00:00.
VeradTimePicker::VeradTimePicker(QTime time, Labels labels, QWidget* parent)
    : QWidget(parent), hour_(new VeradClockField(23, time.isValid() ? time.hour() : 0, labels.hour, this)),
      minute_(new VeradClockField(59, time.isValid() ? time.minute() : 0, labels.minute, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::LeftToRight); // a clock reads hours first in every language
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20); // room for the colon
    row->addStretch(1);
    row->addWidget(hour_);
    row->addWidget(minute_);
    row->addStretch(1);
    // Giving focus to the picker puts it on the hours.
    setFocusProxy(hour_);
    for (VeradClockField* field : {hour_, minute_})
        connect(field, &VeradClockField::valueChanged, this, [this] { emit timeChanged(this->time()); });
    connect(hour_, &VeradClockField::leave, this, [this](bool forward) {
        if (forward) minute_->setFocus(Qt::OtherFocusReason);
    });
    connect(minute_, &VeradClockField::leave, this, [this](bool forward) {
        if (!forward) hour_->setFocus(Qt::OtherFocusReason);
    });
    veradWatchScopes(this);
}

void VeradTimePicker::setTime(QTime time)
{
    // An invalid time leaves the clock as it is.
    if (!time.isValid()) return;
    // Each field reports its own change, so going from 10:20 to 11:45 emits timeChanged with 11:20
    // and then with 11:45.
    hour_->setValue(time.hour());
    minute_->setValue(time.minute());
}

// Both fields clamp their values, to 23 and 59, so the result is a valid time.
QTime VeradTimePicker::time() const { return QTime(hour_->value(), minute_->value()); }

void VeradTimePicker::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = veradContextFont(this, theme.textTheme[VeradTextRole::headlineMedium]);
    font.setPixelSize(int(kDigits));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(theme.tokens.inkSecondary));
    // The colon is centred in the layout's gap between the fields, at the height of their digits.
    const QRectF gap(hour_->geometry().right(), hour_->y(), minute_->x() - hour_->geometry().right(), hour_->height());
    painter.drawText(gap, Qt::AlignCenter, QStringLiteral(":"));
}

} // namespace kavo
