// The rainbow gem: a colour wheel and a swirl that spin under a still shade and rim, over a still shadow and
// under a still glint and sparkles; and its spin steps made from those still layers kept as bitmaps, with only
// the wheel and the swirl blended straight in.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTransform>

#include <cstddef>
#include <vector>

class QPainter;

namespace kavo::match3 {

// The rainbow gem in design units (radius 50); spin turns its colour wheel and swirl (in turns).
void paintM3Rainbow(QPainter& canvas, double spin = 0);

class M3RainbowSteps final {
public:
    static constexpr std::size_t kMaxKept = 8; // transforms whose still layers are kept at once

    // The rainbow gem at the spin painted into the painter's own image as paintM3Rainbow paints it under the
    // painter's transform: the still layers copied from bitmaps kept for that transform, the wheel and the
    // swirl blended straight in. False, with nothing painted, where the painter's image cannot be blended into
    // directly, it does not smooth edges or its transform is not one even scale.
    bool paint(QPainter& canvas, double spin);
    [[nodiscard]] int keptCount() const { return int(kept_.size()); }

private:
    struct Layer {
        QImage image;
        QPoint at; // its top left in device pixels
    };
    struct WheelPixel {
        int x;
        int y;
        double angle; // of the pixel's centre around the wheel's, clockwise on screen, radians
        int coverage; // 0..255
    };
    struct Kept {
        QTransform device;
        Layer under;
        Layer over;
        Layer top;
        std::vector<WheelPixel> wheel;
    };

    const Kept& kept(const QTransform& device);

    std::vector<Kept> kept_;
};

} // namespace kavo::match3
