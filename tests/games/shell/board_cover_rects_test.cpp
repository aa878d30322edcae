// Rectangles and a rectangle's band blended from their covered area look as Qt's antialiased strokes of the
// same lines and border, on a plain image and through a painter that cannot be blended into.
#include "games/shell/board_cover_rects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using namespace kavo;

constexpr double kRatio = 2;

// A 120-point square at ratio 2 over a gradient, so that the blend over a coloured, part-clear ground shows.
QImage ground()
{
    QImage image(int(120 * kRatio), int(120 * kRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 120, 120);
    fill.setColorAt(0, QColor(240, 200, 120));
    fill.setColorAt(1, QColor(40, 90, 160, 120));
    p.fillRect(QRectF(0, 0, 120, 100), fill);
    return image;
}

QImage painted(const std::function<void(QPainter&)>& paint)
{
    QImage image = ground();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

// How far two pictures are apart: the largest difference in a channel, and how many pixels differ by more than
// two levels in one.
struct Gaps {
    int largest = 0;
    int apart = 0;
};

Gaps gaps(const QImage& a, const QImage& b)
{
    Gaps out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int gap = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                      std::abs(qAlpha(p) - qAlpha(q))});
            out.largest = std::max(out.largest, gap);
            out.apart += gap > 2 ? 1 : 0;
        }
    return out;
}

const QColor kInk(46, 33, 16, 204);

// Grid lines at fractions of a device pixel, crossing each other and running off the image.
void strokeLines(QPainter& p)
{
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(kInk, 0.7 + 0.37 * i, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8.3, 10.15 + 17.3 * i), QPointF(131.6, 10.15 + 17.3 * i));
        p.drawLine(QPointF(10.4 + 19.1 * i, 7.7), QPointF(10.4 + 19.1 * i, 100.35));
    }
}

void blendLines(QPainter& p)
{
    std::vector<QRectF> rects;
    for (int i = 0; i < 6; ++i) {
        const double w = 0.7 + 0.37 * i;
        rects.emplace_back(8.3, 10.15 + 17.3 * i - w / 2, 131.6 - 8.3, w);
        rects.emplace_back(10.4 + 19.1 * i - w / 2, 7.7, w, 100.35 - 7.7);
    }
    paintBoardRects(p, rects, kInk);
}

TEST(BoardCoverRects, LinesLookAsTheirFlatCappedStrokesEachBlendedAlone)
{
    const QImage stroked = painted(strokeLines);
    const QImage blended = painted(blendLines);
    EXPECT_NE(blended, ground());
    EXPECT_LE(gaps(stroked, blended).largest, 2);
    // Where the painter cannot be blended into (a clip), the same rectangles are filled by Qt.
    const QImage clipped = painted([](QPainter& p) {
        p.setClipRect(QRectF(0, 0, 120, 120));
        blendLines(p);
    });
    EXPECT_LE(gaps(stroked, clipped).largest, 2);
}

TEST(BoardCoverRects, TheBandLooksAsTheMitredStrokeOfItsRectangle)
{
    const QRectF edge(12.35, 9.8, 93.4, 81.15);
    for (const double width : {1.3, 2.45, 4.1}) {
        const double h = width / 2;
        const QRectF outer = edge.adjusted(-h, -h, h, h);
        const QRectF inner = edge.adjusted(h, h, -h, -h);
        const QImage filled = painted([&](QPainter& p) {
            QPainterPath band;
            band.addRect(outer);
            band.addRect(inner);
            p.fillPath(band, kInk);
        });
        const QImage stroked = painted([&](QPainter& p) {
            p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(edge);
        });
        const auto band = [&](QPainter& p) { paintBoardFrameBand(p, outer, inner, kInk); };
        const QImage blended = painted(band);
        EXPECT_NE(blended, ground()) << width;
        EXPECT_LE(gaps(filled, blended).largest, 2) << width;
        // The stroke's own joins differ from its band on a pixel at a corner or so.
        EXPECT_LE(gaps(stroked, blended).apart, 4) << width;
        const QImage clipped = painted([&](QPainter& p) {
            p.setClipRect(QRectF(0, 0, 120, 120));
            band(p);
        });
        EXPECT_LE(gaps(filled, clipped).largest, 2) << width;
    }
}

} // namespace
