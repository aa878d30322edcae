// Colour arithmetic of the design system on 32-bit ARGB values: alpha, blends, HSL and contrast.
#pragma once

#include <QtGui/qrgb.h>

namespace kavo {

// A colour in HSL with hue in degrees (0 <= h < 360) and the rest in 0..1.
struct VeradHsl {
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

// The colour with its alpha replaced by the fraction (the nearest 8-bit value).
[[nodiscard]] QRgb veradWithAlpha(QRgb color, double alpha);
// Translucent foreground over background (source over), in 8-bit channels.
[[nodiscard]] QRgb veradOver(QRgb foreground, QRgb background);
// Every channel, alpha included, linear in t and kept within 0..255.
[[nodiscard]] QRgb veradLerp(QRgb a, QRgb b, double t);

[[nodiscard]] VeradHsl veradToHsl(QRgb color);
// Back to 8-bit channels, each rounded to the nearest value.
[[nodiscard]] QRgb veradFromHsl(const VeradHsl& hsl);

// WCAG 2 relative luminance, alpha ignored.
[[nodiscard]] double veradLuminance(QRgb color);
// Contrast ratio of two colours, between 1 and 21.
[[nodiscard]] double veradContrast(QRgb a, QRgb b);

} // namespace kavo
