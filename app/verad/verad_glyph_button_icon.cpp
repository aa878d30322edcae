/*
 * Paints a glyph once into a transparent pixmap of size × pixelRatio device pixels a side and
 * wraps the result as an icon.
 */
#include "verad/verad_glyph_button_icon.h"

#include "verad/verad_glyph_icon.h"

#include <QPainter>
#include <QPixmap>

namespace kavo {

QIcon veradGlyphButtonIcon(VeradGlyph glyph, int size, QRgb color, double pixelRatio)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    // Set before the painter opens, so that painting uses logical units: size 16 at ratio 2 fills
    // 32 pixels.
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVeradGlyph(painter, glyph, QSizeF(size, size), color, pixelRatio);
    painter.end();
    return QIcon(pixmap);
}

} // namespace kavo
