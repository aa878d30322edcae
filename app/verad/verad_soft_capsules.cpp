// Round-capped strokes blended straight into a premultiplied image.
#include "verad/verad_soft_capsules.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kavo {
namespace {

constexpr int kBandRows = 16;


// The rows a capsule can touch, as [first, last].
std::pair<int, int> rowsOf(const VeradSoftCapsule& c, int height)
{
    const double reach = std::max(0.0, c.halfWidth) + 0.75;
    return {std::max(0, int(std::floor(std::min(c.from.y(), c.to.y()) - reach))),
            std::min(height - 1, int(std::ceil(std::max(c.from.y(), c.to.y()) + reach)))};
}

// Blends the capsule's rows from..to (within its own).
void fillRows(std::uint8_t* bits, qsizetype stride, int width, int from, int to, const VeradSoftCapsule& c,
              std::vector<float>& coverRow)
{
    const float half = float(std::max(0.0, c.halfWidth));
    if (!(half > 0) || !(c.alpha > 0)) return;
    const float ax = float(c.from.x());
    const float ay = float(c.from.y());
    const float dx = float(c.to.x()) - ax;
    const float dy = float(c.to.y()) - ay;
    const float lengthSquared = dx * dx + dy * dy;
    const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
    // No pixel whose centre is farther than this from the segment is touched (half a diagonal past the edge).
    const float reach = half + 0.75f;
    const int x0 = std::max(0, int(std::floor(std::min(ax, ax + dx) - reach)));
    const int x1 = std::min(width - 1, int(std::ceil(std::max(ax, ax + dx) + reach)));
    const int y0 = from;
    const int y1 = to;
    const float keep = c.alpha / 255.0f;
    // A pixel's square seen across the stroke's sides: 1 wide straight across, √2 diagonally. The round ends
    // take the sides' width too (a level or two off at their rims).
    const float length = std::sqrt(lengthSquared);
    const float across = length > 0 ? (std::abs(dx) + std::abs(dy)) / length : 1.0f;
    const float inverseAcross = 1.0f / across;
    if (x1 < x0) return;
    if (coverRow.size() < std::size_t(x1 - x0 + 1)) coverRow.resize(std::size_t(x1 - x0 + 1));
    float* covers = coverRow.data();
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        const float py = float(y) + 0.5f - ay;
        // The covers first, in a loop of plain arithmetic the compiler can keep in vector units; a pixel out
        // of reach gets none and keeps its value.
        // Only where the segment passes within reach of this row: its points no farther up or down than that.
        float low = 0.0f;
        float high = 1.0f;
        if (dy != 0.0f) {
            const float a = (py - reach) / dy;
            const float b = (py + reach) / dy;
            low = std::max(low, std::min(a, b));
            high = std::min(high, std::max(a, b));
            if (low > high) continue;
        }
        const int left = std::max(x0, int(std::floor(ax + std::min(low * dx, high * dx) - reach)));
        const int right = std::min(x1, int(std::ceil(ax + std::max(low * dx, high * dx) + reach)));
        const int count = right - left + 1;
        if (count <= 0) continue;
        for (int i = 0; i < count; ++i) {
            const float px = float(left + i) + 0.5f - ax;
            float t = (px * dx + py * dy) * inverse;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float ex = px - t * dx;
            const float ey = py - t * dy;
            const float d = std::sqrt(ex * ex + ey * ey);
            const float outer = d + 0.5f * across < half ? d + 0.5f * across : half;
            const float inner = d - 0.5f * across > -half ? d - 0.5f * across : -half;
            const float share = (outer - inner) * inverseAcross;
            covers[i] = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
        }
        std::uint32_t* pixels = row + left;
        for (int i = 0; i < count; ++i) {
            const float cover = covers[i];
            const float rest = 1.0f - keep * cover;
            const std::uint32_t was = pixels[i];
            const auto channel = [&](int shift, float source) {
                const float v = source * cover + float((was >> shift) & 0xFFu) * rest + 0.5f;
                return std::uint32_t(v) << shift;
            };
            pixels[i] = channel(24, c.alpha) | channel(16, c.red) | channel(8, c.green) | channel(0, c.blue);
        }
    }
}

} // namespace

void veradFillSoftCapsules(QImage& image, std::span<const VeradSoftCapsule> capsules)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull()) return;
    // Band by band, each band's capsules in their order: the same blend as one capsule after another, with the
    // band's rows staying in the cache while thousands of small strokes land at random places.
    const int height = image.height();
    const int bands = (height + kBandRows - 1) / kBandRows;
    std::vector<std::vector<std::size_t>> inBand(static_cast<std::size_t>(bands));
    for (std::size_t i = 0; i < capsules.size(); ++i) {
        const auto [first, last] = rowsOf(capsules[i], height);
        for (int band = first / kBandRows; band <= last / kBandRows && first <= last; ++band) inBand[std::size_t(band)].push_back(i);
    }
    std::uint8_t* bits = image.bits();
    std::vector<float> covers;
    for (int band = 0; band < bands; ++band) {
        for (const std::size_t i : inBand[std::size_t(band)]) {
            const auto [first, last] = rowsOf(capsules[i], height);
            fillRows(bits, image.bytesPerLine(), image.width(), std::max(first, band * kBandRows),
                     std::min(last, band * kBandRows + kBandRows - 1), capsules[i], covers);
        }
    }
}

} // namespace kavo
