// The path-data parser of the games' piece sets: M, L, H, V, C, S, Q, T, A and Z, absolute and relative.
#pragma once

#include <QString>

class QPainterPath;

namespace kavo {

// Parses SVG path data. Letters that are not commands, signs of plus and any other character separate
// numbers and are otherwise skipped. Throws FormatError (a VeradPathError carrying the text) when a
// command runs out of numbers, a number lies beyond the range of doubles, or numbers follow a close.
[[nodiscard]] QPainterPath parseSvgPath(const QString& d);

} // namespace kavo
