// Drawing one line glyph through the raster cache, and the widget that shows one.
#include "verad/verad_glyph_icon.h"

#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_gem.h"
#include "verad/verad_paint_caches.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// Works in grid units: after the scaling, pen widths, gradient ends and shadow offset are all
// fractions of 24. The body goes down first, then the shadow, then the line, so the line stays
// crisp on top.
void drawGlyph(QPainter& painter, VeradGlyph glyph, double scale, QRgb color)
{
    const QPainterPath& outline = veradGlyphOutline(glyph);
    const QPainterPath& body = veradGlyphBody(glyph);
    const double weight = veradGlyphWeight(glyph);
    // Body and shadow opacities are multiplied by this, so at half alpha the body fades from 0.1
    // to 0.25. The line needs no such factor, since its ramp colours already carry the alpha.
    const double alpha = qAlpha(color) / 255.0;
    const VeradColorRamp ramp = VeradGem::glyphRamp(color);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    if (!body.boundingRect().isEmpty()) {
        QLinearGradient tint(0, 0, 0, 24);
        tint.setColorAt(0, QColor::fromRgba(veradWithAlpha(ramp.light, 0.2 * alpha)));
        tint.setColorAt(1, QColor::fromRgba(veradWithAlpha(ramp.deep, 0.5 * alpha)));
        painter.fillPath(body, tint);
    }

    const QColor shadowColor = QColor::fromRgba(veradWithAlpha(veradLerp(ramp.deep, 0xFF000000, 0.35), 0.2 * alpha));
    const QPen shadowPen(shadowColor, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPainterPath shadow = outline.translated(0, 0.9);
    // The bounding box of a path ignores the pen, which reaches half the weight beyond it; a full
    // weight covers that with room to spare.
    const QRectF shadowBounds = shadow.boundingRect().adjusted(-weight, -weight, weight, weight);
    veradPaintBlurred(painter, shadowBounds, 0.9, [&](QPainter& p) { p.strokePath(shadow, shadowPen); });

    QLinearGradient line(0, 0, 0, 24);
    line.setColorAt(0, QColor::fromRgba(ramp.light));
    // The exact colour sits a little above the middle, at y = 10.8 of the grid.
    line.setColorAt(0.45, QColor::fromRgba(color));
    line.setColorAt(1, QColor::fromRgba(ramp.deep));
    painter.strokePath(outline, QPen(QBrush(line), weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

} // namespace

VeradGlyphRasterKey veradGlyphRasterKey(VeradGlyph glyph, QSizeF size, QRgb color)
{
    const double scale = std::min(size.width(), size.height()) / 24;
    // The margin covers what falls outside the square. At size 48 and weight 1.8 the scale is 2,
    // and 2 × 5.8 = 11.6 rounds up to 12.
    const double bleed = std::ceil(scale * (veradGlyphWeight(glyph) + 4));
    // The identity holds no colour, so a colour animation is seen as one piece of art changing.
    return {QStringLiteral("glyph|") + veradGlyphName(glyph) + QLatin1Char('|') + VeradRasterCache::keyNumber(size.width()) +
                QLatin1Char('|') + VeradRasterCache::keyNumber(size.height()),
            QStringLiteral("glyph|") + veradGlyphName(glyph) + QLatin1Char('|') + QString::number(color), bleed};
}

void paintVeradGlyph(QPainter& painter, VeradGlyph glyph, QSizeF size, QRgb color, double pixelRatio,
                     VeradRasterCache& cache)
{
    // A size of 48 × 24 gives a scale of 1, and the drawing starts at the origin instead of being
    // centred. This must match the scale in veradGlyphRasterKey, or the bleed no longer fits the
    // drawing.
    const double scale = std::min(size.width(), size.height()) / 24;
    const VeradGlyphRasterKey raster = veradGlyphRasterKey(glyph, size, color);
    cache.paint(painter, [&](QPainter& p) { drawGlyph(p, glyph, scale, color); }, raster.identity, raster.key, size,
                pixelRatio, raster.bleed);
}

void paintVeradGlyph(QPainter& painter, VeradGlyph glyph, QSizeF size, QRgb color, double pixelRatio)
{
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) {
        paintVeradGlyph(painter, glyph, size, color, pixelRatio, caches.raster());
    });
}

// A size that is NaN, infinite, zero or negative is stored as 0, which paintEvent treats as
// nothing to draw.
VeradGlyphIcon::VeradGlyphIcon(VeradGlyph glyph, double size, QRgb color, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(std::isfinite(size) && size > 0 ? size : 0), color_(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeradGlyphIcon::setGlyph(VeradGlyph glyph)
{
    if (glyph_ != glyph) {
        glyph_ = glyph;
        update();
    }
}

void VeradGlyphIcon::setColor(QRgb color)
{
    if (color_ != color) {
        color_ = color;
        update();
    }
}

// The cap keeps a huge size within the range of int, and a size of 20.2 asks for 21 pixels before
// the margins are added.
QSize VeradGlyphIcon::sizeHint() const
{
    // Margins leave room for the shadow and round caps that the drawing may put outside the square.
    const int side = static_cast<int>(std::ceil(std::min(size_, 4096.0)));
    const QMargins m = contentsMargins();
    return {side + m.left() + m.right(), side + m.top() + m.bottom()};
}

void VeradGlyphIcon::paintEvent(QPaintEvent*)
{
    if (size_ <= 0)
        return;
    QPainter painter(this);
    // Moves the origin inside the margins, so that the overhanging shadow and caps land within the
    // widget.
    painter.translate(contentsRect().topLeft());
    paintVeradGlyph(painter, glyph_, QSizeF(size_, size_), color_, devicePixelRatioF());
}

} // namespace kavo
