// The colour ramps of gems, glyphs and tiles.
#include "verad/verad_gem.h"

#include "verad/verad_color.h"

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Ramp arithmetic can step just past either end of the range, so each lightness and each scaled
// saturation goes through here.
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double hueTurned(double hue, double degrees)
{
    // fmod keeps the sign of its first argument, so a hue of 3 turned by -8 gives -5, which the
    // next line brings back to 355.
    const double turned = std::fmod(hue + degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

} // namespace

VeradColorRamp VeradGem::glyphRamp(QRgb color)
{
    const int alpha = qAlpha(color);
    const VeradHsl hsl = veradToHsl(color | 0xFF000000u);
    // Lightness moves 40% of the way to white, so 0.5 becomes 0.7.
    const VeradHsl light{1.0, hsl.hue, clamp01(0.92 * hsl.saturation),
                         clamp01(hsl.lightness + (1 - hsl.lightness) * 0.4)};
    // Very pale colours lose only 7% of their lightness, so 0.95 becomes about 0.88, while 0.8
    // drops by a fifth to 0.64.
    const double k = hsl.lightness > 0.9 ? 0.07 : 0.2;
    const VeradHsl deep{1.0, hsl.hue, clamp01(1.06 * hsl.saturation), clamp01(hsl.lightness - k * hsl.lightness)};
    // The conversions ran on an opaque copy, so the original alpha is put back here.
    const auto withAlpha = [alpha](QRgb c) { return qRgba(qRed(c), qGreen(c), qBlue(c), alpha); };
    return {withAlpha(veradFromHsl(deep)), withAlpha(veradFromHsl(light))};
}

VeradShadow VeradGem::glyphShadow(QRgb color, double size)
{
    const VeradColorRamp ramp = glyphRamp(color);
    const QRgb shaded = veradLerp(ramp.deep, 0xFF000000, 0.35);
    const double factor = size >= 18 ? 0.26 : 0.16;
    // An opaque colour at size 20 gives an opacity of 0.26 and lengths of 1.1 and 1.4.
    return {veradWithAlpha(shaded, factor * qAlpha(color) / 255.0), 0, 0.055 * size, 0.07 * size};
}

VeradColorRamp VeradGem::tileRamp(QRgb color)
{
    const VeradHsl hsl = veradToHsl(color);
    const VeradHsl light{hsl.alpha, hueTurned(hsl.hue, -8), hsl.saturation,
                         clamp01(hsl.lightness + (1 - hsl.lightness) * 0.3)};
    const VeradHsl deep{hsl.alpha, hueTurned(hsl.hue, 6), clamp01(1.05 * hsl.saturation), clamp01(0.82 * hsl.lightness)};
    return {veradFromHsl(deep), veradFromHsl(light)};
}

} // namespace kavo
