// The blurred stroke and fill made as one channel of cover against the stroke and fill blurred as a layer.
#include "verad/verad_blur.h"
#include "verad/verad_soft_strokes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo {
namespace {

// A piece-like outline: a rounded square with a round tab on its right side, in a 1000-unit cell.
QPainterPath pieceOutline()
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(1000, 0);
    path.lineTo(1000, 380);
    path.cubicTo(1250, 300, 1250, 700, 1000, 620);
    path.lineTo(1000, 1000);
    path.lineTo(0, 1000);
    path.closeSubpath();
    return path;
}

struct Difference {
    double mean = 0;
    int worst = 0;
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int c : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                sum += std::abs(c);
                d.worst = std::max(d.worst, std::abs(c));
            }
        }
    }
    d.mean = sum / (4.0 * a.width() * a.height());
    return d;
}

// One key part changed at a time: the scale (a piece's cell in pixels), the width, the blur, the colour. Within
// half a level on average; the rims of sharp corners differ most (up to twelve levels for an opaque colour).
TEST(VeradSoftStrokes, TheBlurredStrokeMatchesTheStrokeBlurredAsALayer)
{
    struct Case {
        double cell;
        double width;
        double sigma;
        QRgb colour;
    };
    for (const Case& c : {Case{132, 30, 7, 0x8CFFFFFF}, Case{132, 34, 8, 0x7A000000}, Case{240, 30, 7, 0x8CFFFFFF},
                          Case{132, 60, 7, 0x8CFFFFFF}, Case{132, 30, 20, 0x8CFFFFFF}, Case{96, 34, 8, 0xFF3050A0}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " width " << c.width << " sigma " << c.sigma);
        const int side = int(std::ceil(c.cell * 1.6));
        QImage base(side, side, QImage::Format_ARGB32_Premultiplied);
        base.fill(QColor(0xFF806040));
        const QTransform device = QTransform::fromTranslate(0.2 * c.cell, 0.2 * c.cell).scale(c.cell / 1000, c.cell / 1000);
        const QPainterPath outline = pieceOutline();

        QImage layered = base;
        {
            QPainter p(&layered);
            p.setTransform(device);
            veradPaintBlurred(p, QRectF(-260, -260, 1520, 1520), c.sigma, [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing, true);
                QPen pen(QColor::fromRgba(c.colour), c.width);
                pen.setJoinStyle(Qt::RoundJoin);
                q.strokePath(outline, pen);
            });
        }
        QImage direct = base;
        veradFillBlurredStroke(direct, outline.toSubpathPolygons(device), c.width / 2 * c.cell / 1000, c.sigma * c.cell / 1000,
                               QColor::fromRgba(c.colour));
        const Difference d = differenceOf(direct, layered);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LE(d.worst, 12);
        EXPECT_NE(direct, base);
    }
}

// The blurred fill against the fill blurred as a layer, one key part changed at a time: the scale, the blur,
// the colour.
TEST(VeradSoftStrokes, TheBlurredFillMatchesTheFillBlurredAsALayer)
{
    struct Case {
        double cell;
        double sigma;
        QRgb colour;
    };
    for (const Case& c : {Case{66, 26, 0xB3000000}, Case{120, 26, 0xB3000000}, Case{66, 60, 0xB3000000},
                          Case{66, 26, 0xFF3050A0}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " sigma " << c.sigma);
        const int side = int(std::ceil(c.cell * 1.8));
        QImage base(side, side, QImage::Format_ARGB32_Premultiplied);
        base.fill(Qt::transparent);
        const QTransform device = QTransform::fromTranslate(0.3 * c.cell, 0.3 * c.cell).scale(c.cell / 1000, c.cell / 1000);
        const QPainterPath outline = pieceOutline();
        QImage layered = base;
        {
            QPainter p(&layered);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setTransform(device);
            veradPaintBlurred(p, QRectF(-400, -400, 1800, 1800), c.sigma, [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing, true);
                q.fillPath(outline, QColor::fromRgba(c.colour));
            });
        }
        QImage direct = base;
        veradFillBlurredPath(direct, device.map(outline), c.sigma * c.cell / 1000, QColor::fromRgba(c.colour));
        const Difference d = differenceOf(direct, layered);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LE(d.worst, 2);
        EXPECT_NE(direct, base);
    }
}

// The rims in one pass against each rim stroked over the others by the painter, one key part changed at a time:
// the scale, the rims' widths, their strengths, the colour, an open line. Within half a level on average; the
// rims' antialiased edges differ most (a few levels for a faint shadow, sixteen for a strong colour).
TEST(VeradSoftStrokes, TheRimsMatchEachRimStrokedOverTheOthers)
{
    struct Case {
        double cell;
        std::vector<VeradRim> rims; // in units of the 1000-unit cell
        QRgb colour;
        bool open;
        int worst; // levels at the rims' antialiased edges
    };
    const std::vector<VeradRim> four{{160, 0.22}, {120, 0.22}, {80, 0.22}, {40, 0.22}};
    for (const Case& c : {Case{132, four, 0x24000000, false, 4}, Case{240, four, 0x24000000, false, 4},
                          Case{132, {{200, 0.22}, {50, 0.22}}, 0x24000000, false, 6},
                          Case{132, {{160, 0.2}, {40, 0.6}}, 0x24000000, false, 6},
                          Case{132, four, 0xCCF0B030, false, 16}, Case{132, four, 0xCCF0B030, true, 8}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " rims " << c.rims.size() << " open " << c.open);
        const int side = int(std::ceil(c.cell * 1.8));
        QImage base(side, side, QImage::Format_ARGB32_Premultiplied);
        base.fill(QColor(0xFFE0E4EA));
        const QTransform device = QTransform::fromTranslate(0.3 * c.cell, 0.3 * c.cell).scale(c.cell / 1000, c.cell / 1000);
        QPainterPath shape = pieceOutline();
        if (c.open) {
            shape = QPainterPath(QPointF(0, 0));
            shape.lineTo(500, 800);
            shape.lineTo(1000, 200);
        }
        QImage stroked = base;
        {
            QPainter p(&stroked);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setTransform(device);
            for (const VeradRim& rim : c.rims) {
                QColor colour = QColor::fromRgba(c.colour);
                colour.setAlphaF(float(colour.alphaF() * rim.alpha));
                p.strokePath(shape, QPen(colour, 2 * rim.halfWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            }
        }
        std::vector<VeradRim> rims = c.rims;
        for (VeradRim& rim : rims) rim.halfWidth *= c.cell / 1000;
        QImage direct = base;
        veradStrokeRims(direct, shape.toSubpathPolygons(device), rims, QColor::fromRgba(c.colour));
        const Difference d = differenceOf(direct, stroked);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LE(d.worst, c.worst);
        EXPECT_NE(direct, base);
    }
}

// A shadow's rims under the opaque shape painted next: the pixels wholly under it are left alone, and once
// the shape is filled the picture is the one the rims stroked everywhere give, to the bit.
TEST(VeradSoftStrokes, RimsUnderTheOpaqueShapePaintedNextAreLeftAloneToTheSamePicture)
{
    const std::vector<VeradRim> rims{{24, 0.22}, {18, 0.22}, {12, 0.22}, {6, 0.22}};
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(40, 30, 180, 120), 22, 22);
    QPainterPath turned;
    turned.addPolygon(QPolygonF({QPointF(130, 20), QPointF(230, 110), QPointF(130, 200), QPointF(30, 110)}));
    turned.closeSubpath();
    for (const QPainterPath& shape : {rounded, turned}) {
        for (const QPointF shift : {QPointF(0, 9), QPointF(0, 0), QPointF(-5, 14)}) {
            SCOPED_TRACE(testing::Message() << "shift " << shift.x() << "," << shift.y());
            QImage base(260, 240, QImage::Format_ARGB32_Premultiplied);
            base.fill(QColor(0xFFE0E4EA));
            const QList<QPolygonF> outline = shape.translated(shift).toSubpathPolygons();
            const QPolygonF covered = shape.toFillPolygons().front();
            QImage everywhere = base;
            veradStrokeRims(everywhere, outline, rims, QColor(0, 0, 0, 36));
            QImage outside = base;
            veradStrokeRims(outside, outline, rims, QColor(0, 0, 0, 36), covered);
            EXPECT_NE(outside, everywhere);
            EXPECT_EQ(outside.pixel(130, 110), base.pixel(130, 110));
            for (QImage* image : {&everywhere, &outside}) {
                QPainter p(image);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.fillPath(shape, QColor(0xFF8090A0));
            }
            EXPECT_EQ(outside, everywhere);
        }
    }
}

TEST(VeradSoftStrokes, NothingOutsideTheImageOrOfAnotherFormatIsTouched)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QImage before = image;
    veradFillBlurredStroke(image, {QPolygonF({QPointF(100, 100), QPointF(200, 100)})}, 2, 1, Qt::white);
    EXPECT_EQ(image, before);
    QImage rgb(40, 40, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    const QImage rgbBefore = rgb;
    veradFillBlurredStroke(rgb, {QPolygonF({QPointF(0, 20), QPointF(40, 20)})}, 2, 1, Qt::white);
    QPainterPath far;
    far.addRect(100, 100, 20, 20);
    veradFillBlurredPath(image, far, 1, Qt::white);
    EXPECT_EQ(image, before);
    QPainterPath inside;
    inside.addRect(10, 10, 20, 20);
    veradFillBlurredPath(rgb, inside, 1, Qt::white);
    veradStrokeRims(rgb, {QPolygonF({QPointF(0, 20), QPointF(40, 20)})}, {{4, 0.5}}, Qt::white);
    EXPECT_EQ(rgb, rgbBefore);
    veradStrokeRims(image, {QPolygonF({QPointF(100, 100), QPointF(200, 100)})}, {{4, 0.5}}, Qt::white);
    EXPECT_EQ(image, before);
}

} // namespace
} // namespace kavo
