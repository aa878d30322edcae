// Blending straight into the pixels of the image a painter paints on: where a fill's rows would go through the
// raster engine's span split (and, on one core, a hand-off to its thread pool per few dozen spans), a painter that
// blends each pixel from its covered area writes them itself, rounding as Qt's own blending rounds.
#pragma once

#include <QtGlobal>

class QImage;
class QPainter;

namespace kavo {

// The painter's own image when pixels may be blended into it directly: an unshared premultiplied image painted
// with no clip, opacity or other blending, moved and scaled only; none otherwise.
[[nodiscard]] QImage* veradPlainImage(QPainter& painter);

// Each channel of the premultiplied pixel times a / 255, rounded as Qt's raster engine rounds.
[[nodiscard]] inline quint32 veradByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace kavo
