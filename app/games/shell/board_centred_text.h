// A board's short text (a coordinate, a move number, a count) centred on a point: line height 1.0, the box
// one font size high around the glyphs' vertical middle; and the font such texts take.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace kavo {

// The font of a board's text: the family (empty: the application's), the pixel size rounded (at least 1) and
// the weight.
[[nodiscard]] QFont boardTextFont(const QString& family, double pixelSize, int weight);
// Leaves the painter's font and pen as they were.
void paintBoardCentredText(QPainter& painter, const QString& text, const QFont& font, QColor colour, QPointF centre);

} // namespace kavo
