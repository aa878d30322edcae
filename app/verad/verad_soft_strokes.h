// A stroke under a Gaussian blur made from its distance to the path: the bevels of many small pieces
// without a stroked path and a four-channel blurred layer each.
#pragma once

#include <QColor>
#include <QList>
#include <QPolygonF>

class QImage;

namespace kavo {

// Blends, over a Format_ARGB32_Premultiplied image, the stroke of these polylines (device pixels, as
// QPainterPath::toSubpathPolygons gives them) `halfWidth` either side, blurred with a Gaussian of `sigma`
// pixels: the sharp stroke's cover from each pixel's distance to the nearest segment (round joins), blurred as
// one channel, then the colour blended at that cover; within a few levels of the antialiased stroke blurred as
// a layer. Other formats are left alone.
void veradFillBlurredStroke(QImage& image, const QList<QPolygonF>& polylines, double halfWidth, double sigma,
                            QColor colour);

} // namespace kavo
