// A table's felt painted once into an image at the density it is drawn at, then drawn as that image, so a
// table rendered into a 2x picture takes its felt at 2x and the countdowns' repaints cost no felt. A felt
// covers its whole rectangle: the image is opaque, so drawing it is a copy rather than a blend.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QPainter;

namespace kavo::cards {

class CardsFeltImage final {
public:
    // Draws the image at the origin of the target; first paints it anew with `paint` when the size or the
    // pixel ratio changed, or when `stale`. True when it painted.
    bool draw(QPainter& target, QSize size, bool stale, const std::function<void(QPainter&)>& paint);
    // The next draw paints anew.
    void clear() { image_ = QImage(); }

private:
    QImage image_;
};

} // namespace kavo::cards
