// A kept image copied pixel for pixel: its corner on the nearest whole device pixel under a plain scale
// near the image's own, and nothing drawn where the canvas turns it or scales it otherwise; and a kept
// image made: transparent but for what the painting draws, at the scale, from the corner.
#include "games/shell/board_piece.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace kavo;

// A 4 × 3 device-pixel image: red with a blue first pixel.
QImage marked()
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return image;
}

QImage canvasAt(double ratio)
{
    QImage canvas(int(40 * ratio), int(40 * ratio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    return canvas;
}

TEST(BoardImageCopy, LandsOnTheNearestWholeDevicePixelUnblurred)
{
    QImage canvas = canvasAt(2);
    {
        QPainter p(&canvas);
        p.translate(3, 1);
        // (10.3, 5.2) + (3, 1) at 2x is (26.6, 12.4): the copy starts at (27, 12).
        EXPECT_TRUE(paintBoardImageCopy(p, QPointF(10.3, 5.2), marked(), 2));
        // Within a hundredth of its scale it is still copied.
        p.scale(1.005, 1.005);
        EXPECT_TRUE(paintBoardImageCopy(p, QPointF(0, 20), marked(), 2));
    }
    EXPECT_EQ(canvas.pixel(27, 12), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(28, 12), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(30, 14), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(canvas.pixel(31, 14)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(26, 12)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(27, 11)), 0);
}

TEST(BoardImageCopy, NothingWhereTheCanvasTurnsOrScalesOtherwise)
{
    const struct {
        const char* name;
        double ratio;
        QTransform world;
    } cases[] = {
        {"turned", 2, QTransform().rotate(30)},
        {"sheared", 2, QTransform().shear(0.2, 0)},
        {"scaled up", 2, QTransform::fromScale(1.1, 1.1)},
        {"another density", 1, QTransform()},
    };
    for (const auto& c : cases) {
        QImage canvas = canvasAt(c.ratio);
        {
            QPainter p(&canvas);
            p.setTransform(c.world);
            EXPECT_FALSE(paintBoardImageCopy(p, QPointF(5, 5), marked(), 2)) << c.name;
        }
        EXPECT_EQ(canvas, canvasAt(c.ratio)) << c.name;
    }
}

TEST(BoardImageMaking, DrawsAtTheScaleFromTheCornerOnTransparency)
{
    // The square (10.5, 20) .. (12, 21.5) at 2x from the corner (10, 20) covers device pixels 1..3 × 0..2.
    const QImage image = paintBoardImage(QSize(6, 5), 2, QPointF(10, 20), [](QPainter& art) {
        EXPECT_TRUE(art.testRenderHint(QPainter::Antialiasing));
        art.fillRect(QRectF(10.5, 20, 1.5, 1.5), Qt::blue);
    });
    ASSERT_EQ(image.size(), QSize(6, 5));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 3 && y <= 2;
            EXPECT_EQ(image.pixel(x, y), inside ? qRgb(0, 0, 255) : 0u) << x << "," << y;
        }
}

} // namespace
