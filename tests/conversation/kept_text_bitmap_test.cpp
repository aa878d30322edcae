// Lines copied from their kept bitmap are the pixels drawing them over their ground gives.
#include "conversation/kept_text_bitmap.h"
#include "conversation/wrapped_text_layout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Paints the same wrapped lines twice, once straight onto an image and once through a kept bitmap,
// and requires equal pixels. Each case in the table supplies a device ratio, an opaque ground and
// an ink. The first paint through the bitmap starts with nothing kept and the second follows on
// the same object, so both ways of drawing are compared. The last test turns to the conditions
// under which draw returns false and keeps nothing.
QFont bitmapPixelFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

struct BitmapCase {
    const char* name;
    int ratio;
    QRgb ground;
    QRgb ink;
};

class KeptTextBitmapTest : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(KeptTextBitmapTest, CopiesThePixelsOfDrawingTheLinesOverTheirGround)
{
    const BitmapCase& c = GetParam();
    const QString text = QStringLiteral("the cabin map train station nine snacks weekend rain jacket 周末 🌧️ Привет");
    const QFont font = bitmapPixelFont(16);
    WrappedTextLayout lines;
    lines.layOut(text, font, 180);
    // The height is rounded up so that all four edges lie on whole pixels; draw refuses a
    // rectangle that is off the grid.
    const QRectF rect(13, 9, 180, std::ceil(lines.size().height()));
    const auto frame = [&] {
        // At ratio 2 the image is 440 pixels wide for 220 logical ones. The grey margin around the
        // rectangle makes paint that spills outside it show up as a difference.
        QImage image(QSize(220, int(rect.bottom()) + 12) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(0xFF808080);
        return image;
    };
    QImage direct = frame();
    {
        QPainter painter(&direct);
        painter.fillRect(rect, QColor::fromRgba(c.ground));
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(c.ink));
        lines.draw(painter, rect);
    }
    KeptTextBitmap kept;
    for (int paint = 0; paint < 2; ++paint) {
        QImage copied = frame();
        QPainter painter(&copied);
        painter.fillRect(rect, QColor::fromRgba(c.ground));
        painter.setFont(font);
        ASSERT_TRUE(kept.draw(painter, lines, rect, QPen(QColor::fromRgba(c.ink)), c.ground));
        // The painter ends before the image is compared, so all its drawing is in the pixels.
        painter.end();
        EXPECT_TRUE(copied == direct) << "paint " << paint;
    }
    EXPECT_TRUE(kept.isKept());
    // New lines are drawn anew, not copied from the old bitmap.
    lines.layOut(text, font, 120);
    const QRectF narrow(13, 9, 120, std::ceil(lines.size().height()));
    QImage again = frame();
    QImage fresh = frame();
    {
        QPainter painter(&again);
        painter.setFont(font);
        // Nothing fills the ground here first, so the images can match only if draw lays down the
        // ground itself.
        ASSERT_TRUE(kept.draw(painter, lines, narrow, QPen(QColor::fromRgba(c.ink)), c.ground));
        QPainter plain(&fresh);
        plain.fillRect(narrow, QColor::fromRgba(c.ground));
        plain.setFont(font);
        plain.setPen(QColor::fromRgba(c.ink));
        lines.draw(plain, narrow);
    }
    EXPECT_TRUE(again == fresh);
}

INSTANTIATE_TEST_SUITE_P(Grounds, KeptTextBitmapTest,
                         ::testing::Values(BitmapCase{"lightAt1x", 1, 0xFFFFFFFF, 0xFF14151A}, BitmapCase{"lightAt2x", 2, 0xFFFFFFFF, 0xFF14151A},
                                           BitmapCase{"accentAt1x", 1, 0xFF4F46E5, 0xFFFFFFFF}, BitmapCase{"darkAt2x", 2, 0xFF1B1D24, 0xFFECEEF4}),
                         [](const ::testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

TEST(KeptTextBitmap, LeavesToDirectDrawingWhatACopyWouldChange)
{
    WrappedTextLayout lines;
    lines.layOut(QStringLiteral("hello there"), bitmapPixelFont(16), 120);
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    KeptTextBitmap kept;
    const QPen pen(Qt::black);
    EXPECT_FALSE(kept.draw(painter, lines, QRectF(10.5, 4, 120, 20), pen, 0xFFFFFFFF)) << "half a pixel off the grid";
    EXPECT_FALSE(kept.draw(painter, lines, QRectF(10, 4, 120, 20), pen, 0x80FFFFFF)) << "a see-through ground";
    painter.setOpacity(0.5);
    EXPECT_FALSE(kept.draw(painter, lines, QRectF(10, 4, 120, 20), pen, 0xFFFFFFFF)) << "painted see-through";
    // Opacity goes back to 1 so that the scale is the only reason left to refuse.
    painter.setOpacity(1);
    painter.scale(1.5, 1.5);
    EXPECT_FALSE(kept.draw(painter, lines, QRectF(10, 4, 120, 20), pen, 0xFFFFFFFF)) << "a fractional scale";
    EXPECT_FALSE(kept.isKept());
}

} // namespace
} // namespace kavo::test
