// The largest difference of any colour channel between two images of one size, for paints that may differ
// by a few levels of rounding.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

inline int cardsWorstChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// How far a paint that may land up to half a device pixel away falls outside another: for each pixel of a,
// the levels by which a channel leaves that channel's range over the pixel and its eight neighbours in b.
inline int cardsWorstNeighbourhoodExcess(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const int channels[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            int low[4] = {255, 255, 255, 255};
            int high[4] = {0, 0, 0, 0};
            for (int v = std::max(0, y - 1); v <= std::min(b.height() - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(b.width() - 1, x + 1); ++u) {
                    const QRgb q = b.pixel(u, v);
                    const int near[4] = {qRed(q), qGreen(q), qBlue(q), qAlpha(q)};
                    for (int c = 0; c < 4; ++c) {
                        low[c] = std::min(low[c], near[c]);
                        high[c] = std::max(high[c], near[c]);
                    }
                }
            for (int c = 0; c < 4; ++c) worst = std::max({worst, low[c] - channels[c], channels[c] - high[c]});
        }
    return worst;
}
