// The bubble's decoration painted with its plain fill split into rectangles and corners gives the pixels
// of the decoration's own painting: every style, light and dark, each run's radii, sizes down to where the
// corners meet, whole and fractional places and ratios, over a patterned ground.
#include "conversation/bubble_surface_paint.h"

#include "appearance/bubble_style.h"
#include "verad/verad_tokens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace kavo {
namespace {

// Paints every decoration twice over copies of one patterned image, once by the decoration's own
// paint and once by paintBubbleDecoration, and requires the two images to be equal. The image is
// made in device pixels and then given its ratio, so both painters take the same logical box. The
// ground changes from pixel to pixel, so a pixel that is covered differently is less likely to
// hide against it. The test walks the full product of its lists and stops at the first case that
// differs.
QImage ground(QSize logical, double ratio)
{
    // The product is rounded to whole device pixels: a logical 101x100 at 1.5 is 151.5x150 and
    // becomes 152x150.
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Coordinates here are device pixels. Red stays within 200 to 249 and green within 210 to 249,
    // so no channel overflows, and qRgb makes each pixel opaque.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(200 + (x * 7 + y * 3) % 50, 210 + (x + y) % 40, 230));
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(BubbleSurfacePaint, ThePlainFillSplitPaintsTheDecorationsPixels)
{
    const std::vector<VeradCornerRadii> radii = {BubbleStyle::radius(true), VeradCornerRadii(20, 6, 20, 6), VeradCornerRadii(6, 20, 6, 20)};
    // The 24 high box is lower than a side with a 20 corner needs, which is at least 20 + 6 = 26,
    // so its corners have to meet.
    const std::vector<QSizeF> sizes = {QSizeF(240, 150), QSizeF(60, 37), QSizeF(41, 40), QSizeF(300, 24)};
    // The second place puts edges between device pixels: 30.25 is 60.5 at ratio 2. At 1.5 even the
    // whole place does, as 31 becomes 46.5.
    const std::vector<QPointF> places = {QPointF(31, 29), QPointF(30.5, 30.25)};
    const std::vector<const BubbleStyle*> styles = {&BubbleStyle::accent(), &BubbleStyle::adaptive(), &BubbleStyle::named(QStringLiteral("jade"))};
    int cases = 0;
    for (const VeradBrightness brightness : {VeradBrightness::light, VeradBrightness::dark})
        for (const double ratio : {1.0, 2.0, 1.5})
            for (const BubbleStyle* style : styles)
                for (const bool outgoing : {true, false})
                    for (const std::optional<QRgb> border : {std::optional<QRgb>(), std::optional<QRgb>(0xFFE5484D)})
                        for (const VeradCornerRadii& corners : radii)
                            for (const QSizeF& size : sizes)
                                for (const QPointF& at : places) {
                                    const BubbleDecoration d =
                                        style->decorationFor(VeradTokens::of(brightness), outgoing, border, corners);
                                    const QRectF box(at, size);
                                    // The box starts about 30 in, so 60 more leaves about 30 on
                                    // each side, and what is painted around the box is compared
                                    // too.
                                    const QSize area = (size + QSizeF(60, 60)).toSize();
                                    QImage direct = ground(area, ratio);
                                    QImage split = direct.copy();
                                    {
                                        // The scope ends the painter before the images are
                                        // compared.
                                        QPainter painter(&direct);
                                        d.paint(painter, box);
                                    }
                                    {
                                        QPainter painter(&split);
                                        paintBubbleDecoration(painter, d, box);
                                    }
                                    ASSERT_TRUE(split == direct)
                                        << style->name.toStdString() << " " << size.width() << "x" << size.height() << " at "
                                        << at.x() << "," << at.y() << " ratio " << ratio << " radii " << corners.topLeft << "/"
                                        << corners.topRight << "/" << corners.bottomLeft << "/" << corners.bottomRight
                                        << (brightness == VeradBrightness::dark ? " dark" : " light");
                                    ++cases;
                                }
    // Guards against a list left empty, which would pass without comparing anything. The lists as
    // they stand give 1728 cases.
    EXPECT_GT(cases, 0);
}

} // namespace
} // namespace kavo
