// The own hand: tile identities across updates, glides and entrances, the drawn slot, dimmed tiles, the
// glows, and the reports by pointer and keyboard.
#include "games/riichi/riichi_table.h"

#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::riichi;

namespace {

// Feeds a hand view one config after another and checks how it matches the new tiles to the old
// ones. A tile that is matched keeps its id and glides to its new slot; one that is not gets a new
// id, is listed in fresh() and plays an entrance. Positions are read from tileRect(), which
// follows the animation, and compared with slotLeft(), the place of rest. The config's callbacks
// write into one list of strings, so the input tests check the order of reports as well as their
// content.
class RiichiHand : public test::GameShellTest {
protected:
    // Leaving `deal` at its default keeps two configs in the same deal, so their tiles are
    // matched; a different number makes the whole hand new. An absent `drawn` leaves the drawn
    // slot empty.
    RiichiHandConfig configOf(QStringList held, std::optional<QString> drawn = std::nullopt, int deal = 1)
    {
        RiichiHandConfig config;
        config.heldTiles = std::move(held);
        config.drawnTile = std::move(drawn);
        config.tileWidth = 30;
        config.deal = deal;
        config.onPressTile = [this](int i) { reports << QStringLiteral("down %1").arg(i); };
        config.onTapTile = [this](int i) { reports << QStringLiteral("tap %1").arg(i); };
        config.onLongPressTile = [this](int i) { reports << QStringLiteral("long %1").arg(i); };
        config.onRelease = [this] { reports << QStringLiteral("release"); };
        return config;
    }
    // The 400 ms let the motion of the first build finish, so a test sees only the motion its own
    // change starts.
    RiichiHandView& make(RiichiHandConfig config)
    {
        hand = new RiichiHandView(clock, std::move(config), &window);
        hand->move(10, 100);
        hand->show();
        advance(400);
        return *hand;
    }
    // In hand order, with the drawn tile last. Comparing two of these lists shows which tiles
    // survived an update.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& entry : hand->entries()) out.push_back(entry.id);
        return out;
    }
    // Uses the rectangle of the moment, so a tile still in motion gives a point on its way, not in
    // its slot.
    QPoint centreOf(int index) const { return hand->tileRect(index).center().toPoint(); }

    static QStringList q(std::initializer_list<const char*> codes)
    {
        QStringList list;
        for (const char* code : codes) list << QString::fromLatin1(code);
        return list;
    }

    // Set by make(); ids() and centreOf() need it to have run.
    RiichiHandView* hand = nullptr;
    QStringList reports;
};

TEST_F(RiichiHand, SizesReserveTheDrawnSlot)
{
    // 13 * 30.6 + 42.6 = 440.4: a pitch of 1.02 tile widths for each held tile, then 1.42 for the
    // drawn one.
    EXPECT_DOUBLE_EQ(RiichiHandView::widthFor(13, 30), 13 * 1.02 * 30 + 1.42 * 30);
    EXPECT_NEAR(RiichiHandView::heightFor(30), 30 / 0.76 + 0.17 * 30 + 0.62 * 30, 1e-9);
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3"})));
    // No tile is drawn here, yet its slot is counted: 91.8 + 42.6 = 134.4, rounded up to 135. A
    // draw therefore does not change the width.
    EXPECT_EQ(view.width(), int(std::ceil(RiichiHandView::widthFor(3, 30))));
}

TEST_F(RiichiHand, ADiscardWhileADrawnTileShowsGlidesTheRest)
{
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3", "p5"}), QStringLiteral("s7")));
    const std::vector<int> before = ids();
    // Taken before the update, because s7 moves from index 4 to index 3 and its old place is
    // needed as the start of the glide.
    const double drawnLeft = view.slotLeft(4);
    view.setConfig(configOf(q({"m1", "m3", "p5", "s7"})));
    EXPECT_TRUE(view.fresh().empty());
    EXPECT_EQ(ids(), (std::vector<int>{before[0], before[2], before[3], before[4]}));
    // With no time passed the tile still stands where it was, so the update causes no jump.
    EXPECT_DOUBLE_EQ(view.tileRect(3).left(), drawnLeft);
    advance(60);
    EXPECT_LT(view.tileRect(3).left(), drawnLeft);
    EXPECT_GT(view.tileRect(3).left(), view.slotLeft(3));
    // 210 ms after the update the glide is over and the tiles rest exactly in their slots.
    advance(150);
    EXPECT_DOUBLE_EQ(view.tileRect(3).left(), view.slotLeft(3));
    EXPECT_DOUBLE_EQ(view.tileRect(1).left(), view.slotLeft(1));
}

TEST_F(RiichiHand, ANewDealFallsInLeftToRight)
{
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3", "p5"})));
    const std::vector<int> before = ids();
    // The codes are the same and only the deal differs, which is enough to stop the matching: four
    // fresh tiles.
    view.setConfig(configOf(q({"m1", "m2", "m3", "p5"}), std::nullopt, 2));
    EXPECT_EQ(view.fresh().size(), 4u);
    // Ids rise and old ones are not handed out again, so each new id is above the last of the old
    // deal.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(ids()[i], before[3]);
    advance(30);
    EXPECT_GT(view.tileOpacity(0), 0);
    EXPECT_EQ(view.tileOpacity(3), 0); // 60 ms behind the first
    EXPECT_LT(view.tileRect(0).top(), 0.62 * 30); // coming down from above
    // The fall is straight down: the left edge is already that of the slot.
    EXPECT_DOUBLE_EQ(view.tileRect(0).left(), view.slotLeft(0));
    advance(400);
    EXPECT_EQ(view.tileOpacity(3), 1);
    EXPECT_DOUBLE_EQ(view.tileRect(3).top(), 0.62 * 30);
}

TEST_F(RiichiHand, ADrawSlidesInFromTheRight)
{
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3"})));
    view.setConfig(configOf(q({"m1", "m2", "m3"}), QStringLiteral("z1")));
    EXPECT_EQ(view.fresh().size(), 1u);
    advance(20);
    EXPECT_GT(view.tileOpacity(3), 0);
    EXPECT_GT(view.tileRect(3).left(), view.slotLeft(3));
    // A draw moves sideways only. The top is at its resting 0.62 * 30 = 18.6 from the start,
    // unlike a dealt tile.
    EXPECT_DOUBLE_EQ(view.tileRect(3).top(), 0.62 * 30);
}

TEST_F(RiichiHand, FailedDiscardsComeBack)
{
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3"}), QStringLiteral("z1")));
    // The held m2 was taken out (the drawn tile sorted in), then the server refused.
    view.setConfig(configOf(q({"m1", "m3", "z1"})));
    // Lets the glides of the discard end, so that the return below starts from rest.
    advance(300);
    view.setConfig(configOf(q({"m1", "m2", "m3"}), QStringLiteral("z1")));
    ASSERT_EQ(view.fresh().size(), 1u);
    // The view does not remember a tile that left: m2 comes back with a new id and falls in, while
    // z1, which stayed in the hand, keeps its id and glides.
    EXPECT_TRUE(view.fresh().contains(ids()[1]));
    advance(20);
    EXPECT_GT(view.tileOpacity(1), 0);
    EXPECT_LT(view.tileRect(1).top(), 0.62 * 30);
    EXPECT_GT(view.tileRect(3).left(), view.slotLeft(2)); // z1 glides back to the drawn slot
    advance(300);
    // The drawn tile taken out and refused: it slides in from the right.
    view.setConfig(configOf(q({"m1", "m2", "m3"})));
    advance(300);
    view.setConfig(configOf(q({"m1", "m2", "m3"}), QStringLiteral("z1")));
    advance(20);
    // A returning drawn tile takes the same entrance as a new draw, not the fall of a returning
    // held tile.
    EXPECT_GT(view.tileRect(3).left(), view.slotLeft(3));
}

TEST_F(RiichiHand, APonAndRepeatedCopies)
{
    RiichiHandView& view = make(configOf(q({"p2", "p2", "p2", "s4", "s5"})));
    const std::vector<int> before = ids();
    view.setConfig(configOf(q({"p2", "s4", "s5"})));
    EXPECT_TRUE(view.fresh().empty());
    // Copies are paired from the left: the one p2 that stays takes the first id, and s4 and s5
    // keep theirs.
    EXPECT_EQ(ids(), (std::vector<int>{before[0], before[3], before[4]}));
    view.setConfig(configOf(q({"p2", "p2", "s4", "s5"})));
    // Only one p2 was left to match, so the second copy is the fresh one and the first keeps its
    // id.
    EXPECT_EQ(view.fresh().size(), 1u);
    EXPECT_EQ(ids()[0], before[0]);
    // Three copies then two: the first two keep theirs.
    RiichiHandView& again = *new RiichiHandView(clock, configOf(q({"m9", "m9", "m9"})), &window);
    // A copy, since the next setConfig() changes the view's own entries.
    const auto first = again.entries();
    again.setConfig(configOf(q({"m9", "m9"})));
    EXPECT_EQ(again.entries()[0].id, first[0].id);
    EXPECT_EQ(again.entries()[1].id, first[1].id);
    // A red five is not a plain five.
    again.setConfig(configOf(q({"m9", "m0"})));
    again.setConfig(configOf(q({"m9", "m5"})));
    EXPECT_EQ(again.fresh().size(), 1u);
}

TEST_F(RiichiHand, DimmedTilesReportNoPresses)
{
    RiichiHandConfig config = configOf(q({"m1", "m2", "m3"}), QStringLiteral("p4"));
    // Indexes, not codes; 3 is the drawn tile, which comes after the three held ones.
    config.playable = std::set<int>{0, 3};
    RiichiHandView& view = make(config);
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOf(1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, centreOf(1));
    // The press on a dimmed tile is silent, but letting go still reports a release.
    EXPECT_EQ(reports, QStringList{QStringLiteral("release")});
    reports.clear();
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOf(3));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, centreOf(3));
    // A tap closes the press by itself, with no release after it.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("down 3"), QStringLiteral("tap 3")}));
    reports.clear();
    // Over the empty space above a tile, and a long press on the clock.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(centreOf(0).x(), 2));
    // Exactly the hold time is enough for the long press. The button coming up then reports a
    // release in place of a tap.
    advance(int(RiichiHandView::kHold.count()));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(centreOf(0).x(), 2));
    EXPECT_EQ(reports, (QStringList{QStringLiteral("down 0"), QStringLiteral("long 0"), QStringLiteral("release")}));
    reports.clear();
    // With `playable` unset no tile is dimmed, so index 2, blocked before, now reports.
    RiichiHandConfig every = configOf(q({"m1", "m2", "m3"}), QStringLiteral("p4"));
    view.setConfig(every);
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(reports, (QStringList{QStringLiteral("down 2"), QStringLiteral("tap 2")}));
}

TEST_F(RiichiHand, TheEmptyDrawnSlotAndTheKeyboard)
{
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3"})));
    // The point is 20 px into the reserved 42.6 px slot. With no drawn tile there it hits nothing,
    // rather than the nearest tile.
    EXPECT_EQ(view.indexAt(QPointF(view.slotLeft(2) + 1.02 * 30 + 20, 50)), std::nullopt);
    view.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::keyClick(&view, Qt::Key_Left);
    // Already at index 0: the focus stays and does not wrap round, but the key still reports a
    // press.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(reports, (QStringList{QStringLiteral("down 1"), QStringLiteral("tap 1"), QStringLiteral("long 1"),
                                    QStringLiteral("release"), QStringLiteral("down 0"), QStringLiteral("down 0")}));
    EXPECT_EQ(view.focusIndex(), 0);
}

TEST_F(RiichiHand, SelectionGoldOverDoraGlowAndRedFives)
{
    RiichiHandConfig config = configOf(q({"m0", "m5", "p1"}));
    // Naming m5 marks the red five m0 too, although the two codes count as different tiles when
    // ids are matched.
    config.doraTiles = {"m5"};
    config.selectedIndex = 1;
    config.hinted = {2};
    config.tileWidth = 50; // an outline wide enough to probe whole pixels
    RiichiHandView& view = make(config);
    const QImage shot = snapshot(view);
    // Samples one pixel below a tile's top edge, where the outline is drawn; it follows the tile,
    // so it also works for the lifted one.
    const auto topEdge = [&](int i) { return probe(shot, QPointF(view.tileRect(i).center().x(), view.tileRect(i).top() + 1)); };
    EXPECT_TRUE(near(topEdge(1), kRiichiGold, 12));         // the selection's gold, not the dora's
    EXPECT_TRUE(near(topEdge(0), 0xFFFFD36B, 12));          // the dora's light gold on the red five
    EXPECT_GT(topEdge(2).blue(), 200);                      // no glow on p1
    EXPECT_LT(view.tileRect(1).top(), view.tileRect(0).top());       // lifted
    // The hint dot sits above the tile: 15 px up and 6.5 back down puts its centre 8.5 px over the
    // top edge.
    const QPointF dot(view.tileRect(2).center().x(), view.tileRect(2).top() - 0.3 * 50 + 0.13 * 50);
    EXPECT_TRUE(near(probe(shot, dot), kRiichiGold, 40));
    EXPECT_TRUE(view.accessibleDescription().contains(QStringLiteral("Red 5 Characters, dora")));
    EXPECT_TRUE(view.accessibleDescription().contains(QStringLiteral("1 Dots, keeps you tenpai")));
}

TEST_F(RiichiHand, ReducedMotionPlacesTilesAtOnce)
{
    auto* calm = new VeradAnimationPreferenceScope(&window);
    calm->setSystemDisableAnimations(true);
    RiichiHandView& view = make(configOf(q({"m1", "m2", "m3"}), QStringLiteral("p4")));
    // No advance() follows any update in this test, so each check reads the very first state:
    // glide, draw and new deal are already at rest.
    view.setConfig(configOf(q({"m2", "m3", "p4"})));
    EXPECT_DOUBLE_EQ(view.tileRect(2).left(), view.slotLeft(2));
    view.setConfig(configOf(q({"m2", "m3", "p4"}), QStringLiteral("s1")));
    EXPECT_EQ(view.tileOpacity(3), 1);
    EXPECT_DOUBLE_EQ(view.tileRect(3).left(), view.slotLeft(3));
    view.setConfig(configOf(q({"m2", "m3", "p4"}), QStringLiteral("s1"), 9));
    EXPECT_EQ(view.tileOpacity(0), 1);
    EXPECT_DOUBLE_EQ(view.tileRect(0).top(), 0.62 * 30);
}

} // namespace
