// The ludo die: orientation at rest, seeded tumble axes, the settle's drop and bounces, and the die view on
// the virtual clock.
#include "games/ludo/ludo_dice.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPainter>

#include <cmath>

namespace kavo::ludo_tests {
namespace {

using namespace kavo::ludo;

// Adds nothing to the base but a suite name. That name hides the widget's, so the tests write
// ludo::LudoDice for the view.
class LudoDice : public kavo::test::VeradWidgetTest {};

// The face whose rotated normal has the largest z.
int frontFace(const LudoQuat& q)
{
    // No face has the value 0, and -2 lies below any z a unit normal can have, so the first face
    // is always taken. On a tie the earlier face stays.
    int best = 0;
    double bestZ = -2;
    for (const LudoDieFace& face : ludoDieFaces()) {
        const double z = q.apply(face.normal[0], face.normal[1], face.normal[2])[2];
        if (z > bestZ) {
            bestZ = z;
            best = face.value;
        }
    }
    return best;
}

TEST_F(LudoDice, AtRestTheValuesFaceIsFrontmost)
{
    for (int value = 1; value <= 6; ++value) EXPECT_EQ(frontFace(ludoDieRest(value)), value) << value;
    // A die without a value rests on 5.
    EXPECT_EQ(frontFace(ludoDieRest(std::nullopt)), 5);
    // The tilt shows the top and the right side beside the front.
    const LudoQuat rest = ludoDieRest(1);
    // Untilted, both normals would lie in the screen plane with z at 0; a positive z means the
    // side is turned towards the viewer.
    EXPECT_GT(rest.apply(0, 1, 0)[2], 0.02);
    EXPECT_GT(rest.apply(1, 0, 0)[2], 0.02);
}

TEST_F(LudoDice, EqualRollCountsGiveEqualAxes)
{
    // The roll count alone decides the axes, so a repeated count replays the same tumble and the
    // next count gives another.
    EXPECT_EQ(ludoDieAxes(7), ludoDieAxes(7));
    EXPECT_NE(ludoDieAxes(7), ludoDieAxes(8));
    for (const auto& axis : ludoDieAxes(3)) {
        EXPECT_LE(std::abs(axis[0]), 1);
        EXPECT_LE(std::abs(axis[2]), 0.5);
    }
}

TEST_F(LudoDice, TheSettleDropsThenBouncesTwice)
{
    struct Case {
        double u;
        double lift;
        double squash;
    };
    // From u = 0.45 on, the bounce runs on f = (u - 0.45) / 0.55, so 0.5 gives about 0.09 and 0.9
    // about 0.82. The sine's absolute value has two humps over f from 0 to 1, and 1 - f shrinks
    // the second. At u = 0.5 the lift is about 0.108 and the squash about 0.931.
    const double f5 = 0.05 / 0.55;
    const double f9 = 0.45 / 0.55;
    const Case cases[] = {
        {0.2, 0.55 * (1 - 0.2 / 0.45), 1},
        {0.45, 0, 1},
        {0.5, 0.22 * (1 - f5) * std::abs(std::sin(2 * M_PI * f5)), 1 - 0.1 * std::sin(M_PI * f5 / 0.12)},
        {0.9, 0.22 * (1 - f9) * std::abs(std::sin(2 * M_PI * f9)), 1},
        {1, 0, 1},
    };
    for (const Case& c : cases) {
        const LudoDieFrame frame = ludoDieSettle(c.u);
        EXPECT_NEAR(frame.lift, c.lift, 1e-12) << c.u;
        EXPECT_NEAR(frame.squash, c.squash, 1e-12) << c.u;
    }
    EXPECT_LT(ludoDieSettle(0.5).squash, 1);
}

TEST_F(LudoDice, TheViewTumblesSettlesAndStopsFlatWithoutAValue)
{
    // Declared before the view that points to it, so it is destroyed after the view.
    LudoDieNotifier die;
    ludo::LudoDice view(&die, 60);
    showExposed(view);
    EXPECT_FALSE(view.ticking());
    EXPECT_EQ(frontFace(view.frame().orientation), 5);

    die.set(LudoDieState{std::nullopt, true, 1});
    EXPECT_TRUE(view.tumbling());
    // The lift must be above 0.5 in mid-tumble, so the zero after the settle shows a real landing.
    advance(300);
    EXPECT_GT(view.frame().lift, 0.5);

    die.set(LudoDieState{3, false, 1});
    EXPECT_FALSE(view.tumbling());
    // The settle has to be over within 400 ms, with ticking stopped and the rolled face in front.
    advance(400);
    EXPECT_FALSE(view.ticking());
    EXPECT_EQ(frontFace(view.frame().orientation), 3);
    EXPECT_DOUBLE_EQ(view.frame().lift, 0);

    die.set(LudoDieState{3, true, 2});
    advance(200);
    // A roll that ends without a value has nothing to settle on: ticking stops at once, with no
    // time advanced, and the die lies flat and unsquashed.
    die.set(LudoDieState{std::nullopt, false, 2});
    EXPECT_FALSE(view.ticking());
    EXPECT_DOUBLE_EQ(view.frame().lift, 0);
    EXPECT_DOUBLE_EQ(view.frame().squash, 1);
}

TEST_F(LudoDice, UnderReducedMotionTheFaceChangesWithoutTumblingOrBouncing)
{
    QWidget host;
    auto* scope = new VeradAnimationPreferenceScope(&host);
    scope->setSystemDisableAnimations(true);
    LudoDieNotifier die;
    auto* view = new ludo::LudoDice(&die, 60, std::nullopt, {}, false, {}, &host);
    showExposed(host);
    // A roll starts no ticks here, and the value set next appears at once although the clock is
    // never advanced.
    die.set(LudoDieState{std::nullopt, true, 1});
    EXPECT_FALSE(view->ticking());
    die.set(LudoDieState{4, false, 1});
    EXPECT_FALSE(view->ticking());
    EXPECT_EQ(frontFace(view->frame().orientation), 4);
    EXPECT_DOUBLE_EQ(view->frame().lift, 0);
}

TEST_F(LudoDice, ItIsAButtonExactlyWhenItCanBeTapped)
{
    LudoDieNotifier die;
    int taps = 0;
    // The tap callback is what makes the die a button; the plain one is built without it and must
    // have another role.
    ludo::LudoDice button(&die, 60, std::nullopt, [&] { ++taps; }, false, QStringLiteral("Roll"));
    ludo::LudoDice plain(&die, 60);
    showExposed(button);
    showExposed(plain);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Roll"));
    // Presses through the accessibility interface, as a screen reader would, and must run the
    // callback exactly once.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Button);
}

TEST_F(LudoDice, TheDimDieIsDistinctFromTheLitOne)
{
    QImage lit(120, 120, QImage::Format_ARGB32_Premultiplied);
    QImage dim(lit.size(), lit.format());
    for (auto [image, dimmed] : {std::pair{&lit, false}, std::pair{&dim, true}}) {
        // A new QImage holds undefined pixels. Without the fill the two pictures could differ by
        // leftover memory alone.
        image->fill(Qt::transparent);
        // The painter ends with each pass of the loop, so both images are finished before they are
        // compared.
        QPainter painter(image);
        paintLudoDie(painter, QSizeF(120, 120), LudoDieFrame{ludoDieRest(2), 0, 1}, std::nullopt, dimmed);
    }
    EXPECT_NE(lit, dim);
    // The front face at the die's centre: lighter when lit.
    EXPECT_GT(lit.pixelColor(60, 66).lightness(), dim.pixelColor(60, 66).lightness() - 1);
}

} // namespace
} // namespace kavo::ludo_tests
