// The effects layer: effects fired while hidden, two at once with their own rays, the draw at the centre,
// narrow callouts, the stamp's overshoot, reduced motion, and an entrance gone before its delay ends.
#include "games/riichi/riichi_entrance.h"
#include "games/riichi/riichi_fx.h"

#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace riichi_fx_tests {

using Fx = kavo::riichi::RiichiFx;
using kavo::riichi::RiichiEntrance;
using kavo::riichi::RiichiEntranceKind;
using kavo::riichi::RiichiFxController;
using kavo::riichi::RiichiFxLayer;
using kavo::riichi::RiichiFxPainter;

// Drives a controller and its layer through a virtual clock and checks which effects are live and
// where they are drawn. An effect goes from fire() into the controller's item list, takes its
// start time once a shown layer ticks, and leaves the list when its time is up. Geometry tests
// call the painter's static functions directly, so they need neither layer nor clock. Entrances
// are tested apart from the controller, on plain widgets.
class RiichiFx : public kavo::test::GameShellTest {
protected:
    RiichiFx() : GameShellTest(std::chrono::milliseconds(16)) {}

    RiichiFxLayer& layerOf(QSize size, bool shown = true)
    {
        layer = new RiichiFxLayer(&fx, &window);
        layer->resize(size);
        if (shown) layer->show();
        return *layer;
    }
    RiichiFxController fx;
    RiichiFxLayer* layer = nullptr;
};

TEST_F(RiichiFx, AnEffectFiredWhileHiddenStartsOnceShown)
{
    RiichiFxLayer& hidden = layerOf({400, 600}, false);
    fx.fire(Fx::call, QStringLiteral("Pon"), 1);
    // The wait is most of the call's 680 ms, so time counted while hidden would show up in the
    // progress checked below.
    advance(500);
    ASSERT_EQ(fx.items().size(), 1u);
    EXPECT_FALSE(fx.items()[0].start.has_value());
    EXPECT_FALSE(hidden.ticking());
    hidden.show();
    advance(17);
    ASSERT_EQ(fx.items().size(), 1u);
    EXPECT_TRUE(fx.items()[0].start.has_value());
    // One tick of at most 17 ms is 17 / 680 = 0.025 of the run; a start counted from fire() would
    // give about 0.76.
    EXPECT_LT(fx.items()[0].progress, 0.05);
    EXPECT_EQ(fx.items()[0].pos, 1);
    advance(700); // the call runs 680 ms
    EXPECT_TRUE(fx.items().empty());
    EXPECT_FALSE(hidden.ticking());
}

TEST_F(RiichiFx, TwoAtOnceEachWithItsOwnRays)
{
    RiichiFxLayer& shown = layerOf({400, 600});
    fx.fire(Fx::ron, QStringLiteral("Ron"), 1);
    fx.fire(Fx::ron, QStringLiteral("Ron"), 3);
    advance(200);
    ASSERT_EQ(fx.items().size(), 2u);
    EXPECT_EQ(fx.items()[0].serial, 1);
    EXPECT_EQ(fx.items()[1].serial, 2);
    EXPECT_TRUE(shown.ticking());
    // The serial picks the rays: serial 1 gives the same list when asked twice, serial 2 a
    // different one, so nothing has to be stored between frames.
    const auto first = RiichiFxPainter::raysOf(1, 0.3, {200, 252}, 400, 1.3);
    const auto again = RiichiFxPainter::raysOf(1, 0.3, {200, 252}, 400, 1.3);
    const auto second = RiichiFxPainter::raysOf(2, 0.3, {200, 252}, 400, 1.3);
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(first[5].to, again[5].to); // the same rays on every frame
    EXPECT_NE(first[5].to, second[5].to);
    // The rays end before the effect does: 18 of them at 0.3, none at 0.81.
    EXPECT_TRUE(RiichiFxPainter::raysOf(1, 0.81, {200, 252}, 400, 1.3).empty());
    // Each ray leaves 0.08 s from the centre.
    EXPECT_NEAR(std::hypot(first[0].from.x() - 200, first[0].from.y() - 252), 0.08 * 400, 1e-9);
    // Brings the total to 1500 ms, by which both effects have left the list.
    advance(1300);
    EXPECT_TRUE(fx.items().empty());
}

TEST_F(RiichiFx, TheDrawAtTheCentreAndTheSeatPoints)
{
    // On 400 x 600 the centre is (0.5 * 400, 0.42 * 600) = (200, 252), and the viewer's seat point
    // lies lower, at 0.66 * 600 = 396.
    const QSizeF size(400, 600);
    for (int pos : {0, 1, 2, 3}) EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::draw, pos, size), QPointF(200, 252));
    EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::tsumo, 2, size), QPointF(200, 252));
    EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::riichi, 0, size), QPointF(200, 396));
    // A position outside 0 to 3 falls back to the viewer's point instead of failing.
    EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::call, 7, size), QPointF(200, 396));
    // The side seats mirror each other about x = 200: 0.78 * 400 = 312 on the right, 0.22 * 400 =
    // 88 on the left.
    EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::call, 1, size), QPointF(312, 252));
    EXPECT_EQ(RiichiFxPainter::anchorOf(Fx::riichi, 3, size), QPointF(88, 252));
    fx.fire(Fx::draw, QStringLiteral("Draw"));
    EXPECT_EQ(fx.items()[0].pos, 0);
}

TEST_F(RiichiFx, ANarrowCalloutKeepsItsProportions)
{
    const QRectF wide = RiichiFxPainter::pillOf({100, 34}, {200, 300}, 400);
    // Each input is a quarter of the wide case. The ratio holds only if the padding shrinks too: a
    // fixed 20 px would give 120 / 54 = 2.2 against 45 / 28.5 = 1.6.
    const QRectF narrow = RiichiFxPainter::pillOf({25, 8.5}, {50, 300}, 100);
    EXPECT_NEAR(wide.width() / wide.height(), narrow.width() / narrow.height(), 1e-9);
    EXPECT_EQ(narrow.center(), QPointF(50, 300));
    // Painted on a layer 120 wide: the orange pill at the viewer's seat point, the edges clear.
    QImage image(120, 600, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the alpha checks below need a clear ground.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        RiichiFxPainter{{.kind = Fx::call, .progress = 0.5, .label = QStringLiteral("Chi"), .serial = 1}, 0}.paint(p, {120, 600});
    }
    const QColor body = image.pixelColor(48, 396); // inside the left end, before the label
    EXPECT_GT(body.red(), 180);
    EXPECT_LT(body.blue(), 90);
    EXPECT_EQ(image.pixelColor(1, 396).alpha(), 0);
    EXPECT_EQ(image.pixelColor(60, 300).alpha(), 0);
}

TEST_F(RiichiFx, TheStampOvershootsAsItLands)
{
    EXPECT_DOUBLE_EQ(RiichiFxPainter::stampScale(0, 0.8), 1.6);
    // The second argument is the scale at rest: from 1.6 the stamp has come to 0.8 by 0.18 and
    // still has it at 0.5.
    EXPECT_NEAR(RiichiFxPainter::stampScale(0.18, 0.8), 0.8, 1e-3);
    EXPECT_NEAR(RiichiFxPainter::stampScale(0.5, 0.8), 0.8, 1e-3);
    // Starts above the limit, so only a sampled value can bring it under 0.98. The dip below the
    // resting scale of 1 is the overshoot.
    double lowest = 2;
    for (double t = 0; t <= 0.18; t += 0.005) lowest = std::min(lowest, RiichiFxPainter::stampScale(t, 1));
    EXPECT_LT(lowest, 0.98);
}

TEST_F(RiichiFx, ReducedMotionShowsOnlyThePill)
{
    auto* calm = new kavo::VeradAnimationPreferenceScope(&window);
    calm->setSystemDisableAnimations(true);
    RiichiFxLayer& shown = layerOf({400, 600});
    fx.fire(Fx::ron, QStringLiteral("Ron"));
    advance(300);
    const QImage shot = snapshot(shown);
    // The pill at the centre point, and no ray or stamp around it.
    EXPECT_GT(probe(shot, QPointF(200 - 30, 252)).red(), 180);
    EXPECT_EQ(probe(shot, QPointF(200, 252 + 120)).alpha(), 0);
    EXPECT_EQ(probe(shot, QPointF(200 + 130, 252)).alpha(), 0);
    RiichiEntrance entrance(&shown, RiichiEntranceKind::drop, true);
    // Read with no time advanced: under reduced motion the entrance stands at its end from
    // construction.
    EXPECT_DOUBLE_EQ(entrance.value(), 1);
}

TEST_F(RiichiFx, AnEntranceGoneDuringItsDelayNeverStarts)
{
    auto* piece = new QWidget(&window);
    piece->show();
    auto* waiting = new RiichiEntrance(piece, RiichiEntranceKind::enter, true, 100, false);
    advance(60);
    EXPECT_FALSE(waiting->started());
    EXPECT_DOUBLE_EQ(waiting->value(), 0);
    EXPECT_DOUBLE_EQ(waiting->look().opacity, 0);
    EXPECT_DOUBLE_EQ(waiting->look().offset.x(), 18); // from the right
    // The entrance was built on the piece, so it goes first and does not face a widget already
    // gone.
    delete waiting;
    delete piece;
    // Runs well past the 100 ms delay. There is no value left to check; the test passes if the
    // pending start does not touch the deleted objects.
    advance(400); // nothing left to run
    auto* other = new QWidget(&window);
    other->show();
    RiichiEntrance playing(other, RiichiEntranceKind::enter, true, 100);
    advance(60);
    EXPECT_FALSE(playing.started());
    // 210 ms in all, 110 past the delay: under way. The next 200 ms carry it to its end value.
    advance(150);
    EXPECT_TRUE(playing.started());
    EXPECT_GT(playing.value(), 0);
    advance(200);
    EXPECT_DOUBLE_EQ(playing.value(), 1);
    EXPECT_EQ(playing.look().offset, QPointF(0, 0));
}

} // namespace riichi_fx_tests
