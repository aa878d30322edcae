// The table effects: serials, the layer's frames on the virtual clock, the shake, and the painter.
#include "games/cards/cards_fx.h"
#include "tests/games/cards/cards_image_difference.h"

#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QPainter>


using namespace kavo;
using namespace kavo::cards;

namespace {

class CardFx : public test::GameShellTest {
protected:
    CardFx() : GameShellTest(std::chrono::milliseconds(10)) {}

    DdzFxLayer* layer()
    {
        auto* shown = new DdzFxLayer(&controller, &window);
        shown->resize(300, 300);
        shown->show();
        return shown;
    }
    DdzFxController controller;
};

TEST_F(CardFx, FiringHandsOutSerialsAndNotifiesOnlyOnFire)
{
    int told = 0;
    QObject::connect(&controller, &DdzFxController::changed, [&told] { ++told; });
    controller.fire(DdzFx::bomb, QStringLiteral("Bomb"));
    controller.fire(DdzFx::plane, QStringLiteral("Airplane"));
    EXPECT_EQ(told, 2);
    ASSERT_EQ(controller.items().size(), 2u);
    EXPECT_EQ(controller.items()[0].serial, 1);
    EXPECT_EQ(controller.items()[1].serial, 2);
    EXPECT_FALSE(controller.items()[0].start.has_value());
    layer();
    advance(200);
    EXPECT_EQ(told, 2);
}

TEST_F(CardFx, TwoEffectsInOneFrameStartTogetherAndTheShakeFollowsTheStronger)
{
    layer();
    controller.fire(DdzFx::bomb, QString());
    advance(100);
    controller.fire(DdzFx::bomb, QString());
    advance(10);
    ASSERT_EQ(controller.items().size(), 2u);
    const double first = controller.items()[0].progress;
    // The older bomb is further on; the shake follows the newer, stronger one.
    EXPECT_GT(first, controller.items()[1].progress);
    EXPECT_NEAR(controller.shake()->value(), 1 - controller.items()[1].progress / 0.35, 1e-9);
    controller.fire(DdzFx::straight, QString());
    controller.fire(DdzFx::pairs, QString());
    advance(20);
    EXPECT_EQ(controller.items()[2].start, controller.items()[3].start);
}

TEST_F(CardFx, TheShakeIsGoneAfterThreeTenthsAndAHalfAndItemsEnd)
{
    DdzFxLayer* shown = layer();
    controller.fire(DdzFx::rocket, QString());
    advance(100);
    EXPECT_GT(controller.shake()->value(), 0);
    advance(int(0.36 * 1280));
    EXPECT_EQ(controller.shake()->value(), 0);
    advance(1280);
    EXPECT_TRUE(controller.items().empty());
    EXPECT_FALSE(shown->ticking());
}

TEST_F(CardFx, AnEffectFiredWhileTheLayerIsHiddenWaits)
{
    DdzFxLayer* shown = layer();
    shown->hide();
    controller.fire(DdzFx::spring, QString());
    advance(500);
    ASSERT_EQ(controller.items().size(), 1u);
    EXPECT_FALSE(controller.items()[0].start.has_value());
    EXPECT_EQ(controller.items()[0].progress, 0);
    shown->show();
    advance(100);
    EXPECT_TRUE(controller.items()[0].start.has_value());
}

TEST_F(CardFx, WithMotionReducedTheTableDoesNotShake)
{
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    layer();
    controller.fire(DdzFx::bomb, QString());
    advance(100);
    EXPECT_EQ(controller.shake()->value(), 0);
}

QImage paintedFx(const DdzFxPainter& fx)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    fx.paint(painter, QSizeF(300, 300));
    return image;
}

TEST_F(CardFx, TheRocketsStampShowsFromPointFortyTwo)
{
    EXPECT_EQ(DdzFxPainter::stampOpacity(0.41, DdzFxPainter::stampDelay(DdzFx::rocket), 0.82), 0);
    EXPECT_GT(DdzFxPainter::stampOpacity(0.45, DdzFxPainter::stampDelay(DdzFx::rocket), 0.82), 0);
    // Spring fades from 0.85.
    EXPECT_EQ(DdzFxPainter::stampOpacity(0.84, 0.05, DdzFxPainter::stampVanish(DdzFx::spring)), 1);
    EXPECT_LT(DdzFxPainter::stampOpacity(0.9, 0.05, DdzFxPainter::stampVanish(DdzFx::spring)), 1);
    // At the stamp's place (x0, 0.44 h): nothing before 0.42, the label after.
    const QPointF stampAt(150, 0.44 * 300);
    const QImage before = paintedFx({{DdzFx::rocket, 0.40, QStringLiteral("ROCKET"), 1}});
    const QImage after = paintedFx({{DdzFx::rocket, 0.6, QStringLiteral("ROCKET"), 1}});
    EXPECT_EQ(before.pixelColor(stampAt.toPoint()).alpha(), 0);
    EXPECT_GT(after.pixelColor(stampAt.toPoint()).alpha(), 0);
}

TEST_F(CardFx, AnEmptyLabelKeepsItsPlate)
{
    const QSizeF box = DdzFxPainter::labelBox(QString(), QString(), 36);
    EXPECT_EQ(box, QSizeF(18, 54));
    const QImage plate = paintedFx({{DdzFx::plane, 0.5, QString(), 1}});
    EXPECT_GT(plate.pixelColor(150, 150).alpha(), 0);
}

TEST_F(CardFx, ParticlesAreSeededBySerialAndLeftOutWithMotionReduced)
{
    const QImage a = paintedFx({{DdzFx::bomb, 0.3, QString(), 1}});
    const QImage again = paintedFx({{DdzFx::bomb, 0.3, QString(), 1}});
    const QImage other = paintedFx({{DdzFx::bomb, 0.3, QString(), 2}});
    EXPECT_EQ(a, again);
    EXPECT_NE(a, other);
    DdzFxPainter calm{{DdzFx::bomb, 0.3, QString(), 1}};
    calm.reduced = true;
    const QImage reduced = paintedFx(calm);
    // No fireball beside the centre, only the label's plate at it.
    EXPECT_GT(a.pixelColor(200, 126).alpha(), 0);
    EXPECT_EQ(reduced.pixelColor(200, 126).alpha(), 0);
}

// A kept stamp is the stamp painted afresh, at each size and pixel ratio it is shown at: one image each.
TEST_F(CardFx, KeptStampsFollowTheSizeAndThePixelRatio)
{
    DdzFxStamps stamps;
    for (const auto& shown : {std::pair{300, 1.0}, std::pair{300, 2.0}, std::pair{400, 2.0}, std::pair{300, 1.0}}) {
        const int side = shown.first;
        const double ratio = shown.second;
        const auto shot = [&](DdzFxStamps* kept) {
            QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            DdzFxPainter fx{{DdzFx::bomb, 0.5, QStringLiteral("BOMB"), 1}};
            fx.reduced = true; // the stamp alone, at rest
            fx.stamps = kept;
            fx.paint(painter, QSizeF(side, side));
            return image;
        };
        const QImage kept = shot(&stamps);
        const QImage fresh = shot(nullptr);
        int differing = 0;
        for (int y = 0; y < kept.height(); y += 3)
            for (int x = 0; x < kept.width(); x += 3)
                if (!near(kept.pixelColor(x, y), fresh.pixelColor(x, y).rgba(), 24)) ++differing;
        // The image lands on whole pixels: only some edge pixels may differ.
        EXPECT_LT(differing, kept.width() * kept.height() / 9 / 100) << side << " " << ratio;
        EXPECT_GT(kept.pixelColor(QPoint(side / 2, int(0.42 * side)) * ratio).alpha(), 200);
    }
    EXPECT_EQ(stamps.count(), 3);
}

} // namespace


namespace {

// A background of every shade, so a pixel the fill must leave alone shows if it is touched.
QImage fxBackdrop(QSize pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

// The round fill touches only the pixels a fill of the whole square changes and paints them as it does, to
// within 12 levels where the gradient's run along a row starts at another pixel (its colour steps are summed
// along the row): rings and glows centred off the pixel grid, at several densities and under an offset.
TEST(CardFxRoundFill, PaintsWhatTheWholeSquarePaints)
{
    const auto ringBrush = [](QPointF c, double outer, double from, double to) {
        QRadialGradient g(c, outer);
        g.setColorAt(from - 0.01, QColor(255, 176, 32, 0));
        g.setColorAt(from + 0.01, QColor(255, 176, 32, 200));
        g.setColorAt(to - 0.01, QColor(255, 176, 32, 200));
        g.setColorAt(to + 0.01, QColor(255, 176, 32, 0));
        g.setColorAt(1, QColor(255, 176, 32, 0));
        return g;
    };
    const auto glowBrush = [](QPointF c, double r) {
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 243, 176, 230));
        g.setColorAt(0.45, QColor(255, 159, 28, 200));
        g.setColorAt(1, QColor(230, 57, 70, 0));
        return g;
    };
    const struct {
        double ratio;
        QPointF offset;
        QPointF centre;
        double half;
        bool glow;
    } cases[] = {{1, {}, {150.3, 140.7}, 120, false}, {2, {}, {150.3, 140.7}, 120, false}, {1.5, {}, {149.9, 151.2}, 90.4, false},
                 {2, {3.5, -2.25}, {150, 150}, 60.2, false}, {1, {}, {150.3, 140.7}, 120, true}, {2, {}, {160.6, 130.1}, 141.3, true},
                 {2, {1.25, 0.5}, {150, 150}, 12.3, true}, {2, {}, {20.4, 30.2}, 100, true}};
    for (const auto& c : cases) {
        const QSize pixels = (QSizeF(300, 300) * c.ratio).toSize();
        const double from = 0.8, to = 0.95;
        const QBrush brush = c.glow ? QBrush(glowBrush(c.centre, c.half)) : QBrush(ringBrush(c.centre, c.half, from, to));
        QImage whole = fxBackdrop(pixels, c.ratio);
        QImage round = fxBackdrop(pixels, c.ratio);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(c.offset);
            p.fillRect(QRectF(c.centre - QPointF(c.half, c.half), QSizeF(2 * c.half, 2 * c.half)), brush);
        }
        {
            QPainter p(&round);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(c.offset);
            ddzFillRound(p, c.centre, c.half, c.glow ? 0 : (from - 0.01) * c.half, c.glow ? c.half : (to + 0.01) * c.half, brush);
        }
        int differing = 0;
        int worst = 0;
        QPoint where;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = round.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                if (a == b) continue;
                ++differing;
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        EXPECT_LE(worst, 12) << c.ratio << " " << c.half << " " << c.glow << " worst " << worst << " at " << where.x() << ","
                                << where.y() << " of " << differing;
    }
}

// The bomb's smoke discs come from one disc copied pixel for pixel: each lands on its centre's nearest device
// pixel (at most half a device pixel off) and matches a disc painted there, to three levels of the fade's rounding.
TEST(CardFxDiscs, CopiesOneDiscToTheNearestDevicePixelOfEachCentre)
{
    const QColor colour(0x3A, 0x3A, 0x44, 71);
    const std::vector<QPointF> centres{{100.3, 90.8}, {140.55, 120.2}, {80.74, 150.26}, {120, 100}};
    for (const double ratio : {1.0, 2.0}) {
        for (const double radius : {12.4, 37.0}) {
            QImage kept = fxBackdrop((QSizeF(300, 300) * ratio).toSize(), ratio);
            QImage plain = kept;
            {
                QPainter p(&kept);
                p.setRenderHint(QPainter::Antialiasing);
                ddzPaintDiscs(p, centres, radius, colour);
            }
            {
                QPainter p(&plain);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                for (const QPointF& c : centres) {
                    const QPointF snapped(std::round(c.x() * ratio) / ratio, std::round(c.y() * ratio) / ratio);
                    p.drawEllipse(snapped, radius, radius);
                }
            }
            EXPECT_LE(cardsWorstChannelDifference(kept, plain), 3) << ratio << " " << radius;
        }
    }
}

// A kept spark lands within half a device pixel of the stroke painted afresh, to a few levels, whatever its
// way; each part of its key (length, width, colour, pixel ratio) makes an image of its own, its way and
// alpha none.
TEST(CardFxSparks, KeptSparksFollowTheirLengthWidthColourAndPixelRatio)
{
    const struct {
        double ratio;
        double length;
        double width;
        QColor colour;
        bool newImage;
    } cases[] = {{2, 12.5, 2.6, QColor(0xFF, 0xB0, 0x20), true}, {2, 6.25, 2.6, QColor(0xFF, 0xB0, 0x20), true},
                 {2, 6.25, 1.4, QColor(0xFF, 0xB0, 0x20), true}, {2, 6.25, 1.4, QColor(0xFF, 0xF3, 0xB0), true},
                 {1, 6.25, 1.4, QColor(0xFF, 0xF3, 0xB0), true}, {1, 6.25, 1.4, QColor(0xFF, 0xF3, 0xB0, 120), false},
                 {1.5, 15.9, 3.9, QColor(0xFF, 0xFF, 0xFF, 200), true}};
    DdzFxStamps sparks(kDdzSparksKept);
    int images = 0;
    for (const auto& c : cases) {
        images += c.newImage ? 1 : 0;
        for (const double way : {0.3, 2.0, 4.4}) {
            const QPointF head(60.3, 58.6);
            const QPointF tail = head - QPointF(std::cos(way), std::sin(way)) * c.length;
            const auto shot = [&](DdzFxStamps* kept) {
                QImage image = fxBackdrop((QSizeF(120, 120) * c.ratio).toSize(), c.ratio);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                ddzPaintSpark(p, kept, head, tail, c.width, c.colour);
                return image;
            };
            EXPECT_LE(cardsWorstNeighbourhoodExcess(shot(&sparks), shot(nullptr)), 6) << c.ratio << " " << c.length << " " << way;
        }
        EXPECT_EQ(sparks.count(), images) << c.ratio << " " << c.length << " " << c.width;
    }
}
