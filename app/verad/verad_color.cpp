// Colour arithmetic of the design system on 32-bit ARGB values.
#include "verad/verad_color.h"

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Rounded to nearest, then limited: 0.5 gives 127.5 and so 128.
int channel(double unit) { return std::clamp(static_cast<int>(std::lround(unit * 255.0)), 0, 255); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Undoes the sRGB transfer curve. The short linear piece near black covers channels up to 10 (10 /
// 255 is about 0.0392); from 11 on the power curve applies.
double linearised(int channel8)
{
    const double c = channel8 / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Euclidean modulo, always in 0..m.
double positiveMod(double v, double m)
{
    // fmod keeps the sign of its first argument, so -1 modulo 6 comes out as -1 and is lifted to
    // 5.
    const double r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

} // namespace

QRgb veradWithAlpha(QRgb color, double alpha)
{
    // The old alpha is dropped, not multiplied in.
    return qRgba(qRed(color), qGreen(color), qBlue(color), channel(clamp01(alpha)));
}

QRgb veradOver(QRgb foreground, QRgb background)
{
    const int alpha = qAlpha(foreground);
    // Besides being a shortcut, this keeps the division by out below from meeting zero when both
    // colours are fully transparent.
    if (alpha == 0)
        return background;
    const int inverse = 255 - alpha;
    const int backAlpha = qAlpha(background);
    // On an opaque background the two weights add up to 255, so the result stays opaque and needs
    // no division by a mixed alpha.
    if (backAlpha == 255) {
        return qRgba((alpha * qRed(foreground) + inverse * qRed(background)) / 255,
                     (alpha * qGreen(foreground) + inverse * qGreen(background)) / 255,
                     (alpha * qBlue(foreground) + inverse * qBlue(background)) / 255, 255);
    }
    // What the foreground lets through of the background. Alpha 128 over alpha 128 gives under =
    // 128 * 127 / 255 = 63 and out = 191, and the channels are averaged with the weights 128 and
    // 63.
    const int under = backAlpha * inverse / 255;
    const int out = alpha + under;
    return qRgba((qRed(foreground) * alpha + qRed(background) * under) / out,
                 (qGreen(foreground) * alpha + qGreen(background) * under) / out,
                 (qBlue(foreground) * alpha + qBlue(background) * under) / out, out);
}

QRgb veradLerp(QRgb a, QRgb b, double t)
{
    // Truncated like the toolkit's integer conversion; NaN and out-of-range values never reach the cast.
    const auto mix = [t](int x, int y) {
        // A t outside 0..1 extrapolates before the limits apply. From 10 to 20 at 0.55 the value
        // is 15.5 and becomes 15.
        const double v = x + (y - x) * t;
        if (!(v > 0.0))
            return 0;
        return v >= 255.0 ? 255 : static_cast<int>(v);
    };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

VeradHsl veradToHsl(QRgb color)
{
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;

    double hue = 0.0;
    // Greys have no hue: it stays 0, and the divisions by delta are skipped.
    if (delta > 0.0) {
        // The strongest channel picks the third of the colour wheel, the other two the place in
        // it. For (255, 0, 128) the quotient is about -0.5, which wraps to 5.5 and gives roughly
        // 330 degrees.
        if (max == r)
            hue = 60.0 * positiveMod((g - b) / delta, 6.0);
        else if (max == g)
            hue = 60.0 * ((b - r) / delta + 2.0);
        else
            hue = 60.0 * ((r - g) / delta + 4.0);
    }
    const double lightness = (max + min) / 2.0;
    // Black and white would divide by zero here, but their delta is 0. The clamp takes off
    // rounding just above 1.
    const double saturation = delta == 0.0 ? 0.0 : clamp01(delta / (1.0 - std::abs(2.0 * lightness - 1.0)));
    return {qAlpha(color) / 255.0, hue, saturation, lightness};
}

QRgb veradFromHsl(const VeradHsl& hsl)
{
    // Any finite hue is taken: -30 becomes 330, and 360 becomes 0.
    const double hue = positiveMod(hsl.hue, 360.0);
    const double s = clamp01(hsl.saturation);
    const double l = clamp01(hsl.lightness);
    // Chroma is the spread between the strongest and weakest channel, secondary the middle one's
    // height above the weakest, and match lifts all three to the lightness. Hue 210 at full
    // saturation and lightness 0.5 gives 1, 0.5 and 0, hence (0, 128, 255).
    const double chroma = (1.0 - std::abs(2.0 * l - 1.0)) * s;
    const double secondary = chroma * (1.0 - std::abs(positiveMod(hue / 60.0, 2.0) - 1.0));
    const double match = l - chroma / 2.0;

    double r = 0, g = 0, b = 0;
    // One branch for each 60 degrees; the channel not named stays 0 and receives match alone.
    if (hue < 60.0) {
        r = chroma; g = secondary;
    } else if (hue < 120.0) {
        r = secondary; g = chroma;
    } else if (hue < 180.0) {
        g = chroma; b = secondary;
    } else if (hue < 240.0) {
        g = secondary; b = chroma;
    } else if (hue < 300.0) {
        r = secondary; b = chroma;
    } else {
        r = chroma; b = secondary;
    }
    return qRgba(channel(r + match), channel(g + match), channel(b + match), channel(clamp01(hsl.alpha)));
}

double veradLuminance(QRgb color)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * linearised(qRed(color)) + 0.7152 * linearised(qGreen(color)) + 0.0722 * linearised(qBlue(color));
}

// The order of the colours does not matter; black and white give 1.05 / 0.05 = 21. As alpha is
// ignored, blend a translucent colour with veradOver first.
double veradContrast(QRgb a, QRgb b)
{
    const double la = veradLuminance(a);
    const double lb = veradLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace kavo
