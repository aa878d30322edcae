// Strokes and fills under a Gaussian blur blurred as one channel of cover, then blended in their colour: the
// bevels and shadows of many small pieces without a stroked path and a four-channel blurred layer each.
#pragma once

#include <QColor>
#include <QList>
#include <QPolygonF>

#include <vector>

class QPainterPath;

class QImage;

namespace kavo {

// Blends, over a Format_ARGB32_Premultiplied image, the stroke of these polylines (device pixels, as
// QPainterPath::toSubpathPolygons gives them) `halfWidth` either side, blurred with a Gaussian of `sigma`
// pixels: the sharp stroke's cover from each pixel's distance to the nearest segment (round joins), blurred as
// one channel, then the colour blended at that cover; within a few levels of the antialiased stroke blurred as
// a layer. Other formats are left alone.
void veradFillBlurredStroke(QImage& image, const QList<QPolygonF>& polylines, double halfWidth, double sigma,
                            QColor colour);

// Blends, over a Format_ARGB32_Premultiplied image, the antialiased fill of the path (device pixels) blurred
// with a Gaussian of `sigma` pixels: one channel blurred where a layer of the colour would blur four, the same
// picture within a level or two. Other formats are left alone.
void veradFillBlurredPath(QImage& image, const QPainterPath& path, double sigma, QColor colour);

// One rim of a stepped soft stroke: the sharp stroke `halfWidth` device pixels either side of the line, laid
// at `alpha` of the colour.
struct VeradRim {
    double halfWidth = 0;
    double alpha = 0;
};

// The share of what lies under the rims that shows through them all, each laid antialiased at `strength` times
// its alpha, at a pixel whose centre lies `distance` device pixels from their line.
[[nodiscard]] inline float veradRimsThrough(const std::vector<VeradRim>& rims, float strength, float distance)
{
    float through = 1.0f;
    for (const VeradRim& rim : rims) {
        float cover = float(rim.halfWidth) + 0.5f - distance;
        cover = cover < 0.0f ? 0.0f : (cover > 1.0f ? 1.0f : cover);
        through *= 1.0f - strength * float(rim.alpha) * cover;
    }
    return through;
}

// Blends, over a Format_ARGB32_Premultiplied image, the rims as if each were stroked antialiased over the
// others (round caps and joins) in the colour: from each pixel's distance to the polylines (device pixels)
// in one pass, where stroking each rim rasterises its whole band; within a few levels at the rims' edges.
// `covered`: a convex polygon (device pixels) that an opaque fill paints over afterwards; the pixels wholly
// inside it are left as they are, their rims never seen. Other formats are left alone.
void veradStrokeRims(QImage& image, const QList<QPolygonF>& polylines, const std::vector<VeradRim>& rims, QColor colour,
                     const QPolygonF& covered = {});

} // namespace kavo
