// Blending straight into the pixels of the image a painter paints on: where a fill's rows would go through the
// raster engine's span split (and, on one core, a hand-off to its thread pool per few dozen spans), a painter that
// blends each pixel from its covered area writes them itself, rounding as Qt's own blending rounds.
#pragma once

#include <QRect>
#include <QRectF>
#include <QtGlobal>

class QImage;
class QPainter;
class QTransform;

namespace kavo {

// The image a painter's engine paints into and the device rectangle it may paint there, when pixels may be blended
// into it directly: an unshared premultiplied (or opaque RGB32) image under a transform without turn or shear, with
// no clip of the painter's own, full opacity and source-over, and a widget's painting kept to one rectangle (the
// backing store's, or the image it renders to); none otherwise.
struct VeradBlendTarget {
    QImage* image = nullptr;
    QRect bounds;
};
[[nodiscard]] VeradBlendTarget veradBlendTarget(QPainter& painter);

// The premultiplied colour over every pixel of the rectangle within the target's bounds, as the raster engine
// fills a rectangle of whole device pixels with a translucent colour, without its span split.
void veradBlendSolid(const VeradBlendTarget& target, const QRect& pixels, quint32 premultiplied);

// The premultiplied image drawn shrunk (to at least half its size) into the device rectangle within the target's
// bounds at the opacity: each covered pixel the mean of four samples of the image, where the raster engine's
// smooth transform would sample every pixel through its span split. The rectangle must be no larger than the
// image; unless the rectangle lies on whole pixels, the image's outermost pixels are clear (the rectangle's
// edge pixels are blended whole).
void veradBlendShrunk(const VeradBlendTarget& target, const QImage& image, const QRectF& pixels, double opacity);

// The painter's own image when pixels may be blended into it directly: its blend target when that is the
// painter's device, premultiplied, and the whole image; none otherwise.
[[nodiscard]] QImage* veradPlainImage(QPainter& painter);

// The device pixels per unit of a transform that moves and scales alike on both axes only; 0 for any other.
[[nodiscard]] double veradEvenScale(const QTransform& device);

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

// Source-over of the premultiplied source at the coverage (0..255) onto the premultiplied pixel, rounded as
// Qt's raster engine blends a covered span.
inline void veradBlendCovered(quint32& pixel, quint32 source, quint32 coverage)
{
    const quint32 src = coverage >= 255 ? source : veradByteMul(source, coverage);
    const quint32 alpha = src >> 24;
    pixel = alpha == 255 ? src : src + veradByteMul(pixel, 255 - alpha);
}

} // namespace kavo
