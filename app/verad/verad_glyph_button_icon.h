// A glyph as the icon of a standard push button.
#pragma once

#include "verad/verad_glyphs.h"

#include <QIcon>
#include <QRgb>

namespace kavo {

// The glyph at size × size logical pixels in the colour, drawn at the pixel ratio.
[[nodiscard]] QIcon veradGlyphButtonIcon(VeradGlyph glyph, int size, QRgb color, double pixelRatio);

} // namespace kavo
