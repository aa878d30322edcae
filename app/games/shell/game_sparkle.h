// The sparkle the games' gems and effects glint with: a four-pointed star with concave sides.
#pragma once

#include <QPainterPath>
#include <QPointF>

namespace kavo {

// A four-pointed star with concave sides reaching s from its centre.
[[nodiscard]] QPainterPath gameSparkle(QPointF centre, double s);

} // namespace kavo
