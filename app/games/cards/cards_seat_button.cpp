// The seat panel's button that fits its column.
#include "games/cards/cards_seat_button.h"

#include "games/cards/cards_painters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kavo::cards {
namespace {

constexpr int kRoomyMargin = 14; // each side, when the column has room
constexpr int kTightMargin = 9;  // each side, while a smaller size can still fit
constexpr int kLeastMargin = 4;  // each side, at the smallest size, before the label breaks onto two lines

// Sizes in pixels and the weight of the design system's button labels, so the seat buttons read as the room's
// other controls do (a point size drew them a third larger at 96 dpi, and bold).
QFont labelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

DdzSeatButton::DdzSeatButton(QString text, std::function<void()> onPressed, QRgb fill, QRgb ink, QWidget* parent)
    : VeradPaintedButton(parent), fill_(fill), ink_(ink)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setEnabled(bool(onPressed));
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    setFont(labelFont(kLabelPixels));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DdzSeatButton::sizeHint() const
{
    return {QFontMetrics(labelFont(kLabelPixels)).horizontalAdvance(text()) + 2 * kRoomyMargin, kHeight};
}

QSize DdzSeatButton::minimumSizeHint() const { return {kHeight, kHeight}; }

int DdzSeatButton::pixelsFor(int width) const
{
    const bool fits = QFontMetrics(labelFont(kLabelPixels)).horizontalAdvance(text()) + 2 * kTightMargin <= width;
    return fits ? kLabelPixels : kSmallestPixels;
}

bool DdzSeatButton::fitsOneLine() const
{
    return QFontMetrics(font()).horizontalAdvance(text()) + 2 * kLeastMargin <= width();
}

int DdzSeatButton::leastOneLineWidth(const QString& text)
{
    return QFontMetrics(labelFont(kSmallestPixels)).horizontalAdvance(text) + 2 * kLeastMargin;
}

void DdzSeatButton::resizeEvent(QResizeEvent* event)
{
    VeradPaintedButton::resizeEvent(event);
    setFont(labelFont(pixelsFor(width())));
}

void DdzSeatButton::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
    const QPainterPath shape = ddzPaintStadium(painter, box, fill_, ink_, isEnabled());
    painter.setFont(font());
    // Narrower than the label's one line at the smallest size with the least margins: it wraps at its
    // spaces instead.
    const bool oneLine = fitsOneLine();
    const double margin = (oneLine ? kLeastMargin : kTightMargin) - 1;
    painter.drawText(box.adjusted(margin, 0, -margin, 0), Qt::AlignCenter | (oneLine ? 0 : Qt::TextWordWrap), text());
    paintFocusRing(painter, shape);
}

} // namespace kavo::cards
