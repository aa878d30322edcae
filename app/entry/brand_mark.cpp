// The brand mark, painted: the icon's accent square with the chat glyph in white.
#include "entry/brand_mark.h"

#include "verad/verad_glyph_icon.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

namespace {

// The room around the square that the shadow needs below and beside it.
QMarginsF shadowRoom(bool shadow)
{
    if (!shadow) return {};
    // The order is left, top, right, bottom: 24, 12, 24 and 14 + 24 = 38. A mark of 64 with a
    // shadow therefore asks for 112 by 114.
    return {BrandMark::kShadowBlur, BrandMark::kShadowBlur / 2, BrandMark::kShadowBlur,
            BrandMark::kShadowOffset + BrandMark::kShadowBlur};
}

} // namespace

BrandMark::BrandMark(double size, bool shadow, QWidget* parent) : QWidget(parent), size_(size), shadow_(shadow)
{
    setObjectName(QStringLiteral("brand-mark"));
    setAccessibleName(QStringLiteral("Kavos"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

QSize BrandMark::sizeHint() const
{
    const QMarginsF room = shadowRoom(shadow_);
    return QSizeF(size_ + room.left() + room.right(), size_ + room.top() + room.bottom()).toSize();
}

void BrandMark::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMarginsF room = shadowRoom(shadow_);
    // Space beyond the size hint is split evenly, so the mark and its shadow room stay centred
    // together in a larger widget.
    const QRectF box(room.left() + (width() - sizeHint().width()) / 2.0,
                     room.top() + (height() - sizeHint().height()) / 2.0, size_, size_);
    // Painted before the mark, so the square covers the part of the shadow that lies under it.
    if (shadow_)
        veradPaintBoxShadows(painter, box, kRadius, {VeradShadow{0x38101828, 0, kShadowOffset, kShadowBlur, 0}});

    paintBrandMark(painter, box, tokens.accent, kRadius, devicePixelRatioF());
}

void paintBrandMark(QPainter& painter, const QRectF& box, QRgb accent, double radius, double pixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(box, radius, radius);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    const QColor base = QColor::fromRgba(accent);
    // lighter(125) multiplies the colour's brightness by 1.25 and darker(115) divides it by 1.15,
    // so one accent gives both ends of the diagonal.
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base.darker(115));
    painter.fillPath(square, fill);

    // In a box 100 wide the glyph is 56 wide and starts 22 from the left edge.
    const double glyph = box.width() * 0.56;
    painter.save();
    painter.translate(box.center() - QPointF(glyph / 2, glyph / 2));
    paintVeradGlyph(painter, VeradGlyph::chat, QSizeF(glyph, glyph), 0xFFFFFFFF, pixelRatio);
    // Undoes the shift to the glyph's corner; the border below is given in the coordinates of the
    // box.
    painter.restore();

    // The thin white border at 72 % opacity.
    painter.setPen(QPen(QColor(255, 255, 255, int(0.72 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide reaches half a unit to each side of its path, so the inset of 0.5 keeps the
    // whole border inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

} // namespace kavo
