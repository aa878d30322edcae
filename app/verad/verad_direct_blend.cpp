// The painter's image that may be blended into directly.
#include "verad/verad_direct_blend.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavo {

// Each test that fails returns an empty target, whose null image tells the caller to paint the
// ordinary way. The blend functions below do nothing with such a target.
VeradBlendTarget veradBlendTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return {};
    // The engine's device, not the painter's: while a widget paints, painter.device() is the
    // widget, but the pixels belong to the image behind it. The cast to QImage is valid only after
    // the devType test.
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    const QTransform t = painter.deviceTransform();
    // Opaque pixels blend alike in both formats: an RGB32 pixel's alpha stays full.
    const bool blendable = image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
    // Writing through scanLine to a shared image would first detach it, and the pixels would go
    // into a copy. The other tests rule out states that the blend functions do not apply
    // themselves, such as opacity or a clip.
    if (!blendable || !image->isDetached() || painter.hasClipping() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || t.type() > QTransform::TxScale)
        return {};
    const QRegion system = engine->systemClip();
    // The bounds are a single rectangle and cannot describe a region of several. An empty system
    // clip means no limit, so the whole image remains.
    if (system.rectCount() > 1) return {};
    QRect bounds = image->rect();
    if (!system.isEmpty()) bounds &= system.boundingRect();
    return {image, bounds};
}

// Computes source + pixel * (255 - alpha) / 255 per channel. The colour must be premultiplied:
// 0x80800000 over the opaque blue 0xFF0000FF leaves 127 of the blue and gives 0xFF80007F.
void veradBlendSolid(const VeradBlendTarget& target, const QRect& pixels, quint32 premultiplied)
{
    if (target.image == nullptr) return;
    // Clipping to the image as well as the bounds keeps the raw row pointers below inside its
    // memory.
    const QRect part = pixels & target.bounds & target.image->rect();
    const quint32 alpha = premultiplied >> 24;
    if (part.isEmpty() || premultiplied == 0) return;
    const quint32 rest = 255 - alpha;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(target.image->scanLine(y)) + part.left();
        int x = 0;
        const int width = part.width();
        // An opaque colour keeps nothing of what lies below, so the row is simply filled.
        if (alpha == 255) {
            std::fill_n(row, width, premultiplied);
            continue;
        }
#if defined(__SSE2__)
        // Four pixels at a time, each channel widened to 16 bits: t = d * rest; (t + (t >> 8) + 0x80) >> 8.
        const __m128i source = _mm_set1_epi32(int(premultiplied));
        // The products fit into unsigned 16 bits: at most 255 * 255 + 254 + 128 = 65407. The later
        // shift has to be the logical one, because the upper half of that range would read as
        // negative.
        const __m128i factor = _mm_set1_epi16(short(rest));
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= width; x += 4) {
            // Loads and stores are the unaligned kind, since the rectangle may start at any pixel
            // of the row.
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor);
            __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor);
            lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
            // This addition does not saturate. It stays within 255 because a premultiplied channel
            // is no larger than alpha and the kept part no larger than 255 - alpha.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(source, _mm_packus_epi16(lo, hi)));
        }
#endif
        // Finishes the last pixels of the row, or does the whole row without SSE2, with the same
        // rounding, so no seam shows between the two.
        for (; x < width; ++x) row[x] = premultiplied + veradByteMul(row[x], rest);
    }
}

namespace {

// The source column or row of the sample at the device coordinate, in 0..last.
int veradSampleAt(double device, double start, double step, int last)
{
    // A 200 pixel wide image drawn 100 wide at 10 has a step of 2: device 10.25 samples column 0
    // and 10.75 column 1. The clamp catches samples outside a rectangle with fractional edges:
    // with a start of 10.4, 10.25 falls before the image and takes column 0.
    return std::clamp(int(std::floor((device - start) * step)), 0, last);
}

// The mean of two premultiplied pixels, each channel rounded up as the SSE2 average rounds.
quint32 veradMeanOfTwo(quint32 x, quint32 y) { return ((x >> 1) & 0x7f7f7f7f) + ((y >> 1) & 0x7f7f7f7f) + ((x | y) & 0x01010101); }

} // namespace

void veradBlendShrunk(const VeradBlendTarget& target, const QImage& image, const QRectF& pixels, double opacity)
{
    // The emptiness test also guards the divisions by the rectangle's width and height below.
    if (target.image == nullptr || image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || pixels.isEmpty()) return;
    // The opacity becomes a coverage of 0..255; 0.5 gives 127.5, rounded to 128.
    const quint32 alpha = quint32(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    // toAlignedRect rounds outward, so pixels the rectangle only touches are included.
    const QRect part = pixels.toAlignedRect() & target.bounds & target.image->rect();
    if (alpha == 0 || part.isEmpty()) return;
    // Image pixels per device pixel on each axis; the samples lie a quarter and three quarters across each pixel.
    const double stepX = image.width() / pixels.width();
    const double stepY = image.height() / pixels.height();
    const int lastX = image.width() - 1;
    const int lastY = image.height() - 1;
    // Two source columns per device pixel, side by side. They are the same for each row, so they
    // are worked out once.
    std::vector<int> columns(std::size_t(part.width()) * 2);
    for (int x = 0; x < part.width(); ++x) {
        const double at = part.left() + x;
        columns[std::size_t(2 * x)] = veradSampleAt(at + 0.25, pixels.left(), stepX, lastX);
        columns[std::size_t(2 * x + 1)] = veradSampleAt(at + 0.75, pixels.left(), stepX, lastX);
    }
    const int bytes = int(image.bytesPerLine());
    const uchar* bits = image.constBits();
    // Each row's two sample rows averaged first, once per pair of rows: the samples across are then taken from
    // that one line, which stays in the cache.
    const int across = image.width();
    std::vector<quint32> line(static_cast<std::size_t>(across));
    // No sample row is negative, so this start value makes the first pass fill the line.
    std::pair<int, int> averaged(-1, -1);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const std::pair<int, int> rows(veradSampleAt(y + 0.25, pixels.top(), stepY, lastY), veradSampleAt(y + 0.75, pixels.top(), stepY, lastY));
        if (rows != averaged) {
            averaged = rows;
            const auto* upper = reinterpret_cast<const quint32*>(bits + rows.first * bytes);
            const auto* lower = reinterpret_cast<const quint32*>(bits + rows.second * bytes);
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= across; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line.data() + x),
                                 _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x))));
#endif
            // Must round as the SSE2 average above does: channel values 3 and 4 give 1 + 2 + 1 =
            // 4. The masks keep a channel's low bit from sliding into its neighbour.
            for (; x < across; ++x) line[std::size_t(x)] = veradMeanOfTwo(upper[x], lower[x]);
        }
        const quint32* samples = line.data();
        auto* row = reinterpret_cast<quint32*>(target.image->scanLine(y)) + part.left();
        const int* column = columns.data();
        const int width = part.width();
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: their samples averaged as bytes, times the opacity, then over the pixels, each
        // product rounded as veradByteMul rounds.
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i full = _mm_set1_epi16(255);
        const __m128i fade = _mm_set1_epi16(short(alpha));
        const __m128i ones = _mm_set1_epi32(-1);
        const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
        const auto times = [&half](__m128i value, __m128i factor) {
            const __m128i t = _mm_mullo_epi16(value, factor);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        const auto over = [&](__m128i source, __m128i pixel) {
            // Each pixel's alpha spread over its four channels, and the pixel times what it lets through.
            const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
            return times(pixel, _mm_sub_epi16(full, alphas));
        };
        // The column pointer moves eight entries with each four pixels. It steps in the loop
        // header so that the continue for opaque pixels advances it too.
        for (; x + 4 <= width; x += 4, column += 8) {
            const auto gather = [column, samples](int k) {
                // _mm_set_epi32 takes the highest lane first, so the leftmost pixel is given last.
                // k picks the first or second sample of each pair.
                return _mm_set_epi32(int(samples[column[6 + k]]), int(samples[column[4 + k]]), int(samples[column[2 + k]]),
                                     int(samples[column[k]]));
            };
            // Both averages round up, so the result can lie up to one level above the exact mean:
            // row averages of 0, 1 and of 1, 2 become 1 and 2, and then 2 instead of 1.
            const __m128i mean = _mm_avg_epu8(gather(0), gather(1));
            // Setting the colour bits leaves only the alpha bytes to decide the comparison: all
            // sixteen bytes match only when all four alphas are 255.
            if (alpha == 255 && _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(mean, colours), ones)) == 0xFFFF) {
                // Four opaque pixels at full opacity cover what lies under them.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), mean);
                continue;
            }
            const __m128i sourceLow = times(_mm_unpacklo_epi8(mean, zero), fade);
            const __m128i sourceHigh = times(_mm_unpackhi_epi8(mean, zero), fade);
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i keptLow = over(sourceLow, _mm_unpacklo_epi8(pixels, zero));
            const __m128i keptHigh = over(sourceHigh, _mm_unpackhi_epi8(pixels, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_add_epi8(_mm_packus_epi16(sourceLow, sourceHigh), _mm_packus_epi16(keptLow, keptHigh)));
        }
#endif
        // Goes on where the vector loop left x and column.
        for (; x < width; ++x, column += 2) {
            const quint32 mean = veradMeanOfTwo(samples[column[0]], samples[column[1]]);
            // A wholly clear mean would leave the pixel as it is, so it is skipped.
            if (mean != 0) veradBlendCovered(row[x], mean, alpha);
        }
    }
}

QImage* veradPlainImage(QPainter& painter)
{
    const VeradBlendTarget target = veradBlendTarget(painter);
    QImage* image = target.image;
    // Stricter than the blend target: a widget's painter fails because its device is not the
    // image, and RGB32 or a system clip smaller than the image fails too.
    if (image == nullptr || painter.device() != image || image->format() != QImage::Format_ARGB32_Premultiplied ||
        target.bounds != image->rect())
        return nullptr;
    return image;
}

double veradEvenScale(const QTransform& device)
{
    const double scale = device.m11();
    // The condition spans the whole expression before the question mark. Mirrored, zero and NaN
    // scales fail the test for > 0, and the axes must match exactly: a scale of 2 by 2 gives 2, 2
    // by 3 gives 0, a pure move gives 1.
    return device.type() > QTransform::TxScale || !(scale > 0) || device.m22() != scale ? 0 : scale;
}

} // namespace kavo
