// The largest difference of one channel between two images of one size, for tests that allow a blend's
// rounding between two ways of painting the same thing.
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

} // namespace kavo::test
