// The colour ramps that gems, line glyphs and tiles derive from one colour, and the gem's drop shadow.
#pragma once

#include "verad/verad_tokens.h"

#include <QtGui/qrgb.h>

namespace kavo {

struct VeradColorRamp {
    QRgb deep = 0;  // darker
    QRgb light = 0; // lighter
    friend bool operator==(const VeradColorRamp&, const VeradColorRamp&) = default;
};

struct VeradGem final {
    VeradGem() = delete;
    // Ramp of a glyph or gem; both colours keep the colour's alpha.
    [[nodiscard]] static VeradColorRamp glyphRamp(QRgb color);
    // The soft coloured drop shadow of a gem of the size (blur as a radius).
    [[nodiscard]] static VeradShadow glyphShadow(QRgb color, double size);
    // Ramp of a glossy tile: hues turned a little apart.
    [[nodiscard]] static VeradColorRamp tileRamp(QRgb color);
};

} // namespace kavo
