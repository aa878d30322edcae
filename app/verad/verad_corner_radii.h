// Four corner radii of a rounded box (the message bubbles keep a small tail corner), and its outline.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kavo {

struct VeradCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomLeft = 0;
    double bottomRight = 0;

    constexpr VeradCornerRadii() = default;
    // The same radius at every corner.
    constexpr VeradCornerRadii(double all) : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all) {}
    constexpr VeradCornerRadii(double tl, double tr, double bl, double br)
        : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br)
    {
    }
    friend constexpr bool operator==(const VeradCornerRadii&, const VeradCornerRadii&) = default;

    [[nodiscard]] double largest() const;
};

// The outline of the box with the radii, each cut to half the shorter side.
[[nodiscard]] QPainterPath veradRoundedPath(const QRectF& box, const VeradCornerRadii& radii);

} // namespace kavo
