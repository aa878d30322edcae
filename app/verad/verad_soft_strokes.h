// Strokes and fills under a Gaussian blur blurred as one channel of cover, then blended in their colour: the
// bevels and shadows of many small pieces without a stroked path and a four-channel blurred layer each.
#pragma once

#include <QColor>
#include <QList>
#include <QPolygonF>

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

} // namespace kavo
