// The doudizhu table: its geometry for wide and narrow windows, the centre info, the card counter and the
// layout's shake.
#include "games/doudizhu/ddz_table.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

using namespace kavo;
using namespace kavo::doudizhu;

namespace {

// Builds table geometry and table widgets straight from literal inputs and checks the boxes, card
// turns, colours and pixels that come out. The geometry tests call DdzTableGeometry::of with a
// size, a hand count and a flag and need no widget. The layout tests fill a DdzTableInputs, build
// a DdzTableLayout under the fixture's window, and resize and show it before they read any
// geometry. The card-turn test moves time on with advance(), so its expected progress depends on
// the sum of those steps.
class DdzTable : public test::GameShellTest {};

TEST_F(DdzTable, ExactlyOnePointZeroFiveIsNarrow)
{
    // 1050 / 1000 is exactly 1.05 and still narrow, so the comparison is strict; 1051 / 1000 =
    // 1.051 is the first whole pixel on the wide side.
    EXPECT_FALSE(DdzTableGeometry::of(QSizeF(1050, 1000), 17, false).wide);
    EXPECT_TRUE(DdzTableGeometry::of(QSizeF(1051, 1000), 17, false).wide);
}

TEST_F(DdzTable, TheWideTablesBoxes)
{
    const DdzTableGeometry g = DdzTableGeometry::of(QSizeF(1000, 700), 20, true);
    // The width less 32 gives 968, and 968 / 6.1 is about 158.7. The upper bound is the smaller of
    // 0.17 * 700 = 119 and 104, so the card width is capped at 104 here.
    EXPECT_DOUBLE_EQ(g.hand.cardWidth, std::clamp(968 / 6.1, 40.0, std::min(0.17 * 700, 104.0)));
    EXPECT_DOUBLE_EQ(g.handTop, 700 - g.hand.size.height() - 10);
    // The boxes stack from the bottom edge up: the hand ends 10 above it and the action row takes
    // the 70 above the hand, so a taller hand pushes the row up.
    EXPECT_DOUBLE_EQ(g.actionTop, g.handTop - 70);
    EXPECT_EQ(g.leftSeat, QRectF(8, 70, 112, 142));
    EXPECT_EQ(g.rightSeat, QRectF(1000 - 8 - 112, 70, 112, 142));
    EXPECT_EQ(g.centre, QRectF(QPointF(300, 8), QPointF(700, 104)));
    ASSERT_TRUE(g.tracker.has_value());
    // The tracker box is optional, so it is asserted before it is dereferenced; the middle trick
    // starts 4 below it.
    EXPECT_DOUBLE_EQ(g.middleTrick.top(), g.tracker->bottom() + 4);
    EXPECT_EQ(g.actions, QRectF(QPointF(200, g.actionTop), QPointF(800, g.actionTop + 70)));
}

TEST_F(DdzTable, HandCountZeroLaysOutOneCard)
{
    const DdzTableGeometry none = DdzTableGeometry::of(QSizeF(420, 800), 0, false);
    const DdzTableGeometry one = DdzTableGeometry::of(QSizeF(420, 800), 1, false);
    // No cards still gives one offset and the size of a one-card hand, so boxes placed from the
    // hand's size do not jump when the last card goes.
    EXPECT_EQ(none.hand.offsets.size(), 1u);
    EXPECT_EQ(none.hand.size, one.hand.size);
    // Narrow: the side trick boxes are 0.42 of the free height within 60..122.
    EXPECT_GE(none.leftTrick.height(), 60);
    EXPECT_LE(none.leftTrick.height(), 122);
}

TEST_F(DdzTable, TheCentreShowsThreePlaceholdersUntilThreeCardsAreRevealed)
{
    // Two known ids are not enough: shownIds() falls back to 0, 1, 2 and faceUp() stays false,
    // although the second field is true.
    DdzCenterInfo hidden({{12, 30}, true, QStringLiteral("Base 1"), std::nullopt, {}, 34}, &window);
    EXPECT_EQ(hidden.shownIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(hidden.faceUp());
    DdzCenterInfo shown({{12, 30, 53}, true, QStringLiteral("Base 1"), QStringLiteral("×6"), {}, 34}, &window);
    EXPECT_EQ(shown.shownIds(), (std::vector<int>{12, 30, 53}));
    EXPECT_TRUE(shown.faceUp());
}

TEST_F(DdzTable, RevealedBottomCardsTurnInOneAfterAnother)
{
    auto* centre = new DdzCenterInfo({{}, false, QStringLiteral("Base 1"), std::nullopt, {}, 34}, &window);
    centre->show();
    centre->setInputs({{12, 30, 53}, true, QStringLiteral("Base 1"), std::nullopt, {}, 34});
    // The turns overlap but start one after another: at 340 the first card is done, the second is
    // ahead of the third, and at 540 in total the third is done too.
    advance(340);
    EXPECT_EQ(centre->turn(0), 1);
    EXPECT_LT(centre->turn(1), 1);
    EXPECT_LT(centre->turn(2), centre->turn(1));
    advance(200);
    EXPECT_EQ(centre->turn(2), 1);
    // The same values again turn nothing.
    centre->setInputs({{12, 30, 53}, true, QStringLiteral("Base 1"), std::nullopt, {}, 34});
    advance(5);
    EXPECT_EQ(centre->turn(0), 1);
}

TEST_F(DdzTable, TrackerCountsAndTheirColours)
{
    DdzTracker tracker({{17, 1}, {16, 0}, {14, 4}, {3, 2}}, QStringLiteral("tracker"), &window);
    // A rank missing from the counts reads as 0.
    EXPECT_EQ(tracker.countOf(5), 0);
    // The values are ARGB and follow the count left: opaque white for one, gold for four, and
    // white at alpha 0x47 (71 of 255) for none.
    EXPECT_EQ(DdzTracker::countColor(17, 1), 0xFFFFFFFFu);
    EXPECT_EQ(DdzTracker::countColor(14, 4), 0xFFFFD166u);
    EXPECT_EQ(DdzTracker::countColor(3, 0), 0x47FFFFFFu);
    EXPECT_EQ(ddzRankLabelShort(10), QStringLiteral("10"));
    EXPECT_EQ(ddzRankLabelShort(15), QStringLiteral("2"));
}

TEST_F(DdzTable, TheFeltIsDrawnEvenBelowOneLatticeStep)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent, so full alpha at (5, 5) can only come from the painter.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DdzFeltPainter{false}.paint(painter, QSizeF(10, 10));
    painter.end();
    // The first diamond sits at (0, 0): a touch lighter than its neighbour a few pixels in.
    EXPECT_GE(image.pixelColor(0, 0).green(), image.pixelColor(5, 5).green() - 30);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 255);
}

TEST_F(DdzTable, AShortWideTableBuildsNoPlayedSetForAnAreaWithoutRoom)
{
    // At 1000 x 300 the own played set's area ends above its top.
    ASSERT_TRUE(DdzTableGeometry::of(QSizeF(1000, 300), 17, false).middleTrick.isEmpty());
    std::vector<QSizeF> sizes;
    DdzTableInputs inputs;
    inputs.handCount = 17;
    // One recording builder serves all three trick slots, so the length of sizes is the number of
    // sets built: left and right make 2, and the empty middle area never calls it.
    const auto trick = [&sizes](const cards::DdzTrickArea& area, QWidget* parent) -> QWidget* {
        sizes.push_back(area.size);
        return new QWidget(parent);
    };
    inputs.leftTrick = trick;
    inputs.rightTrick = trick;
    inputs.middleTrick = trick;
    auto* table = new DdzTableLayout(inputs, &window);
    table->resize(1000, 300);
    table->show();
    EXPECT_EQ(sizes.size(), 2u);
    for (const QSizeF& size : sizes) EXPECT_FALSE(size.isEmpty());
    EXPECT_EQ(table->middleTrick(), nullptr);
}

TEST_F(DdzTable, ASeatWiderThanItsBoxStaysCentredInItAndOnTheTable)
{
    DdzTableInputs inputs;
    inputs.handCount = 17;
    auto* left = new QWidget;
    auto* right = new QWidget;
    for (QWidget* seat : {left, right}) seat->setMinimumSize(96, 120);
    inputs.leftSeat = left;
    inputs.rightSeat = right;
    auto* table = new DdzTableLayout(inputs, &window);
    table->resize(800, 900);
    table->show();
    const DdzTableGeometry& g = table->geometry();
    // Both preconditions matter: 800 / 900 is narrow, and the seat box must be narrower than the
    // 96 minimum, or the centring below would prove nothing.
    ASSERT_FALSE(g.wide);
    ASSERT_LT(g.leftSeat.width(), 96);
    EXPECT_NEAR(QRectF(left->geometry()).center().x(), g.leftSeat.center().x(), 1);
    EXPECT_NEAR(QRectF(right->geometry()).center().x(), g.rightSeat.center().x(), 1);
    // QRect::right() is x + width - 1, so 1 is added to get the outer edge.
    EXPECT_LE(right->geometry().right() + 1, table->width());
}

TEST_F(DdzTable, TheStageShakesWithTheEffectsAndStandsStillAtZero)
{
    EXPECT_EQ(DdzTableLayout::shakeOffset(0), QPointF(0, 0));
    const QPointF half = DdzTableLayout::shakeOffset(0.5);
    // The angle is in radians: sin(30) is about -0.988, times 3.5 about -3.46, which toPoint()
    // rounds to -3 for the stage below.
    EXPECT_DOUBLE_EQ(half.x(), std::sin(30.0) * 3.5);
    cards::DdzFxController fx;
    DdzTableInputs inputs;
    inputs.handCount = 5;
    inputs.effects = &fx;
    auto* table = new DdzTableLayout(inputs, &window);
    table->resize(420, 640);
    table->show();
    fx.shake()->set(0.5);
    EXPECT_EQ(table->stage()->pos(), half.toPoint());
    // Mouse events pass through the effects layer, so it cannot block the widgets beneath it.
    EXPECT_TRUE(table->effectsLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
