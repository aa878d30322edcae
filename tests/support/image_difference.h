// The largest difference of one channel between two images of one size, for tests that allow a blend's
// rounding between two ways of painting the same thing; and the pixels beyond a few levels where an edge may
// have moved by half a device pixel.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace kavo::test {

inline int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                             std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// The pixels of the image further than `levels` from the reference, where the reference's neighbours (an edge
// moved by up to half a device pixel) do not reach them either.
inline int pixelsBeyondHalfAPixel(const QImage& image, const QImage& reference, int levels)
{
    int beyond = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            bool near = true;
            for (const int shift : {24, 16, 8, 0}) {
                const int v = int((p >> shift) & 0xFF);
                int low = 255;
                int high = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = std::clamp(x + dx, 0, image.width() - 1);
                        const int qy = std::clamp(y + dy, 0, image.height() - 1);
                        const int q = int((reference.pixel(qx, qy) >> shift) & 0xFF);
                        low = std::min(low, q);
                        high = std::max(high, q);
                    }
                if (v < low - levels || v > high + levels) near = false;
            }
            if (!near) ++beyond;
        }
    return beyond;
}

} // namespace kavo::test
