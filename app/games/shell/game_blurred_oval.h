// A soft shadow for board art: an oval filled with a colour under a Gaussian blur. A painter that draws
// shadows every frame keeps a GameBlurredOvals, whose images are made once per pixel size, so a shadow
// costs one image draw; a rare shadow is made where it is drawn.
#pragma once

#include <QImage>
#include <QRgb>

#include <map>
#include <tuple>

class QPainter;
class QRectF;

namespace kavo {

// Sigma and the oval are in the painter's coordinates.
void paintBlurredOval(QPainter& painter, const QRectF& oval, double sigma, QRgb color);

// The blurred images of one painter's shadows, 257 at most (then it starts afresh).
class GameBlurredOvals final {
public:
    void paint(QPainter& painter, const QRectF& oval, double sigma, QRgb color);
    [[nodiscard]] int size() const { return int(images_.size()); }

private:
    using Key = std::tuple<int, int, int, QRgb>;
    std::map<Key, QImage> images_;
};

} // namespace kavo
