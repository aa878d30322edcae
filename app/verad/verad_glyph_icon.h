// Drawing one line glyph at a size and colour: a faint tinted body, a soft shadow and a stroked line
// in a vertical ramp, through the raster cache; and the widget that shows one.
#pragma once

#include "verad/verad_glyphs.h"

#include <QWidget>

class QPainter;
class QSizeF;

namespace kavo {

class VeradRasterCache;

// The identity, key and bleed under which a glyph look is cached.
struct VeradGlyphRasterKey {
    QString identity;
    QString key;
    double bleed = 0;
};
[[nodiscard]] VeradGlyphRasterKey veradGlyphRasterKey(VeradGlyph glyph, QSizeF size, QRgb color);

// Paints the glyph at the painter's origin; the 24-unit grid fills the shorter side of the size.
void paintVeradGlyph(QPainter& painter, VeradGlyph glyph, QSizeF size, QRgb color, double pixelRatio,
                     VeradRasterCache& cache);
// Through the raster cache of the painter's root (verad_paint_caches.h).
void paintVeradGlyph(QPainter& painter, VeradGlyph glyph, QSizeF size, QRgb color, double pixelRatio);

class VeradGlyphIcon final : public QWidget {
public:
    VeradGlyphIcon(VeradGlyph glyph, double size, QRgb color, QWidget* parent = nullptr);

    void setGlyph(VeradGlyph glyph);
    void setColor(QRgb color);
    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    [[nodiscard]] QRgb color() const { return color_; }
    [[nodiscard]] double glyphSize() const { return size_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    double size_;
    QRgb color_;
};

} // namespace kavo
