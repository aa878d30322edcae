// Kept lines of text painted once over the one opaque colour they stand on and kept as a bitmap: a row
// repainted at every scroll step copies its text instead of blending every glyph again. On the device's
// pixel grid the copy is the same, pixel for pixel, as drawing the lines there over that colour.
#pragma once

#include <QImage>
#include <QPen>
#include <QRectF>
#include <QRgb>

class QPainter;

namespace kavo {

class WrappedTextLayout;

class KeptTextBitmap final {
public:
    // Draws the lines in rect in the pen over ground, from the kept bitmap while it shows the same. False
    // when a copy would not be the same (off the pixel grid, see-through painting): nothing was drawn.
    bool draw(QPainter& painter, const WrappedTextLayout& lines, const QRectF& rect, const QPen& pen, QRgb ground);
    // Lets the bitmap go (memory release, a row put aside).
    void forget();
    [[nodiscard]] bool isKept() const { return !image_.isNull(); }

private:
    QImage image_;
    const WrappedTextLayout* lines_ = nullptr;
    int revision_ = -1;
    QSizeF size_;
    QPen pen_;
    QRgb ground_ = 0;
    int ratio_ = 0;
};

} // namespace kavo
