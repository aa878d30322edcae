// The draughts board's layout and wood: square rectangles on a turned board, the printed names, the
// picture cache of one board view, and the shades that follow the square wherever turning puts it.
#include "games/draughts/draughts_board_wood.h"

#include "games/shell/recorded_picture_cache.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>

using namespace kavo;
using namespace kavo::draughts;

namespace {

QString labelOn(const DraughtsBoardGeometry& g, DraughtsVariant variant, int square)
{
    const QRectF rect = g.rect(square);
    for (const DraughtsBoardLabel& label : draughtsBoardLabels(g, DraughtsWood::lightLook(), variant))
        if (rect.contains(label.anchor)) return label.text;
    return {};
}

} // namespace

TEST(DraughtsBoardGeometryTest, InsetCellAndTurning)
{
    const DraughtsBoardGeometry g = DraughtsBoardGeometry::of(500, 10, false);
    EXPECT_DOUBLE_EQ(g.inset, 21);
    EXPECT_DOUBLE_EQ(g.cell, 45.8);
    EXPECT_EQ(g.rect(0), QRectF(21, 21, 45.8, 45.8));
    const DraughtsBoardGeometry turned = DraughtsBoardGeometry::of(500, 10, true);
    // Square 0 shows at the bottom right, the last square at the top left.
    EXPECT_EQ(turned.rect(0), QRectF(21 + 9 * 45.8, 21 + 9 * 45.8, 45.8, 45.8));
    EXPECT_EQ(turned.rect(99), QRectF(21, 21, 45.8, 45.8));
    for (const bool flipped : {false, true}) {
        const DraughtsBoardGeometry each = DraughtsBoardGeometry::of(500, 10, flipped);
        for (const int square : {0, 1, 37, 98, 99}) EXPECT_EQ(each.squareAt(each.centre(square)), square);
        // The frame belongs to no square.
        EXPECT_EQ(each.squareAt(QPointF(10, 250)), std::nullopt);
        EXPECT_EQ(each.squareAt(QPointF(490, 490)), std::nullopt);
    }
}

TEST(DraughtsBoardWoodTest, NumbersAndCoordinates)
{
    const DraughtsBoardGeometry ten = DraughtsBoardGeometry::of(500, 10, false);
    EXPECT_EQ(labelOn(ten, DraughtsVariant::international, 1), QStringLiteral("1"));
    EXPECT_EQ(labelOn(ten, DraughtsVariant::international, 98), QStringLiteral("50"));
    // The numbers follow their squares on a turned board.
    EXPECT_EQ(labelOn(DraughtsBoardGeometry::of(500, 10, true), DraughtsVariant::international, 98), QStringLiteral("50"));

    const DraughtsBoardGeometry eight = DraughtsBoardGeometry::of(400, 8, false);
    const auto english = draughtsBoardLabels(eight, DraughtsWood::lightLook(), DraughtsVariant::english);
    ASSERT_EQ(english.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(english[std::size_t(i)].text, QString::number(i + 1));

    EXPECT_EQ(QString::fromStdString(draughtsSquareName(DraughtsVariant::russian, 56)), QStringLiteral("a1"));
    // Russian coordinates sit in the frame: file a under the left column, rank 1 beside the bottom row.
    const auto russian = draughtsBoardLabels(eight, DraughtsWood::lightLook(), DraughtsVariant::russian);
    ASSERT_EQ(russian.size(), 16u);
    const QPointF a1 = eight.centre(56);
    EXPECT_EQ(russian[0].text, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(russian[0].anchor.x(), a1.x());
    EXPECT_GT(russian[0].anchor.y(), eight.playingArea().bottom());
    EXPECT_EQ(russian[1].text, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(russian[1].anchor.y(), a1.y());
    EXPECT_LT(russian[1].anchor.x(), eight.inset);
    // Turned, the file under the left column is h and the rank beside the bottom row 8.
    const auto turned = draughtsBoardLabels(DraughtsBoardGeometry::of(400, 8, true), DraughtsWood::lightLook(), DraughtsVariant::russian);
    EXPECT_EQ(turned[0].text, QStringLiteral("h"));
    EXPECT_EQ(turned[1].text, QStringLiteral("8"));
}

TEST(DraughtsBoardWoodTest, OnePicturePerLookThirteenAtMost)
{
    RecordedPictureCache cache(kDraughtsBoardPictures);
    const DraughtsBoardGeometry g = DraughtsBoardGeometry::of(300, 8, false);
    const QPicture& first = draughtsBoardPicture(cache, g, false, true, DraughtsVariant::english);
    EXPECT_GT(first.size(), 0u);
    EXPECT_EQ(&draughtsBoardPicture(cache, g, false, true, DraughtsVariant::english), &first);
    EXPECT_EQ(draughtsBoardPictureKey(g, false, true, DraughtsVariant::english), QStringLiteral("300-8-false-false-english-true"));
    // Theme, turning, variant, rounded side and names each make another look.
    EXPECT_NE(draughtsBoardPictureKey(g, true, true, DraughtsVariant::english), draughtsBoardPictureKey(g, false, true, DraughtsVariant::english));
    EXPECT_NE(draughtsBoardPictureKey(DraughtsBoardGeometry::of(300, 8, true), false, true, DraughtsVariant::english),
              draughtsBoardPictureKey(g, false, true, DraughtsVariant::english));
    EXPECT_EQ(draughtsBoardPictureKey(DraughtsBoardGeometry::of(300.4, 8, false), false, true, DraughtsVariant::english),
              draughtsBoardPictureKey(g, false, true, DraughtsVariant::english));
    for (int side = 301; side <= 312; ++side)
        (void)draughtsBoardPicture(cache, DraughtsBoardGeometry::of(side, 8, false), false, true, DraughtsVariant::english);
    EXPECT_EQ(cache.size(), 13);
    EXPECT_TRUE(cache.contains(draughtsBoardPictureKey(g, false, true, DraughtsVariant::english)));
    (void)draughtsBoardPicture(cache, DraughtsBoardGeometry::of(313, 8, false), false, true, DraughtsVariant::english);
    EXPECT_EQ(cache.size(), 13);
    EXPECT_FALSE(cache.contains(draughtsBoardPictureKey(g, false, true, DraughtsVariant::english)));
}

TEST(DraughtsBoardWoodTest, ASquareKeepsItsShadeWhereverTurningPutsIt)
{
    const auto shades = [](bool flipped) {
        QPicture picture;
        QPainter canvas(&picture);
        return paintDraughtsSquares(canvas, DraughtsBoardGeometry::of(400, 10, flipped), DraughtsWood::darkLook());
    };
    const std::vector<QRgb> upright = shades(false);
    ASSERT_EQ(upright.size(), 100u);
    EXPECT_EQ(shades(true), upright);
    // The shade moves the base colour at most 4 % towards white or black.
    for (int i = 0; i < 100; ++i) {
        const bool dark = (i / 10 + i % 10) % 2 == 1;
        const QRgb base = dark ? 0xFF5A3820 : 0xFFC7A77C;
        EXPECT_LE(std::abs(qRed(upright[std::size_t(i)]) - qRed(base)), 11) << i;
    }
    EXPECT_NE(upright[1], upright[3]);
}
