// The reversi painters by pixel probes: a disc turning (former face flat, edge-on, new face flat), later
// rings waiting flat on their former face, the badge placement at the edges, the legal-move dots, nothing
// for a side of none, and the two felt caches.
#include "games/reversi/reversi_board_painter.h"

#include "games/shell/recorded_picture_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

using namespace kavo;
using namespace kavo::reversi;

namespace {

constexpr double kDiscSide = 100;
constexpr double kDiscRadius = 30;
const QPointF kDiscCentre(50, 50);

QImage canvas(double side, double ratio = 1)
{
    QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paintedDisc(double flip, int disc = kReversiBlack, std::optional<int> from = kReversiWhite)
{
    QImage image = canvas(kDiscSide);
    QPainter p(&image);
    paintReversiDisc(p, kDiscCentre, disc, kDiscRadius, 0, flip, from);
    return image;
}

QImage paintedLayer(ReversiLayer layer, const ReversiPaint& paint, double side)
{
    QImage image = canvas(side);
    QPainter p(&image);
    paintReversiLayer(p, layer, paint, side);
    return image;
}

bool light(QColor c) { return c.alpha() > 240 && c.red() > 190 && c.green() > 190 && c.blue() > 180; }
bool dark(QColor c) { return c.alpha() > 240 && c.red() < 90 && c.green() < 90 && c.blue() < 90; }

// A point to the side of the centre, across the axis the disc turns about (angle 0 turns it left to right).
QColor beside(const QImage& image, double lift = 0)
{
    return image.pixelColor(int(kDiscCentre.x() - 0.55 * kDiscRadius), int(kDiscCentre.y() - 0.1 * kDiscRadius * lift));
}

TEST(ReversiPainterTest, ADiscTurnsEdgeOnAndSwitchesFaceHalfWay)
{
    // Flat on the former face, the new face not yet shown.
    EXPECT_TRUE(light(beside(paintedDisc(0)))) << beside(paintedDisc(0)).name().toStdString();
    // Half way: the face is a band as thick as the disc; beside it only the faint shadow.
    const QImage edge = paintedDisc(0.5);
    EXPECT_LT(beside(edge, 1).alpha(), 120);
    int band = 0;
    for (int dx = -4; dx <= 4; ++dx)
        band = std::max(band, edge.pixelColor(int(kDiscCentre.x()) + dx, int(kDiscCentre.y() - 0.1 * kDiscRadius)).alpha());
    EXPECT_GT(band, 240);
    // Past half way the new face shows, flat again at the end.
    EXPECT_TRUE(dark(beside(paintedDisc(1)))) << beside(paintedDisc(1)).name().toStdString();
    // A resting disc without a former face is drawn on its own face.
    EXPECT_TRUE(dark(beside(paintedDisc(0, kReversiBlack, std::nullopt))));
}

TEST(ReversiPainterTest, EachRingTurnsInItsOwnWindowOfTheRun)
{
    struct Case {
        int ring;
        double millis;
        double progress;
    };
    const Case cases[] = {{1, 0, 0}, {1, 30, 0}, {1, 142.5, 0.5}, {1, 255, 1}, {1, 526, 1},
                          {5, 285, 0}, {5, 286, 0}, {5, 398.5, 0.5}, {5, 511, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ring " << c.ring << " at " << c.millis);
        EXPECT_NEAR(reversiFlipProgress(c.ring, c.millis), c.progress, 1e-3);
    }
    EXPECT_EQ(reversiFlipRunMillis(5), 526);
    EXPECT_EQ(reversiFlipRunMillis(1), 270);
    // The farthest ring of a five-ring run is still 15 ms from the run's end when it has turned.
    EXPECT_DOUBLE_EQ(reversiFlipProgress(5, 526 - 15), 1);
}

TEST(ReversiPainterTest, ALaterRingWaitsFlatOnItsFormerFace)
{
    constexpr double kSide = 400;
    const ReversiGeometry g = ReversiGeometry::of(kSide);
    ReversiPaint paint;
    paint.board[0] = kReversiBlack;
    paint.board[5] = kReversiBlack; // five rings out, turning from white
    paint.flips[5] = {5, kReversiWhite, 0};
    paint.flip = {100.0 / 526, true, 526};
    const QImage motion = paintedLayer(ReversiLayer::motion, paint, kSide);
    const QPointF c = g.centre(5);
    const QColor side = motion.pixelColor(int(c.x() - 0.55 * g.discRadius()), int(c.y()));
    EXPECT_TRUE(light(side)) << side.name(QColor::HexArgb).toStdString();
    // The still layer leaves the disc in motion to the motion layer.
    const QImage still = paintedLayer(ReversiLayer::still, paint, kSide);
    EXPECT_FALSE(dark(still.pixelColor(int(c.x() - 0.55 * g.discRadius()), int(c.y()))));
    EXPECT_FALSE(light(still.pixelColor(int(c.x() - 0.55 * g.discRadius()), int(c.y()))));
}

TEST(ReversiPainterTest, TheBadgeStaysOnTheFeltAtTheRightColumnAndTheTopRow)
{
    const ReversiGeometry g = ReversiGeometry::of(400);
    const QString text = QStringLiteral("+3");
    struct Case {
        const char* what;
        int point;
        bool left;
        bool below;
    };
    const Case cases[] = {
        {"in the middle: right and above", 27, false, false},
        {"at the right column: to the left", 31, true, false},
        {"at the top row: below", 3, false, true},
        {"at the top right corner: left and below", 7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF centre = g.centre(c.point);
        const QRectF badge = reversiBadgeRect(g, centre, text, QString());
        EXPECT_EQ(badge.center().x() < centre.x(), c.left);
        EXPECT_EQ(badge.center().y() > centre.y(), c.below);
        EXPECT_NEAR(std::abs(badge.center().x() - centre.x()), 0.3 * g.cell, 1e-9);
        EXPECT_NEAR(std::abs(badge.center().y() - centre.y()), 0.34 * g.cell, 1e-9);
    }
}

TEST(ReversiPainterTest, DotsMarkOnlyEmptyLegalPointsAwayFromThePreview)
{
    constexpr double kSide = 400;
    const ReversiGeometry g = ReversiGeometry::of(kSide);
    constexpr int kDot = 19;
    constexpr int kPreview = 26;
    constexpr int kTaken = 27;
    ReversiPaint bare;
    bare.board = reversiStartBoard();
    bare.toPlay = kReversiBlack;
    ReversiPaint marked = bare;
    marked.hints = {kDot, kPreview, kTaken};
    marked.preview = kPreview;
    const QImage without = paintedLayer(ReversiLayer::still, bare, kSide);
    const QImage with = paintedLayer(ReversiLayer::still, marked, kSide);
    const auto at = [&g](const QImage& image, int point) { return image.pixel(g.centre(point).toPoint()); };
    EXPECT_NE(at(with, kDot), at(without, kDot));
    EXPECT_EQ(at(with, kPreview), at(without, kPreview));
    EXPECT_EQ(at(with, kTaken), at(without, kTaken));

    // With no side to play neither dots nor the preview are drawn.
    ReversiPaint none = marked;
    none.toPlay.reset();
    none.previewFlips = {27};
    ReversiPaint emptyMotion;
    emptyMotion.board = bare.board;
    EXPECT_EQ(paintedLayer(ReversiLayer::still, none, kSide), paintedLayer(ReversiLayer::still, emptyMotion, kSide));
    EXPECT_EQ(paintedLayer(ReversiLayer::motion, none, kSide), paintedLayer(ReversiLayer::motion, emptyMotion, kSide));
    // With a side the preview draws its ghost there.
    EXPECT_NE(paintedLayer(ReversiLayer::motion, marked, kSide).pixel(g.centre(kPreview).toPoint()),
              paintedLayer(ReversiLayer::motion, emptyMotion, kSide).pixel(g.centre(kPreview).toPoint()));
}

TEST(ReversiPainterTest, TheFeltCachesEvictTheirOldest)
{
    ReversiFelts felts;
    (void)reversiFeltImage(felts, QSizeF(100, 100), false, 1);
    (void)reversiFeltImage(felts, QSizeF(100, 100), false, 2);
    EXPECT_EQ(felts.imageKeys().size(), 2u);
    (void)reversiFeltImage(felts, QSizeF(100, 100), true, 1);
    ASSERT_EQ(felts.imageKeys().size(), 2u);
    EXPECT_EQ(felts.imageKeys().front(), QStringLiteral("200x200-false"));
    EXPECT_EQ(felts.imageKeys().back(), QStringLiteral("100x100-true"));
    // The images are rasterised straight, without recording a picture.
    EXPECT_EQ(felts.pictures().size(), 0);

    felts.release();
    for (int i = 0; i < 10; ++i) (void)reversiFeltPicture(felts, QSizeF(40 + i, 40 + i), false);
    EXPECT_EQ(felts.pictures().size(), 9);
    EXPECT_FALSE(felts.pictures().contains(QStringLiteral("40x40-false")));
    EXPECT_TRUE(felts.pictures().contains(QStringLiteral("49x49-false")));
    EXPECT_EQ(reversiFeltKey(QSizeF(400, 400), true), QStringLiteral("400x400-true"));
    felts.release();
    EXPECT_EQ(felts.pictures().size(), 0);
    EXPECT_TRUE(felts.imageKeys().empty());
}

TEST(ReversiPainterTest, TheFeltIsTheSameAtEveryPaint)
{
    ReversiFelts first;
    ReversiFelts second;
    EXPECT_EQ(reversiFeltImage(first, QSizeF(120, 120), false, 1), reversiFeltImage(second, QSizeF(120, 120), false, 1));
}

// The kept felt image, rasterised without strokes, against the felt painted as vectors at the same device
// size, one key part changed at a time: the look, the size, the ratio. Within a level on average, more than
// six levels off at no more than one channel in a thousand (where fibres cross), twelve at the most.
TEST(ReversiPainterTest, TheRasterisedFeltLooksLikeTheVectorFelt)
{
    struct Case {
        QSizeF size;
        bool dark;
        double ratio;
    };
    for (const Case& c : {Case{{320, 320}, false, 2}, Case{{320, 320}, true, 2}, Case{{200, 140}, false, 2},
                          Case{{320, 320}, false, 1}, Case{{90, 90}, true, 1.5}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " dark " << c.dark << " ratio " << c.ratio);
        ReversiFelts felts;
        const QImage kept = reversiFeltImage(felts, c.size, c.dark, c.ratio);
        QImage fresh(kept.size(), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        {
            QPainter p(&fresh);
            p.scale(kept.width() / c.size.width(), kept.height() / c.size.height());
            paintReversiFelt(p, c.size, c.dark);
        }
        double sum = 0;
        int worst = 0;
        int far = 0;
        for (int y = 0; y < kept.height(); ++y) {
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb a = kept.pixel(x, y);
                const QRgb b = fresh.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)}) {
                    sum += std::abs(d);
                    worst = std::max(worst, std::abs(d));
                    if (std::abs(d) > 6) ++far;
                }
            }
        }
        EXPECT_LT(sum / (4.0 * kept.width() * kept.height()), 1.0);
        EXPECT_LE(worst, 12);
        EXPECT_LE(far, kept.width() * kept.height() * 4 / 1000);
    }
    // A felt of another size or look is another image.
    ReversiFelts felts;
    const QImage lightFelt = reversiFeltImage(felts, QSizeF(120, 120), false, 1);
    EXPECT_NE(lightFelt, reversiFeltImage(felts, QSizeF(120, 120), true, 1));
    EXPECT_NE(lightFelt.size(), reversiFeltImage(felts, QSizeF(120, 120), false, 2).size());
}

TEST(ReversiPainterTest, TheScoreTrackKeepsItsMarkerInside)
{
    QImage image(200, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paintReversiScoreTrack(p, QSizeF(200, 14), 0, Qt::gray, QColor(0xFF2F6BFF));
    }
    // Black's share held to 5: the marker's blue at x = 5, black left of it, white beyond.
    EXPECT_EQ(image.pixelColor(5, 1).blue(), 0xFF);
    EXPECT_LT(image.pixelColor(3, 7).red(), 120);
    EXPECT_GT(image.pixelColor(100, 7).red(), 200);
}

} // namespace
