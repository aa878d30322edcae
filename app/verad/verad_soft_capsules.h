// Round-capped strokes blended straight into a premultiplied image at device pixels: a texture of
// thousands of short fibres costs a distance test per covered pixel instead of a stroked path each.
#pragma once

#include <QPointF>

#include <span>

class QImage;

namespace kavo {

// A stroke from `from` to `to` in device pixels, `halfWidth` either side, round ends. The colour is
// premultiplied, each channel 0..255 (red, green, blue, alpha).
struct VeradSoftCapsule {
    QPointF from;
    QPointF to;
    double halfWidth = 0.5;
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

// Blends each capsule over a Format_ARGB32_Premultiplied image in turn. A pixel's cover is the share of a
// one-pixel box across its centre that lies inside the stroke (the distance to the segment against the
// half width), so edges match an antialiased stroke within a few levels. Other formats are left alone.
void veradFillSoftCapsules(QImage& image, std::span<const VeradSoftCapsule> capsules);

} // namespace kavo
