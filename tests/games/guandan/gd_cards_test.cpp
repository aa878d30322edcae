// The guandan card faces: both decks alike, the marks only where they belong, the wild look's badge, the
// smallest strokes and the view's tint and ring, by pixel probes.
#include "games/guandan/gd_cards.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::guandan;

namespace {

class GdCards : public test::GameShellTest {
protected:
    // One card painted on white at scale × its logical size.
    static QImage cardImage(int card, std::optional<int> level, bool faceUp = true, double width = 64, double scale = 1)
    {
        QImage image(int(std::ceil(width * scale)), int(std::ceil(width / 0.7 * scale)), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintGdCard(painter, QRectF(0, 0, width, width / 0.7), card, faceUp, QString(), level, false);
        return image;
    }
    static QImage marksImage(bool isLevel, bool isWild, double width, double scale)
    {
        QImage image(int(std::ceil(width * scale)), int(std::ceil(width / 0.7 * scale)), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintGdMarks(painter, QRectF(0, 0, width, width / 0.7), isLevel, isWild);
        return image;
    }
};

TEST_F(GdCards, BothDecksPaintAlike)
{
    for (const int n : {0, 18, 26, 51, 52, 53})
        EXPECT_EQ(cardImage(n, 5), cardImage(n + 54, 5)) << n;
}

TEST_F(GdCards, MarksOnlyOnFaceUpLevelCards)
{
    // Unmarked: the plain doudizhu face.
    const auto plain = [](int card, bool faceUp) { return cardImage(card, std::nullopt, faceUp); };
    EXPECT_EQ(cardImage(18, 5, false), plain(18, false));
    EXPECT_EQ(cardImage(52, 16), plain(52, true));
    EXPECT_EQ(cardImage(53, 17), plain(53, true));
    EXPECT_EQ(cardImage(20, 5), plain(20, true)); // a six at level 5
    for (const int five : {16, 17, 19, 18, 72}) EXPECT_NE(cardImage(five, 5), plain(five, true)) << five;
    // The level fives that are not hearts look alike; the hearts have the wild look.
    EXPECT_NE(cardImage(18, 5), cardImage(16, 5));
    EXPECT_EQ(cardImage(18, 5), cardImage(72, 5));
}

TEST_F(GdCards, TheWildBadgeIsNeverThePaleFill)
{
    const QImage wild = marksImage(true, true, 100, 1);
    const QImage level = marksImage(true, false, 100, 1);
    const QPoint inside(17, 40);
    // The pale fill: 0xFFE08A at 34 % over white.
    EXPECT_TRUE(near(level.pixelColor(inside), qRgb(255, 245, 215), 2)) << level.pixelColor(inside).name().toStdString();
    EXPECT_FALSE(near(wild.pixelColor(inside), qRgb(255, 245, 215), 6));
    EXPECT_LT(wild.pixelColor(inside).blue(), 200);
    EXPECT_EQ(marksImage(false, false, 100, 1), [] {
        QImage blank(100, 143, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        return blank;
    }());
}

TEST_F(GdCards, SmallCardsKeepTheSmallestStrokes)
{
    // A card 20 wide drawn at ten times: the frame is 1.6 wide (not 0.7) around x 0.4, so x 1.1 is painted.
    const QImage wild = marksImage(true, true, 20, 10);
    EXPECT_LT(wild.pixelColor(11, 150).blue(), 200);
    // The badge stroke is 1 wide (not 0.36) around x 0.5: x 0.9 carries the level stroke, not the pale fill.
    const QImage level = marksImage(true, false, 20, 10);
    const QColor stroke = level.pixelColor(9, 70);
    EXPECT_LT(stroke.blue(), 150) << stroke.name().toStdString();
    // The medallion's rim is 1 wide (not 0.4) at radius 2.2 from (16, 24.57).
    const QColor rim = wild.pixelColor(int(16 * 10), int((24.571 - 2.2 + 0.4) * 10));
    EXPECT_LT(rim.blue(), 120) << rim.name().toStdString();
}

TEST_F(GdCards, TintVeilsAndRingOutlines)
{
    GdCardPainter painter;
    painter.card = 30;
    painter.shadow = false;
    const auto paint = [](const GdCardPainter& p) {
        QImage image(100, 143, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        p.paint(canvas, QSizeF(100, 100 / 0.7));
        return image;
    };
    const QImage bare = paint(painter);
    painter.tint = 0x80000000;
    painter.ring = 0xFFFF0000;
    const QImage marked = paint(painter);
    EXPECT_TRUE(near(marked.pixelColor(1, 70), 0xFFFF0000, 8)) << marked.pixelColor(1, 70).name().toStdString();
    EXPECT_LT(marked.pixelColor(50, 100).lightness(), bare.pixelColor(50, 100).lightness() - 60);
    EXPECT_FALSE(painter.shouldRepaint(painter));
    GdCardPainter other = painter;
    other.ring.reset();
    EXPECT_TRUE(other.shouldRepaint(painter));
    other = painter;
    other.level = 5;
    EXPECT_TRUE(other.shouldRepaint(painter));
}

// A hand card's glow fades out toward its reach instead of ending in a hard rim (what read as a square halo
// round a glowing card on the felt), and is still strong beside the card.
TEST_F(GdCards, AGlowFadesOutTowardItsReach)
{
    for (const double scale : {1.0, 2.0}) {
        const QRectF card(20, 20, 64, 64 / 0.7);
        QImage image(int(104 * scale), int((card.bottom() + 20) * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.scale(scale, scale);
            paintGdGlow(painter, card, 0.09 * card.width(), 0xB3FFC94A, 10, 1);
        }
        const int y = int(card.center().y() * scale);
        // Along a row leftward from the card's edge: the alpha falls, in no step more than a fifth of the
        // colour's, to nothing by the reach.
        int previous = qAlpha(image.pixel(int(card.left() * scale) - 1, y));
        EXPECT_GE(previous, 0xB3 / 2) << scale;
        for (int x = int(card.left() * scale) - 2; x >= 0; --x) {
            const int alpha = qAlpha(image.pixel(x, y));
            EXPECT_LE(alpha, previous) << scale << " " << x;
            EXPECT_LE(previous - alpha, 0xB3 / 5) << scale << " " << x;
            previous = alpha;
        }
        EXPECT_EQ(qAlpha(image.pixel(int((card.left() - 12) * scale), y)), 0) << scale;
    }
}

TEST_F(GdCards, CardsAreNamedWithTheirMarks)
{
    GdCard wild(GdCardPainter{18, 5}, 64, &window);
    EXPECT_TRUE(wild.accessibleName().endsWith(QStringLiteral(", wild"))) << wild.accessibleName().toStdString();
    GdCard level(GdCardPainter{16, 5}, 64, &window);
    EXPECT_TRUE(level.accessibleName().endsWith(QStringLiteral(", level card")));
    EXPECT_EQ(level.size(), QSize(64, 92));
}

} // namespace
