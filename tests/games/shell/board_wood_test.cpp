// The wood's bevel blended straight into the painter's image keeps the look of its stroke, which a painter
// with a clip of its own still draws.
#include "games/shell/board_wood.h"

#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace board_wood_tests {

using kavo::paintBoardBevel;
using kavo::paintBoardWoodBase;

TEST(BoardWood, TheBevelBlendedIntoTheImageLooksAsItsStroke)
{
    const kavo::BoardWood wood{{0xFFF1CF85, 0xFFE6BC6C, 0xFFEDC67A}, 0xFFA0702C, 0xFF2E2110, 0xFF5A3F17};
    const struct {
        double side;
        double ratio;
        double radius; // of the width
    } cases[] = {{300, 2, 0.018}, {301, 1, 0.02}, {240, 1.5, 0.018}, {600, 2, 0.02}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.side);
        SCOPED_TRACE(one.ratio);
        const auto bevelled = [&one, &wood](bool clipped) {
            QImage image(int(one.side * one.ratio), int(one.side * one.ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(one.ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            const QSizeF size(one.side, one.side);
            paintBoardWoodBase(p, size, wood);
            if (clipped) p.setClipRect(QRectF(QPointF(0, 0), size));
            paintBoardBevel(p, size, QColor(255, 255, 255, 77), QColor(0, 0, 0, 51), one.radius * one.side);
            return image;
        };
        const QImage direct = bevelled(false);
        const QImage stroked = bevelled(true);
        EXPECT_LE(kavo::test::largestDifference(direct, stroked), 24); // an edge pixel's cover, at most
        EXPECT_EQ(kavo::test::pixelsBeyondHalfAPixel(direct, stroked, 3), 0);
    }
}

} // namespace board_wood_tests
