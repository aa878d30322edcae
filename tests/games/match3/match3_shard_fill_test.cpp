// The shards' kites blended straight into a painter's image: the look of the antialiased polygon, and the
// painters that may take that road.
#include "games/match3/match3_shard_fill.h"

#include "tests/games/match3/match3_paint_probe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {
namespace {

QImage canvas(QRgb background) { return testing::filledImage(QSize(96, 96), background); }

struct Difference {
    int largest = 0; // of any channel of any pixel
    int beyondTwo = 0; // pixels with a channel more than two levels apart
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            int pixel = 0;
            for (const int shift : {0, 8, 16, 24}) pixel = std::max(pixel, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
            difference.largest = std::max(difference.largest, pixel);
            difference.beyondTwo += int(pixel > 2);
        }
    }
    return difference;
}

struct Kite {
    QPointF centre;
    double size;
    double angle;
    QColor colour;
    QRgb background;
};

TEST(M3ShardFill, AKiteLooksAsTheAntialiasedPolygonDoes)
{
    const Kite kites[] = {
        {{40.3, 41.7}, 26, 0.0, QColor(255, 80, 40), 0},
        {{40.5, 40.5}, 13, 0.7, QColor(255, 80, 40, 140), 0},
        {{47.2, 38.9}, 30, 2.4, QColor(60, 200, 255, 255), 0xFF202040},
        {{45.0, 45.0}, 5.5, 1.1, QColor(250, 240, 120, 90), 0xFFE3DEF8},
        {{50.9, 44.1}, 18, -0.35, QColor(120, 255, 140, 200), 0x80402010},
    };
    for (const Kite& kite : kites) {
        const QTransform turn = QTransform::fromTranslate(kite.centre.x(), kite.centre.y()).rotateRadians(kite.angle);
        const double s = kite.size;
        const QPointF corners[4] = {turn.map(QPointF(0, -s)), turn.map(QPointF(0.7 * s, 0)), turn.map(QPointF(0, s)),
                                    turn.map(QPointF(-0.7 * s, 0))};
        QImage vectors = canvas(kite.background);
        {
            QPainter p(&vectors);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kite.colour);
            p.drawPolygon(corners, 4);
        }
        QImage direct = canvas(kite.background);
        {
            QPainter p(&direct);
            const M3DirectTarget target = m3DirectTarget(p);
            ASSERT_EQ(target.image, &direct);
            m3FillConvex(target, corners, 4, kite.colour);
        }
        // The exact area of each pixel against the raster engine's sampled one: within four levels on the
        // rim, and most of the rim within two.
        const Difference difference = differenceOf(vectors, direct);
        EXPECT_LE(difference.largest, 4) << "kite of size " << s << " at angle " << kite.angle;
        EXPECT_LE(difference.beyondTwo, int(1.5 * s)) << "kite of size " << s << " at angle " << kite.angle;
        EXPECT_NE(direct, canvas(kite.background));
    }
}

TEST(M3ShardFill, OnlyAPlainPainterOfAPremultipliedImageIsATarget)
{
    QImage image = canvas(0);
    {
        QPainter p(&image);
        p.scale(2, 2);
        p.translate(3.5, -1);
        const M3DirectTarget plain = m3DirectTarget(p);
        EXPECT_EQ(plain.image, &image);
        EXPECT_EQ(plain.bounds, image.rect());
        p.save();
        p.rotate(10);
        EXPECT_EQ(m3DirectTarget(p).image, nullptr);
        p.restore();
        p.save();
        p.setOpacity(0.5);
        EXPECT_EQ(m3DirectTarget(p).image, nullptr);
        p.restore();
        p.save();
        p.setClipRect(QRect(0, 0, 10, 10));
        EXPECT_EQ(m3DirectTarget(p).image, nullptr);
        p.restore();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        EXPECT_EQ(m3DirectTarget(p).image, nullptr);
    }
    QImage straight(8, 8, QImage::Format_ARGB32);
    QPainter p(&straight);
    EXPECT_EQ(m3DirectTarget(p).image, nullptr);
}

// A widget's painting may blend only into its own part of the image it is rendered to.
class BoundsProbe final : public QWidget {
public:
    QRect bounds;
    bool direct = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const M3DirectTarget target = m3DirectTarget(p);
        direct = target.image != nullptr;
        bounds = target.bounds;
        // The widget's own top-left quarter, mapped as the shards map their kites.
        const QTransform device = p.deviceTransform();
        const QPointF corners[4] = {device.map(QPointF(0, 0)), device.map(QPointF(15, 0)), device.map(QPointF(15, 10)),
                                    device.map(QPointF(0, 10))};
        if (fill) m3FillConvex(target, corners, 4, QColor(0, 0, 255));
    }

public:
    bool fill = false;
};

TEST(M3ShardFill, AWidgetRenderedIntoAnImageKeepsToItsOwnRectangle)
{
    BoundsProbe probe;
    probe.resize(30, 20);
    QImage image = canvas(0);
    probe.render(&image, QPoint(12, 7));
    ASSERT_TRUE(probe.direct);
    EXPECT_EQ(probe.bounds, QRect(12, 7, 30, 20));

    // What the widget fills lands at its place in the image.
    probe.fill = true;
    probe.render(&image, QPoint(12, 7));
    EXPECT_EQ(image.pixel(12, 7), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(26, 16), 0xFF0000FFu);
    EXPECT_NE(image.pixel(27, 16), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(11, 7), 0u);

    // A kite larger than the widget leaves the rest of the image as it was.
    image.fill(0);
    const QPointF corners[4] = {{0, 0}, {96, 0}, {96, 96}, {0, 96}};
    m3FillConvex({&image, probe.bounds}, corners, 4, QColor(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 7), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(41, 26), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(11, 7), 0u);
    EXPECT_EQ(image.pixel(42, 26), 0u);
}

} // namespace
} // namespace kavo::match3
