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

constexpr double kSide = 22;
constexpr double kPadding = 7;

} // namespace

VeradUnreadBadge::VeradUnreadBadge(int count, QWidget* parent) : QWidget(parent), count_(count)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void VeradUnreadBadge::setCount(int count)
{
    if (count == count_) return;
    count_ = count;
    updateGeometry();
    update();
}

QString VeradUnreadBadge::textFor(int count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

QString VeradUnreadBadge::text() const { return textFor(count_); }

QFont VeradUnreadBadge::badgeFont() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize VeradUnreadBadge::sizeHint() const
{
    const double textWidth = QFontMetricsF(badgeFont()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(std::max(kSide, textWidth + 2 * kPadding))), static_cast<int>(kSide)};
}

void VeradUnreadBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF pill(0, (height() - kSide) / 2, width(), kSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tokens.accentFill));
    painter.drawRoundedRect(pill, kSide / 2, kSide / 2);
    painter.setPen(QColor::fromRgba(tokens.onAccent));
    painter.setFont(badgeFont());
    painter.drawText(pill, Qt::AlignCenter, text());
}

} // namespace kavo
