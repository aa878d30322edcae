// A gradient's premultiplied colour table.
#include "verad/verad_ramp.h"

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// The premultiplied colour of the stop, its channels as numbers.
std::array<double, 4> premultiplied(const QColor& colour)
{
    // Premultiplies in 8 bits first, so the mixing below starts from rounded channels.
    const QRgb p = qPremultiply(colour.rgba());
    return {double(qAlpha(p)), double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
}

} // namespace

// Walks steps and stops together in one pass; next only moves forward, so the stops must come in
// rising position order. An empty list leaves every step at 0, fully transparent.
VeradRamp::VeradRamp(const QGradientStops& stops)
{
    if (stops.isEmpty()) return;
    std::size_t next = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double t = double(i) / (kSteps - 1);
        while (next < std::size_t(stops.size()) && stops[qsizetype(next)].first <= t) ++next;
        // next counts the stops at or before t: none takes the first colour, all of them the last,
        // and anything between mixes the neighbours.
        std::array<double, 4> c{};
        if (next == 0) c = premultiplied(stops.front().second);
        else if (next == std::size_t(stops.size())) c = premultiplied(stops.back().second);
        else {
            const auto& [p0, c0] = stops[qsizetype(next - 1)];
            const auto& [p1, c1] = stops[qsizetype(next)];
            // Between stops at 0.2 and 0.6, t = 0.3 gives f = 0.25.
            const double f = p1 > p0 ? (t - p0) / (p1 - p0) : 1;
            const auto a = premultiplied(c0);
            const auto b = premultiplied(c1);
            for (std::size_t k = 0; k < 4; ++k) c[k] = a[k] + (b[k] - a[k]) * f;
        }
        const auto channel = [&](std::size_t k) { return quint32(std::clamp(std::lround(c[k]), 0L, 255L)); };
        const quint32 alpha = channel(0);
        // Channels round separately, so each is capped at alpha to stay a valid premultiplied
        // pixel.
        colours_[std::size_t(i)] =
            (alpha << 24) | (std::min(channel(1), alpha) << 16) | (std::min(channel(2), alpha) << 8) | std::min(channel(3), alpha);
    }
}

VeradRamp::VeradRamp(const QColor& colour) { colours_.fill(qPremultiply(colour.rgba())); }

quint32 VeradRamp::at(double position) const
{
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 512.
    const double place = std::clamp(position, 0.0, 1.0) * (kSteps - 1) + 0.5;
    return colours_[std::size_t(std::clamp(int(place), 0, kSteps - 1))];
}

} // namespace kavo
