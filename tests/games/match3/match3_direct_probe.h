// The same shape painted twice on a 200 × 200 canvas of one background: by the raster engine (antialiased)
// and blended straight into the image, with the ink each leaves on the background to compare.
#pragma once

#include "games/match3/match3_shard_fill.h"
#include "tests/games/match3/match3_paint_probe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>

namespace kavo::match3::testing {

inline QImage directCanvas(QRgb background) { return filledImage(QSize(200, 200), background); }

// The summed difference of the image's alpha and red from the background's.
inline double directInk(const QImage& image, QRgb background)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += std::abs(qAlpha(image.pixel(x, y)) - qAlpha(background)) + std::abs(qRed(image.pixel(x, y)) - qRed(background));
    return sum;
}

struct DirectPair {
    QImage vectors;
    QImage direct;
};

inline DirectPair paintVectorsAndDirect(QRgb background, const std::function<void(QPainter&)>& vectors,
                                        const std::function<void(const M3DirectTarget&)>& direct)
{
    DirectPair pair{directCanvas(background), directCanvas(background)};
    {
        QPainter p(&pair.vectors);
        p.setRenderHint(QPainter::Antialiasing);
        vectors(p);
    }
    QPainter p(&pair.direct);
    const M3DirectTarget target = m3DirectTarget(p);
    EXPECT_EQ(target.image, &pair.direct);
    direct(target);
    return pair;
}

} // namespace kavo::match3::testing
