// Text in own-painted controls: a style's font under the user's text scale, and one line of text that
// ends in an ellipsis when it does not fit its box, so it never runs into a neighbour.
#pragma once

#include "verad/verad_type.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QObject;

namespace kavo {

// The style's font at size × scale pixels (at least 1); fractional sizes are kept.
[[nodiscard]] QFont veradScaledFont(const VeradTextStyle& style, double scale);
// The style under the text scale of the context's view scope.
[[nodiscard]] QFont veradContextFont(const QObject* context, const VeradTextStyle& style);
// A plain font of the pixel size and weight under the scale.
[[nodiscard]] QFont veradPlainFont(double size, int weight, double scale = 1);

// Draws one line in the box, elided at the end in the painter's font when too wide.
void veradDrawElided(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text);

} // namespace kavo
