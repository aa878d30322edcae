// A bubble's decoration painted as BubbleDecoration::paint paints it, faster where its fill is one opaque
// colour on whole device pixels: the rasteriser then covers all of the box but its rounded corners fully,
// so that part is filled as plain rectangles and only the corners go through the rasteriser, each as the
// piece of the shape inside its corner square (the same curve, so the same pixels).
#pragma once

#include <QRectF>

class QPainter;

namespace kavo {

struct BubbleDecoration;

void paintBubbleDecoration(QPainter& painter, const BubbleDecoration& decoration, const QRectF& box);

} // namespace kavo
