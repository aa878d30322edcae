// The jigsaw cover: the design space's scale and centring by the card's shape, the cache keys of its looks,
// the hole that piece 1 left, a card that has no area, and the cover the hall's registry hands out.
#include "games/jigsaw/jigsaw_cover.h"

#include "games/jigsaw/jigsaw_cut.h"
#include "games/shell/game_services.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using jigsaw::JigsawCoverPainter;

// Both colours are opaque, so an alpha of 0 in a test image can only mean that nothing was painted
// there.
constexpr QRgb coverFill = 0xFF7C5CFF;
constexpr QRgb coverInk = 0xFF2A1B66;

QImage coverImage(QSize size, std::optional<GameArtFilter> filter = std::nullopt)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    JigsawCoverPainter(coverFill, coverInk, filter, std::nullopt).paint(p, QSizeF(size));
    return image;
}

// The colour over the under colour at the opacity.
QRgb over(QRgb under, QRgb colour, double opacity)
{
    // Each channel is rounded to a whole number on its own. Red 0x7C (124) under 0x2A (42) at 0.14
    // gives 124 - 11.48 = 112.52, so 113.
    const auto mix = [opacity](int a, int b) { return int(std::lround(a + (b - a) * opacity)); };
    return qRgb(mix(qRed(under), qRed(colour)), mix(qGreen(under), qGreen(colour)), mix(qBlue(under), qBlue(colour)));
}

// Compares red, green and blue only; alpha is ignored. The tolerance leaves room for the rounding
// of 8-bit blending.
bool nearColour(QRgb shown, QRgb wanted, int tolerance = 3)
{
    return std::abs(qRed(shown) - qRed(wanted)) <= tolerance && std::abs(qGreen(shown) - qGreen(wanted)) <= tolerance &&
           std::abs(qBlue(shown) - qBlue(wanted)) <= tolerance;
}

TEST(JigsawCover, TheDesignIsScaledByTheTighterSideAndCentred)
{
    struct Case {
        QSizeF size;
        double scale;
        QPointF origin;
    };
    // The design is 120 by 76 units and may fill 0.9 of the width or 0.79 of the height, whichever
    // gives the smaller scale. At 240x120 that is 1.8 against about 1.247, so the height decides
    // and the design, about 149.7 wide, starts at x of about 45.2. At 120x200 the width decides
    // with 0.9 and leaves 6 at each side.
    for (const Case& c : std::vector<Case>{{{240, 120}, 0.79 * 120 / 76, {(240 - 120 * 0.79 * 120 / 76) / 2, (120 - 0.79 * 120) / 2}},
                                           {{400, 76}, 0.79, {(400 - 120 * 0.79) / 2, (76 - 76 * 0.79) / 2}},
                                           {{120, 200}, 0.9, {6, (200 - 76 * 0.9) / 2}}}) {
        EXPECT_DOUBLE_EQ(JigsawCoverPainter::scale(c.size), c.scale) << c.size.width() << "x" << c.size.height();
        EXPECT_NEAR(JigsawCoverPainter::origin(c.size).x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(JigsawCoverPainter::origin(c.size).y(), c.origin.y(), 1e-9);
    }
    // A wide card keeps plain fill at its sides; the scene lies in the middle.
    const QImage wide = coverImage({400, 76});
    // At 400x76 the design is 94.8 wide and runs from x 152.6 to 247.4, so columns 4 and 395 lie
    // well outside it and column 200 is in its middle.
    EXPECT_TRUE(nearColour(wide.pixel(4, 38), coverFill));
    EXPECT_TRUE(nearColour(wide.pixel(395, 38), coverFill));
    EXPECT_FALSE(nearColour(wide.pixel(200, 38), coverFill));
}

TEST(JigsawCover, EveryLookHasItsOwnCacheKey)
{
    GameArtFilter other = GameArtFilter::grey();
    // Differs from the grey filter in one matrix entry, so the key has to follow the filter's
    // content and not just whether there is a filter.
    other.matrix[18] = 0.3;
    struct Case {
        QRgb fill;
        QRgb ink;
        std::optional<GameArtFilter> filter;
        QString key;
    };
    // The last case swaps fill and ink, so a key that ignored which colour comes first would
    // collide with the first case.
    const std::vector<Case> cases{
        {coverFill, coverInk, std::nullopt, QStringLiteral("cover|jigsaw|%1|%2|null").arg(quint32(coverFill)).arg(quint32(coverInk))},
        {coverFill, coverInk, GameArtFilter::grey(),
         QStringLiteral("cover|jigsaw|%1|%2|%3").arg(quint32(coverFill)).arg(quint32(coverInk)).arg(GameArtFilter::grey().hashCode())},
        {coverFill, coverInk, other, QStringLiteral("cover|jigsaw|%1|%2|%3").arg(quint32(coverFill)).arg(quint32(coverInk)).arg(other.hashCode())},
        {coverInk, coverFill, std::nullopt, QStringLiteral("cover|jigsaw|%1|%2|null").arg(quint32(coverInk)).arg(quint32(coverFill))},
    };
    QStringList keys;
    for (const Case& c : cases) {
        // The fourth argument, 2.0, appears in no expected key, yet a change of it alone asks for
        // a repaint further down.
        const QString key = JigsawCoverPainter(c.fill, c.ink, c.filter, 2.0).cacheKey();
        EXPECT_EQ(key, c.key);
        EXPECT_FALSE(keys.contains(key));
        keys << key;
    }
    const JigsawCoverPainter plain(coverFill, coverInk, std::nullopt, 2.0);
    EXPECT_FALSE(plain.shouldRepaint(JigsawCoverPainter(coverFill, coverInk, std::nullopt, 2.0)));
    EXPECT_TRUE(plain.shouldRepaint(JigsawCoverPainter(coverFill, coverInk, std::nullopt, 1.0)));
    EXPECT_TRUE(plain.shouldRepaint(JigsawCoverPainter(coverFill, coverInk, GameArtFilter::grey(), 2.0)));
}

TEST(JigsawCover, PieceOneFloatsAboveItsHole)
{
    EXPECT_EQ(JigsawCoverPainter::kFloatingPiece, 1);
    EXPECT_EQ(JigsawCoverPainter::cut().rows(), 2);
    EXPECT_EQ(JigsawCoverPainter::cut().cols(), 3);
    EXPECT_EQ(JigsawCoverPainter::cut().seed(), 520u);
    // Ten times the design in both directions. The height gives the smaller scale, 7.9, so the
    // origin is (126, 79.8) and design point (52, 30) lands at about pixel (537, 317).
    const QSize size(1200, 760);
    const QImage cover = coverImage(size);
    const double s = JigsawCoverPainter::scale(QSizeF(size));
    const QPointF origin = JigsawCoverPainter::origin(QSizeF(size));
    const auto at = [&](QPointF design) { return (origin + design * s).toPoint(); };
    // The hole: the board's tint and the hole's, no scene; piece 0 beside it shows its part of the scene.
    const QRgb hole = over(over(coverFill, coverInk, 0.14), coverInk, 0.22);
    EXPECT_TRUE(nearColour(cover.pixel(at({52, 30})), hole)) << std::hex << cover.pixel(at({52, 30}));
    EXPECT_FALSE(nearColour(cover.pixel(at({35, 27})), hole));
    // Greyed, every pixel is grey.
    const QImage greyed = coverImage(size, GameArtFilter::grey());
    // Sampled on piece 0, where the scene shows, so the filter is checked on scene colours and not
    // on the plain fill.
    const QRgb shown = greyed.pixel(at({35, 27}));
    EXPECT_NEAR(qRed(shown), qGreen(shown), 3);
    EXPECT_NEAR(qGreen(shown), qBlue(shown), 3);
}

TEST(JigsawCover, ACardWithoutAreaIsOnlyItsFill)
{
    for (const QSizeF size : {QSizeF(0, 76), QSizeF(120, 0)}) {
        // The image is larger than the size passed to paint, so a scene drawn in spite of the zero
        // side would leave visible pixels here.
        QImage image(120, 76, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        JigsawCoverPainter(coverFill, coverInk, std::nullopt, std::nullopt).paint(p, size);
        p.end();
        EXPECT_EQ(qAlpha(image.pixel(60, 38)), 0) << "no scene outside the fill";
    }
}

TEST(JigsawCover, TheHallGetsTheCoverInTheToneColours)
{
    VirtualClock clock;
    WorkerPools workers;
    GameServices games(clock, workers);
    jigsaw::registerJigsawCover(games.coverArts);
    const GameCoverArt* make = games.coverArts.find(QStringLiteral("jigsaw"));
    // Stops the test here, because the pointer is called through a few lines below.
    ASSERT_NE(make, nullptr);
    QWidget parent;
    QWidget* made = (*make)(GameCoverArtInputs{VeradGameColors{coverFill, coverInk}, false, GameArtFilter::grey(), 120.0, 12}, &parent);
    auto* cover = dynamic_cast<jigsaw::JigsawCoverArt*>(made);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->colors(), (VeradGameColors{coverFill, coverInk}));
    EXPECT_TRUE(cover->isGreyed());
    EXPECT_EQ(cover->height(), 120);
    // With this attribute Qt passes mouse events to what lies beneath, so the cover does not take
    // clicks from the card it sits on.
    EXPECT_TRUE(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace kavo::test
