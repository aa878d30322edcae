/*
 * Paints a round button: a filled circle, a tint while pressed, the icon in the middle and a focus
 * ring on top. Icons come from the shared glyph set where it has them and are otherwise drawn by
 * hand as fractions of the icon size. Changing the icon or the look schedules a repaint.
 */
#include "voice/voice_icon_button.h"

#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavo {
namespace {

std::optional<VeradGlyph> glyphOf(VoiceIcon icon)
{
    switch (icon) {
    case VoiceIcon::close: return VeradGlyph::close;
    case VoiceIcon::replay: return VeradGlyph::refresh;
    case VoiceIcon::mic: return VeradGlyph::mic;
    case VoiceIcon::play: return VeradGlyph::play;
    // No glyph sends the icon to paintShape, which knows pause, stop and send. A new icon needs a
    // case in one of the two, or the circle stays empty.
    default: return std::nullopt;
    }
}

// The shapes the glyph set lacks, drawn in a square of the icon's size.
void paintShape(QPainter& painter, VoiceIcon icon, double s, QColor color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (icon == VoiceIcon::pause) {
        // At size 20 each bar is 4 wide, spanning 4.8 to 8.8 and 11.2 to 15.2, which leaves equal
        // margins of 4.8.
        const double w = s * 0.2;
        painter.drawRoundedRect(QRectF(s * 0.24, s * 0.18, w, s * 0.64), w * 0.3, w * 0.3);
        painter.drawRoundedRect(QRectF(s * 0.56, s * 0.18, w, s * 0.64), w * 0.3, w * 0.3);
    } else if (icon == VoiceIcon::stop) {
        painter.drawRoundedRect(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), s * 0.08, s * 0.08);
    } else if (icon == VoiceIcon::send) {
        QPen pen(color, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // Without this the open arrow head would be filled as a triangle.
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(s / 2, s * 0.8), QPointF(s / 2, s * 0.2));
        QPainterPath head;
        head.moveTo(s * 0.24, s * 0.46);
        head.lineTo(s / 2, s * 0.2);
        head.lineTo(s * 0.76, s * 0.46);
        painter.drawPath(head);
    }
}

} // namespace

VoiceIconButton::VoiceIconButton(VoiceIcon icon, const QString& label, VoiceIconLook look, QWidget* parent)
    : VeradPaintedButton(parent), icon_(icon), look_(look)
{
    setIcon(icon, label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void VoiceIconButton::setIcon(VoiceIcon icon, const QString& label)
{
    icon_ = icon;
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void VoiceIconButton::setLook(VoiceIconLook look)
{
    look_ = look;
    // The diameter feeds sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

QSize VoiceIconButton::sizeHint() const
{
    // Rounded up so that a fractional circle is not cut: 35.5 gives 36.
    const int side = int(std::ceil(look_.diameter));
    return {side, side};
}

void VoiceIconButton::paintButton(QPainter& painter)
{
    // The circle shrinks to fit: a diameter of 40 in a 32 by 48 button becomes 32, starting 8 from
    // the top. The icon size does not shrink with it.
    const double d = std::min({look_.diameter, double(width()), double(height())});
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    QPainterPath shape;
    shape.addEllipse(circle);
    painter.save();
    if (!isEnabled() && look_.fadeFillWhenDisabled) painter.setOpacity(0.45);
    painter.fillPath(shape, QColor::fromRgba(look_.fill));
    if (isDown() && isEnabled())
        painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(look_.iconColor, 0.12)));
    painter.restore();
    const double g = look_.iconSize;
    painter.save();
    painter.translate(circle.center() - QPointF(g / 2, g / 2));
    // A disabled icon always fades, while the fill above fades only if the look asks for it.
    if (!isEnabled()) painter.setOpacity(0.45);
    if (const std::optional<VeradGlyph> glyph = glyphOf(icon_))
        paintVeradGlyph(painter, *glyph, QSizeF(g, g), look_.iconColor, veradPixelRatio(painter));
    else
        paintShape(painter, icon_, g, QColor::fromRgba(look_.iconColor));
    painter.restore();
    // Drawn after the restore, so the ring takes neither the icon's offset nor its fading.
    paintFocusRing(painter, shape);
}

} // namespace kavo
