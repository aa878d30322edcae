// Blending straight into a painter's image: a translucent rectangle as the raster engine fills it, and an image
// shrunk at an opacity within a few levels of the engine's smooth transform, on either side of a row's
// four-pixel steps.
#include "verad/verad_direct_blend.h"

#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace verad_direct_blend_tests {

using kavo::veradBlendShrunk;
using kavo::veradBlendSolid;
using kavo::veradBlendTarget;
using kavo::test::largestDifference;
using kavo::test::pixelsBeyondHalfAPixel;

// A ground of every level: a gradient across, half of it translucent.
QImage ground(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient across(0, 0, size.width(), size.height());
    across.setColorAt(0, QColor(20, 90, 60));
    across.setColorAt(0.5, QColor(240, 200, 40, 160));
    across.setColorAt(1, QColor(30, 30, 200, 255));
    painter.fillRect(QRect(QPoint(), size), across);
    return image;
}

TEST(VeradDirectBlend, ATranslucentRectangleBlendsAsTheRasterEngineFillsIt)
{
    for (const int alpha : {1, 89, 128, 254, 255}) {
        SCOPED_TRACE(alpha);
        const QColor colour(255, 255, 255, alpha);
        const QRect rect(3, 2, 37, 21); // rows of 37 pixels: nine steps of four and one alone
        QImage filled = ground({45, 30});
        {
            QPainter painter(&filled);
            painter.fillRect(rect, colour);
        }
        QImage blended = ground({45, 30});
        {
            QPainter painter(&blended);
            const auto target = veradBlendTarget(painter);
            ASSERT_NE(target.image, nullptr);
            veradBlendSolid(target, rect, qPremultiply(colour.rgba()));
        }
        EXPECT_EQ(blended, filled);
    }
}

TEST(VeradDirectBlend, ARectangleReachesNoPixelBeyondTheTargetsBounds)
{
    QImage image = ground({40, 20});
    const QImage before = image;
    QPainter painter(&image);
    auto target = veradBlendTarget(painter);
    ASSERT_NE(target.image, nullptr);
    target.bounds = QRect(10, 5, 10, 10);
    veradBlendSolid(target, QRect(-5, -5, 100, 100), qPremultiply(qRgba(255, 0, 0, 120)));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!target.bounds.contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
    EXPECT_NE(image.pixel(12, 7), before.pixel(12, 7));
}

TEST(VeradDirectBlend, AnImageShrunkAtAnOpacityLooksAsTheSmoothTransformDrawsIt)
{
    // A soft disc on a clear image, as a kept glow under a label.
    QImage art(240, 160, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        QPainter painter(&art);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(120, 80), 75);
        glow.setColorAt(0, QColor(255, 90, 95, 255));
        glow.setColorAt(0.6, QColor(176, 16, 46, 150));
        glow.setColorAt(1, QColor(176, 16, 46, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(120, 80), 78, 78);
    }
    for (const double grown : {1.0, 0.83, 0.64, 0.5}) {
        for (const double opacity : {1.0, 0.19}) {
            SCOPED_TRACE(grown);
            SCOPED_TRACE(opacity);
            const QRectF placed(QPointF(7.3, 4.6), QSizeF(art.size()) * grown);
            QImage smooth = ground({260, 180});
            {
                QPainter painter(&smooth);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setOpacity(opacity);
                painter.drawImage(placed, art, QRectF(art.rect()));
            }
            QImage direct = ground({260, 180});
            {
                QPainter painter(&direct);
                veradBlendShrunk(veradBlendTarget(painter), art, placed, opacity);
            }
            EXPECT_LE(largestDifference(direct, smooth), 12);
            EXPECT_EQ(pixelsBeyondHalfAPixel(direct, smooth, 4), 0);
        }
    }
}

} // namespace verad_direct_blend_tests
