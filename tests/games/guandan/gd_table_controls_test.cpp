// The guandan table's small parts on the virtual clock: the count pill's states and pulse, the countdown
// ring, the felt's schemes and the flying cards' arcs, delays, tilt and ends.
#include "games/guandan/gd_table_controls.h"

#include "tests/games/cards/cards_image_difference.h"
#include "tests/games/guandan/gd_table_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::GdTable;

namespace {

// Built straight on the shell fixture, which supplies the `window` that parents each layer and the
// `advance` that moves virtual time.
class GdFlights : public test::GameShellTest {
protected:
    // Only the own and the partner's spots get a position. A test that names the left spot depends
    // on that gap, since it expects the layer to fall back on the centre (200, 300).
    GdFlightLayer* makeLayer(GdFlightController* controller)
    {
        auto* layer = new GdFlightLayer(controller, {{GdSpot::me, {200, 500}}, {GdSpot::partner, {200, 60}}},
                                        QPointF(200, 300), 40, 5, &window);
        layer->resize(400, 600);
        layer->show();
        return layer;
    }
};

TEST_F(GdTable, CountPillStates)
{
    struct Case {
        std::optional<int> count;
        bool reported;
        QString text;
        QRgb color;
        bool alarm;
    };
    // 5 is the last count that alarms and 6 the first that does not. A count that is unreported or
    // missing reads 10+ on the dark pill, and an unreported 3 raises no alarm although it is below
    // the limit. Zero is shown as a number but does not alarm.
    for (const Case& c : std::vector<Case>{{5, true, QStringLiteral("5"), kGdPillAmber, true},
                                           {6, true, QStringLiteral("6"), kGdPillAmber, false},
                                           {3, false, QStringLiteral("10+"), kGdPillDark, false},
                                           {0, true, QStringLiteral("0"), kGdPillAmber, false},
                                           {std::nullopt, true, QStringLiteral("10+"), kGdPillDark, false}}) {
        auto* pill = new GdCountPill(c.count, c.reported, &window);
        pill->show();
        advance(50);
        EXPECT_EQ(pill->text(), c.text);
        EXPECT_EQ(pill->color(), c.color) << c.text.toStdString();
        EXPECT_EQ(pill->alarm(), c.alarm) << c.text.toStdString();
        EXPECT_EQ(pill->pulsing(), c.alarm) << c.text.toStdString();
        // Each pill is a child of the window, so without this the earlier ones would stay there,
        // one still pulsing, while the next case runs.
        delete pill;
    }
}

TEST_F(GdTable, APillLeavingTheAlarmRestsAtZero)
{
    auto* pill = new GdCountPill(2, true, &window);
    pill->show();
    advance(300);
    EXPECT_TRUE(pill->pulsing());
    EXPECT_GT(pill->pulse(), 0);
    advance(1000); // past one swing: it swings back
    EXPECT_TRUE(pill->pulsing());
    // No time passes between this call and the checks: leaving the alarm must stop the pulse and
    // put its value back to zero in the call itself, not on a later frame.
    pill->setInputs(8, true);
    EXPECT_FALSE(pill->pulsing());
    EXPECT_EQ(pill->pulse(), 0);
}

TEST_F(GdTable, WithMotionReducedThePillDoesNotPulse)
{
    // The preference is set before the pill exists, so the pill starts with motion already
    // reduced. The alarm is a state and stays on; just its movement is dropped.
    auto* preferences = new VeradAnimationPreferenceScope(&window);
    preferences->setSystemDisableAnimations(true);
    auto* pill = new GdCountPill(2, true, &window);
    pill->show();
    advance(100);
    EXPECT_TRUE(pill->alarm());
    EXPECT_FALSE(pill->pulsing());
}

TEST_F(GdTable, RingsCoverTheirFraction)
{
    const auto ring = [](double fraction) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        GdRingPainter{fraction, 0xFFFF0000}.paint(p, QSizeF(100, 100));
        return image;
    };
    const QImage full = ring(1);
    const QImage quarter = ring(0.25);
    // The ring runs through x 2..98: probe at twelve, three, six and nine o'clock.
    const QPoint twelveToThree(50 + 33, 50 - 33);
    // An offset of 33 on both axes lies 33 × √2 ≈ 46.7 from the centre, close to the radius of 48
    // that x 2..98 gives, so both points fall on the stroke. A quarter ring starts at twelve and
    // runs clockwise, which covers (83, 17) but not (17, 83).
    const QPoint sixToNine(50 - 33, 50 + 33);
    EXPECT_TRUE(near(full.pixelColor(sixToNine), 0xFFFF0000, 10));
    EXPECT_TRUE(near(quarter.pixelColor(twelveToThree), 0xFFFF0000, 10));
    // The wide tolerance makes this the stricter check: the pixel has to be more than slightly off
    // red to count as uncovered.
    EXPECT_FALSE(near(quarter.pixelColor(sixToNine), 0xFFFF0000, 60));
    EXPECT_EQ(gdRingColor(12000), 0xFF7CF0C8u);
    EXPECT_EQ(gdRingColor(8000), 0xFFFFB020u);
    EXPECT_EQ(gdRingColor(3000), 0xFFFF4D6Du);
    // An overdue countdown keeps the last colour. The exact limits between the colours are tested
    // through the avatar's ring in the layout test.
    EXPECT_EQ(gdRingColor(-200), 0xFFFF4D6Du);
}

TEST_F(GdTable, TheDarkFeltTakesEveryDarkValue)
{
    const auto felt = [](bool dark) {
        QImage image(300, 200, QImage::Format_ARGB32);
        QPainter p(&image);
        paintGdFelt(p, QSizeF(300, 200), dark);
        return image;
    };
    const QImage light = felt(false);
    const QImage dark = felt(true);
    // One probe sits near the middle and one in the corner, so a dark scheme that darkened just
    // one part of the felt would fail.
    EXPECT_LT(dark.pixelColor(150, 84).lightness(), light.pixelColor(150, 84).lightness());
    EXPECT_LT(dark.pixelColor(2, 2).lightness(), light.pixelColor(2, 2).lightness());
    auto* view = new GdFelt(false, &window);
    view->resize(300, 200);
    view->show();
    view->grab();
    // The second grab must replay the first recording, which is why the count stays at 1; only the
    // change of scheme below makes it record again.
    view->grab();
    EXPECT_EQ(view->recorded(), 1);
    view->setDark(true);
    view->grab();
    EXPECT_EQ(view->recorded(), 2);
}

TEST_F(GdFlights, ArcsRiseAQuarterOfTheDistanceAtMost120)
{
    // The control point is the midpoint raised by a quarter of the distance, capped at 120: 600 /
    // 4 = 150 becomes 120, while 200 / 4 = 50 stays. Up is negative y.
    EXPECT_EQ(gdFlightControl({0, 0}, {600, 0}), QPointF(300, -120));
    EXPECT_EQ(gdFlightControl({0, 0}, {200, 0}), QPointF(100, -50));
    const GdFlightPose half = gdFlightPose({0, 0}, {600, 0}, 0.5);
    // Halfway along a quadratic curve the control point weighs one half, so the card is at 0.5 ×
    // −120 = −60.
    EXPECT_NEAR(half.centre.y(), -60, 1e-9);
    EXPECT_NEAR(half.scale, 1.35, 1e-9);
    EXPECT_GT(gdFlightPose({100, 500}, {100, 0}, 0.2).angle, 0); // straight up tilts clockwise
    EXPECT_LT(gdFlightPose({300, 0}, {100, 0}, 0.2).angle, 0);
    EXPECT_EQ(gdFlightPose({0, 0}, {600, 0}, 1).angle, 0);
    // Progress may run past 1: the card has landed by then and fades, being half gone at 1.075.
    EXPECT_NEAR(gdFlightPose({0, 0}, {600, 0}, 1.075).opacity, 0.5, 1e-9);
}

TEST_F(GdFlights, EndsFallBackOnTheCentre)
{
    GdFlightController controller;
    GdFlightLayer* layer = makeLayer(&controller);
    // A flight without a target ends at the centre; below, a start the layer has no position for
    // begins there.
    EXPECT_EQ(layer->endsOf({1, GdSpot::me, std::nullopt}), std::make_pair(QPointF(200, 500), QPointF(200, 300)));
    EXPECT_EQ(layer->endsOf({1, GdSpot::left, GdSpot::partner}), std::make_pair(QPointF(200, 300), QPointF(200, 60)));
}

TEST_F(GdFlights, DelayedGiftsAppearOneAfterAnother)
{
    GdFlightController controller;
    GdFlightLayer* layer = makeLayer(&controller);
    controller.launch(10, GdSpot::me, GdSpot::partner, 0);
    controller.launch(11, GdSpot::me, GdSpot::partner, 280);
    controller.launch(12, GdSpot::me, GdSpot::partner, 560);
    EXPECT_TRUE(layer->visible().empty()); // invisible in the frame it is launched
    advance(100);
    EXPECT_EQ(layer->visible().size(), 1u);
    // 400 ms have passed: the gift delayed by 280 is out, the one delayed by 560 is not. At 700 ms
    // all three show, so the first must still be in the air then.
    advance(300);
    EXPECT_EQ(layer->visible().size(), 2u);
    advance(300);
    EXPECT_EQ(layer->visible().size(), 3u);
    advance(2000);
    EXPECT_TRUE(controller.flights().empty());
    // Once the last flight is gone the layer has to stop asking for frames, or an idle table would
    // go on repainting.
    EXPECT_FALSE(layer->ticking());
}

TEST_F(GdFlights, WithMotionReducedCardsArePlacedAtOnce)
{
    auto* preferences = new VeradAnimationPreferenceScope(&window);
    preferences->setSystemDisableAnimations(true);
    GdFlightController controller;
    GdFlightLayer* layer = makeLayer(&controller);
    controller.launch(10, GdSpot::me, GdSpot::partner);
    // Nothing advances the clock after the launch, so the flight has to be finished within the
    // call.
    EXPECT_TRUE(controller.flights().empty());
    EXPECT_FALSE(layer->ticking());
}

} // namespace

// A flying card's glow comes from an image kept per step of its strength: drawn from the kept image after
// another strength, it matches the glow painted afresh at its step, and strengths within a step share it.
TEST(GdFlightGlow, TheKeptGlowFollowsItsStrengthStep)
{
    cards::DdzCardArt art;
    const QRectF card(30, 30, 40, 40 / 0.7);
    // With `kept` the shared art holds the glow's image from call to call; with a null pointer the
    // glow is painted directly and serves as the reference.
    const auto paintOnce = [&](double glow, bool kept) {
        // At density 2 this is 100 × 120 logical units, which leaves about 30 around the card for
        // the glow.
        QImage image(200, 240, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGdFlightGlow(painter, card, glow, kept ? &art : nullptr);
        painter.end();
        return image;
    };
    // The order matters: 0.3 comes between two strengths near 0.7, so an image kept under the
    // wrong step would show up as a difference.
    for (const double glow : {0.7, 0.3, 0.7 - 1.0 / 96}) EXPECT_EQ(paintOnce(glow, true), paintOnce(glow, false)) << glow;
    EXPECT_EQ(paintOnce(0.3 + 1.0 / 96, false), paintOnce(0.3, false));
    // Without this, a glow that ignored its strength would satisfy all the equalities above.
    EXPECT_NE(paintOnce(0.3, false), paintOnce(0.7, false));
    // Proves that the art really kept an image, so the comparisons above did not just set two
    // fresh paintings side by side.
    EXPECT_EQ(art.imageBytes() > 0, true);
    // Nothing glows at the ends of the arc.
    const QImage none = paintOnce(0.01, true);
    EXPECT_EQ(none, paintOnce(0, false));
}

// The countdown ring comes from a kept image while nothing of it changes: drawn from the image, it matches
// the ring painted afresh to the rounding of the layers' blend; each change of one part of its key (the
// arc, the colour, the size, the density, the place within a device pixel) paints it anew, the same ring
// again does not.
TEST(GdKeptRingTest, FollowsItsArcColourSizeDensityAndPlace)
{
    // Each row differs from the one before in a single part of the key, except the second, which
    // repeats the first. `paintings` is the running total, so the rows depend on their order.
    const struct {
        double ratio;
        QRectF square;
        double fraction;
        QRgb colour;
        int paintings;
    } cases[] = {{2, {3, 4, 59, 59}, 0.6, 0xFF3DDC97, 1},   {2, {3, 4, 59, 59}, 0.6, 0xFF3DDC97, 1},
                 {2, {3, 4, 59, 59}, 0.3, 0xFF3DDC97, 2},   {2, {3, 4, 59, 59}, 0.3, 0xFFFF4D6D, 3},
                 {2, {3, 4, 49, 49}, 0.3, 0xFFFF4D6D, 4},   {1, {3, 4, 49, 49}, 0.3, 0xFFFF4D6D, 5},
                 {1, {3.5, 4.25, 49, 49}, 0.3, 0xFFFF4D6D, 6}, {1, {3.5, 4.25, 49, 49}, 0, 0xFFFF4D6D, 7}};
    // One object serves all rows, since its counter and its image have to carry over from row to
    // row.
    GdKeptRing kept;
    for (const auto& c : cases) {
        const GdRingPainter ring{c.fraction, c.colour};
        const auto shot = [&](bool fromKept) {
            QImage image((QSizeF(80, 80) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 3 % 256, y * 3 % 256, 90, 255));
            image.setDevicePixelRatio(c.ratio);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (fromKept) {
                kept.paint(painter, ring, c.square);
            } else {
                // The ring's own painter draws from the origin and takes a size, while the kept
                // one takes the whole square; the translation puts both in the same place.
                painter.translate(c.square.topLeft());
                ring.paint(painter, c.square.size());
            }
            return image;
        };
        EXPECT_LE(cardsWorstChannelDifference(shot(true), shot(false)), 3) << c.ratio << " " << c.square.width() << " " << c.fraction;
        // The reference shot never touches `kept`, so each row adds at most one painting to the
        // count.
        EXPECT_EQ(kept.paintings(), c.paintings) << c.ratio << " " << c.square.width() << " " << c.fraction;
    }
}
