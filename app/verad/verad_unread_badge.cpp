// The pill grows with its text from a 22 px circle; 7 px keep the digits off the rounded ends.
#include "verad/verad_unread_badge.h"

#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Measures and draws the count pill for the widget and for controls that paint it themselves. Both
// sizeFor and paint go through textFor and badgeFont, so the measured text is the text drawn. The
// widget keeps just the count and works out size and text afresh for each hint and paint.
constexpr double kPillSide = 22;
constexpr double kCountInset = 7;

} // namespace

VeradUnreadBadge::VeradUnreadBadge(int count, QWidget* parent) : QWidget(parent), count_(count)
{
    // Clicks on the pill reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void VeradUnreadBadge::setCount(int count)
{
    if (count == count_) return;
    count_ = count;
    // A new count can change the width, 9 to 10 for instance, so the layout is told as well as the
    // painting.
    updateGeometry();
    update();
}

QString VeradUnreadBadge::textFor(int count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

QString VeradUnreadBadge::text() const { return textFor(count_); }

namespace {

QFont badgeFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QSizeF VeradUnreadBadge::sizeFor(int count)
{
    const double textWidth = QFontMetricsF(badgeFont()).horizontalAdvance(textFor(count));
    // An advance of 8 px gives 8 + 14 = 22, still a circle; 20 px gives a pill 34 wide.
    return {std::max(kPillSide, textWidth + 2 * kCountInset), kPillSide};
}

void VeradUnreadBadge::paint(QPainter& painter, const QRectF& pill, int count, const VeradTokens& tokens)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tokens.accentFill));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(QColor::fromRgba(tokens.onAccent));
    painter.setFont(badgeFont());
    painter.drawText(pill, Qt::AlignCenter, textFor(count));
    painter.restore();
}

QSize VeradUnreadBadge::sizeHint() const
{
    // The width is rounded up so that a fractional advance never loses part of its inset.
    const QSizeF size = sizeFor(count_);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(size.height())};
}

void VeradUnreadBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF size = sizeFor(count_);
    // The pill takes the widget's full width but keeps its own height, centred: in a widget 30
    // high it starts at y = 4.
    paint(painter, QRectF(QPointF(0, (height() - size.height()) / 2), QSizeF(width(), size.height())), count_,
          VeradThemeScope::tokensOf(this));
}

} // namespace kavo
