// Layout, painting and keys of the month calendar.
#include "verad/verad_date_picker.h"

#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

constexpr double kGridMargin = 8;
constexpr double kButton = 40;

// A quiet round button with the chevron towards the earlier or the later month.
class MonthButton final : public VeradPaintedButton {
public:
    MonthButton(bool later, const QString& label, QWidget* parent) : VeradPaintedButton(parent), later_(later)
    {
        setAccessibleName(label);
        setToolTip(label);
        setFixedSize(int(kButton), int(kButton));
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (!isEnabled()) painter.setOpacity(0.35);
        QPainterPath circle;
        // The hover disc stays inside the room kept for the focus ring.
        circle.addEllipse(QRectF(rect()).adjusted(kVeradFocusRingRoom, kVeradFocusRingRoom, -kVeradFocusRingRoom, -kVeradFocusRingRoom));
        if (isEnabled() && (underMouse() || isDown())) painter.fillPath(circle, QColor::fromRgba(tokens.fillSubtle));
        painter.save();
        // The origin goes to the button's centre, the turn happens there, and the step back by
        // half of the 20 px glyph comes last; in another order the glyph would swing away from the
        // centre.
        painter.translate(width() / 2.0, height() / 2.0);
        if (!later_) painter.rotate(180);
        painter.translate(-10, -10);
        paintVeradGlyph(painter, VeradGlyph::chevron, QSizeF(20, 20), tokens.ink,
                        painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
        painter.restore();
        painter.setOpacity(1);
        paintFocusRing(painter, veradFocusStadium(QRectF(rect())));
    }

private:
    bool later_;
};

// Months are compared and stored as their first day, which makes plain date comparison enough.
QDate firstOfMonth(QDate date) { return QDate(date.year(), date.month(), 1); }

} // namespace

// A last date before the first is raised to it, because std::clamp needs an ordered range. From
// here on selected_ lies within first_..last_ and month_ is the first day of its month.
VeradDatePicker::VeradDatePicker(QDate selected, QDate first, QDate last, Labels labels, QWidget* parent)
    : QWidget(parent), first_(first), last_(std::max(first, last)),
      previous_(new MonthButton(false, labels.previousMonth, this)), next_(new MonthButton(true, labels.nextMonth, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // An invalid selection falls back to the first allowed date.
    selected_ = clamp(selected.isValid() ? selected : first);
    month_ = firstOfMonth(selected_);
    connect(previous_, &QAbstractButton::clicked, this, [this] { stepMonth(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { stepMonth(1); });
    // Tab goes from the calendar to the earlier-month button, then to the later one.
    setTabOrder(this, previous_);
    setTabOrder(previous_, next_);
    veradWatchScopes(this);
    // The starting date sets up the buttons and the spoken text without emitting
    // selectedDateChanged.
    refreshButtons();
    announce();
}

QDate VeradDatePicker::clamp(QDate date) const { return std::clamp(date, first_, last_); }

// Keys, clicks and the month buttons all change the date through here, which keeps the selection
// in range and the shown month with it. An invalid date is ignored.
void VeradDatePicker::setSelectedDate(QDate date)
{
    if (!date.isValid()) return;
    date = clamp(date);
    const bool moved = date != selected_;
    selected_ = date;
    month_ = firstOfMonth(date);
    refreshButtons();
    update();
    // Listeners hear of real moves only, such as not of a key pressed at the end of the range, and
    // find the month and buttons already up to date.
    if (!moved) return;
    announce();
    emit selectedDateChanged(date);
}

// Moves the selection along with the month. The day is cut to the target's length, so 31 January
// goes to 28 or 29 February, and stepping back then lands on that day in January, as the 31 is not
// remembered. A date past the range ends at its limit.
void VeradDatePicker::stepMonth(int months)
{
    const QDate target = month_.addMonths(months);
    const int day = std::min(selected_.day(), target.daysInMonth());
    setSelectedDate(QDate(target.year(), target.month(), day));
}

void VeradDatePicker::refreshButtons()
{
    // Month starts are compared, so a neighbouring month that is only partly in range can still be
    // reached.
    previous_->setEnabled(month_ > firstOfMonth(first_));
    next_->setEnabled(month_ < firstOfMonth(last_));
}

// The selected date is the widget's accessible description; the change is reported only while the
// calendar has the focus.
void VeradDatePicker::announce()
{
    const QString spoken = locale().toString(selected_, QLocale::LongFormat);
    setAccessibleDescription(spoken);
    if (hasFocus()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

// Centred, but never closer to the left edge than the margin. Six rows are kept for every month,
// as 31 days after 6 blanks need 37 cells, so the height does not jump between months.
QRectF VeradDatePicker::grid() const
{
    const double width = 7 * kCell;
    return {std::max(kGridMargin, (this->width() - width) / 2), kHeader + kWeekdays, width, 6 * kCell};
}

int VeradDatePicker::leadingBlanks() const
{
    const int first = int(locale().firstDayOfWeek());
    // Qt numbers Monday 1 to Sunday 7; adding 7 keeps the remainder from going negative. A month
    // starting on Monday in a week starting on Sunday has (1 - 7 + 7) % 7 = 1 blank.
    return (month_.dayOfWeek() - first + 7) % 7;
}

// Cells count from 0, row by row, blanks included: with 2 blanks the 15th is cell 16, in column 2
// of row 2. A date outside the shown month gets an empty rectangle.
QRectF VeradDatePicker::dayRect(QDate date) const
{
    if (!date.isValid() || firstOfMonth(date) != month_) return {};
    const int index = leadingBlanks() + date.day() - 1;
    const QRectF g = grid();
    return {g.left() + (index % 7) * kCell, g.top() + (index / 7) * kCell, kCell, kCell};
}

// The reverse of dayRect: cell 16 with 2 blanks is day 15. Blank cells before and after the month
// give an invalid date, which callers must check for.
QDate VeradDatePicker::dateAt(QPointF point) const
{
    const QRectF g = grid();
    if (!g.contains(point)) return {};
    const int index = int((point.y() - g.top()) / kCell) * 7 + int((point.x() - g.left()) / kCell);
    const int day = index - leadingBlanks() + 1;
    if (day < 1 || day > month_.daysInMonth()) return {};
    return QDate(month_.year(), month_.month(), day);
}

QSize VeradDatePicker::sizeHint() const
{
    return {int(7 * kCell + 2 * kGridMargin), int(kHeader + kWeekdays + 6 * kCell + kGridMargin)};
}

// The buttons follow the grid's right edge, which shifts as the grid is centred; the heading in
// paintEvent takes its width from where they end up.
void VeradDatePicker::resizeEvent(QResizeEvent*)
{
    const QRectF g = grid();
    const int top = int((kHeader - kButton) / 2);
    next_->move(int(g.right() - kButton), top);
    previous_->move(int(g.right() - 2 * kButton - 4), top);
}

void VeradDatePicker::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const VeradTokens& tokens = theme.tokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF g = grid();

    const QFont title = veradContextFont(this, theme.textTheme[VeradTextRole::titleMedium]);
    painter.setFont(title);
    painter.setPen(QColor::fromRgba(tokens.ink));
    const QString heading = locale().standaloneMonthName(month_.month()) + QLatin1Char(' ') + QString::number(month_.year());
    // Starts 8 px into the grid and ends 4 px before the earlier-month button; a longer heading is
    // elided.
    const QRectF titleBox(g.left() + 8, 0, previous_->x() - g.left() - 12, kHeader);
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeading, QFontMetricsF(title).elidedText(heading, Qt::ElideRight, titleBox.width()));

    const QFont small = veradContextFont(this, theme.textTheme[VeradTextRole::labelSmall]);
    painter.setFont(small);
    painter.setPen(QColor::fromRgba(tokens.inkSecondary));
    const int firstDay = int(locale().firstDayOfWeek());
    for (int column = 0; column < 7; ++column) {
        // Turns the column into Qt's 1 to 7: with Sunday (7) first, column 0 gives 7 and column 1
        // wraps to 1.
        const int day = (firstDay - 1 + column) % 7 + 1;
        painter.drawText(QRectF(g.left() + column * kCell, kHeader, kCell, kWeekdays), Qt::AlignCenter,
                         locale().standaloneDayName(day, QLocale::NarrowFormat));
    }

    const QFont dayFont = veradContextFont(this, theme.textTheme[VeradTextRole::bodyMedium]);
    for (int day = 1; day <= month_.daysInMonth(); ++day) {
        const QDate date(month_.year(), month_.month(), day);
        const QRectF cell = dayRect(date);
        const QRectF disc = cell.adjusted(3, 3, -3, -3);
        const bool chosen = date == selected_;
        // Days out of range are still drawn, muted and at half opacity, and mousePressEvent does
        // not select them.
        const bool allowed = date >= first_ && date <= last_;
        QRgb ink = allowed ? tokens.ink : tokens.inkMuted;
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(tokens.accentFill));
            painter.drawEllipse(disc);
            ink = tokens.onAccent;
        }
        // A copy for each day, so the selected day's weight does not carry over to the next.
        QFont font = dayFont;
        if (chosen) font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setOpacity(allowed ? 1 : 0.5);
        painter.setPen(QColor::fromRgba(ink));
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
        painter.setOpacity(1);
        // The focus shows around the selected day, not around the whole calendar; the ring lies 2
        // px outside the disc.
        if (chosen && veradShowsFocusRing(this)) {
            QPainterPath ring;
            ring.addEllipse(cell.adjusted(1, 1, -1, -1));
            veradPaintFocusRing(painter, ring, tokens);
        }
    }
}

// The targets may leave the allowed range, since setSelectedDate brings them back: a week up from
// two days after first_ ends on first_. Left and Right swap in right-to-left layouts, where the
// parent class still receives keys not handled here.
void VeradDatePicker::keyPressEvent(QKeyEvent* event)
{
    QDate target;
    switch (event->key()) {
    case Qt::Key_Left: target = selected_.addDays(layoutDirection() == Qt::RightToLeft ? 1 : -1); break;
    case Qt::Key_Right: target = selected_.addDays(layoutDirection() == Qt::RightToLeft ? -1 : 1); break;
    case Qt::Key_Up: target = selected_.addDays(-7); break;
    case Qt::Key_Down: target = selected_.addDays(7); break;
    case Qt::Key_PageUp: target = selected_.addMonths(-1); break;
    case Qt::Key_PageDown: target = selected_.addMonths(1); break;
    case Qt::Key_Home: target = QDate(selected_.year(), selected_.month(), 1); break;
    case Qt::Key_End: target = QDate(selected_.year(), selected_.month(), selected_.daysInMonth()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated(selected_);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Reached only by keys that move the selection; activation and foreign keys have returned
    // above.
    veradNoteKeyboardUse(this);
    setSelectedDate(target);
}

// A press on a blank or disallowed cell keeps the selection but still takes the focus.
void VeradDatePicker::mousePressEvent(QMouseEvent* event)
{
    const QDate date = dateAt(event->position());
    if (date.isValid() && date >= first_ && date <= last_) setSelectedDate(date);
    setFocus(Qt::MouseFocusReason);
}

void VeradDatePicker::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QDate date = dateAt(event->position());
    // The first press of the double click has already selected an allowed day, so this holds for
    // it; a disallowed day is never the selected one.
    if (date.isValid() && date == selected_) emit activated(date);
}

void VeradDatePicker::focusInEvent(QFocusEvent* event)
{
    // The window is marked by a real Tab or shortcut, not by a focus handed on from a control that went.
    update();
    QWidget::focusInEvent(event);
}

void VeradDatePicker::focusOutEvent(QFocusEvent* event)
{
    // The ring around the selected day depends on the focus, so losing it needs a repaint.
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kavo
