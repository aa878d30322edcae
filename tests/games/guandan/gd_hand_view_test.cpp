// The guandan hand view on the virtual clock: taps in gaps and overlaps, raised hit boxes, swipes that
// report each card once, the fast and slow flick, no swipes without a swipe report, the 25 ms deal and its
// restart, reduced motion and the keyboard.
#include "games/guandan/gd_hand_view.h"

#include "tests/games/guandan/gd_hand_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::GdHand;

namespace {

// The hand holds ids 4, 8 and 12, and the selected 8 is drawn raised at index 1. Of the four taps
// the first lands on card 4 and the last on card 8, while the two between them must report
// nothing.
TEST_F(GdHand, TapsFindTheTopmostCardAndNothingInGaps)
{
    GdHandView* hand = makeHand(3, {8});
    const GdHandLayout& l = hand->inputs().layout;
    hand->tapAt(on(*hand, 0));
    hand->tapAt(QPointF(l.offsets[0].x() - 3, on(*hand, 0).y())); // left of the block
    hand->tapAt(QPointF(l.offsets[1].x() + 5, l.offsets[1].y() + l.cardHeight() - 2)); // where the raised card rested
    hand->tapAt(QPointF(l.offsets[1].x() + 5, l.offsets[1].y() - l.lift + 2)); // raised: tested where it is
    EXPECT_EQ(taps, (std::vector<int>{4, 8}));
}

// The path holds card indices, the report holds card ids: index i has id i * 4 + 4, so 3, 2, 1, 4
// becomes 16, 12, 8, 20. Index 2 is in the path although no drag event stopped on it.
TEST_F(GdHand, ASwipeReportsEachCardOnceInTheOrderFirstCrossed)
{
    GdHandView* hand = makeHand(5);
    hand->dragStart(on(*hand, 3));
    hand->dragUpdate(on(*hand, 1));
    hand->dragUpdate(on(*hand, 4)); // back across 2 and 3
    EXPECT_EQ(hand->path(), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(hand->cardPainter(2).tint, std::optional<QRgb>(0x33101828));
    hand->dragEnd(0);
    ASSERT_EQ(swiped.size(), 1u);
    EXPECT_EQ(swiped[0], (std::vector<int>{16, 12, 8, 20}));
    EXPECT_TRUE(hand->path().empty());
}

// The drag starts on index 1, which is id 8. A flick needs both a selected start card and an
// upward speed somewhere above 700 and up to 900; if either is missing, the same drag ends as a
// one-card swipe.
TEST_F(GdHand, FlicksOnlyFastAndFromASelectedCard)
{
    struct Case {
        std::set<int> selected;
        double velocity;
        int flicks;
        std::size_t swipes;
    };
    for (const Case& c : std::vector<Case>{{{8}, -900, 1, 0}, {{8}, -700, 0, 1}, {{}, -900, 0, 1}}) {
        flicks = 0;
        swiped.clear();
        GdHandView* hand = makeHand(3, c.selected);
        hand->dragStart(on(*hand, 1));
        hand->dragEnd(c.velocity);
        EXPECT_EQ(flicks, c.flicks) << c.velocity;
        EXPECT_EQ(swiped.size(), c.swipes) << c.velocity;
        delete hand;
    }
}

// The flick callback is still set here and the start card is selected, so the missing swipe
// callback alone turns the flick off, for the drag at -2000 as well as for the Up key on index 1.
TEST_F(GdHand, WithoutASwipeReportNeitherSwipesNorFlicks)
{
    GdHandView* hand = makeHand(3, {8}, 0, false);
    hand->dragStart(on(*hand, 1));
    hand->dragUpdate(on(*hand, 2));
    hand->dragEnd(-2000);
    EXPECT_EQ(flicks, 0);
    EXPECT_TRUE(hand->path().empty());
    hand->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(hand, Qt::Key_Right);
    QTest::keyClick(hand, Qt::Key_Up);
    EXPECT_EQ(flicks, 0);
}

TEST_F(GdHand, TheDealTakesTwentyFiveMillisecondsACard)
{
    GdHandView* hand = makeHand(27, {}, 1);
    // With starts 25 ms apart the last of 27 cards sets off at 26 * 25 = 650 ms, which leaves 245
    // ms for its own way.
    EXPECT_EQ(hand->dealMs(), 895);
    advance(10);
    EXPECT_TRUE(hand->dealing());
    EXPECT_TRUE(hand->shownVisible(0));
    EXPECT_FALSE(hand->shownVisible(26));
    EXPECT_LT(hand->shownOffset(0).y(), hand->inputs().layout.offsets[0].y());
    // This brings the deal to 660 ms, just past the start of card 26.
    advance(650);
    EXPECT_TRUE(hand->shownVisible(26));
    // The same serial with new cards deals nothing new; a new serial restarts from the first card.
    GdHandInputs next = hand->inputs();
    next.cards.pop_back();
    hand->setInputs(next);
    advance(300);
    EXPECT_FALSE(hand->dealing());
    next.dealSerial = 2;
    hand->setInputs(next);
    advance(10);
    EXPECT_TRUE(hand->dealing());
    EXPECT_FALSE(hand->shownVisible(10));
    advance(900);
    EXPECT_FALSE(hand->dealing());
    EXPECT_EQ(hand->shownOffset(5), hand->inputs().layout.offsets[5]);
}

TEST_F(GdHand, WithMotionReducedTheHandIsThereAtOnce)
{
    auto* preferences = new VeradAnimationPreferenceScope(&window);
    preferences->setSystemDisableAnimations(true);
    // Serial 3 would start a deal, so the preference scope has to be on the window before the hand
    // is made.
    GdHandView* hand = makeHand(27, {}, 3);
    advance(10);
    EXPECT_FALSE(hand->dealing());
    for (int i = 0; i < 27; ++i) EXPECT_TRUE(hand->shownVisible(i));
}

TEST_F(GdHand, KeysMoveTapCrossAndFlick)
{
    GdHandView* hand = makeHand(5, {12});
    hand->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(hand, Qt::Key_Right);
    EXPECT_EQ(hand->focusIndex(), 1);
    QTest::keyClick(hand, Qt::Key_Space);
    EXPECT_EQ(taps, (std::vector<int>{8}));
    QTest::keyClick(hand, Qt::Key_Right);
    QTest::keyClick(hand, Qt::Key_Up);
    EXPECT_EQ(flicks, 1);
    QTest::keyPress(hand, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyPress(hand, Qt::Key_Right, Qt::ShiftModifier);
    // The crossing starts at the focused index 2 and takes in 3 and 4. Letting go of Shift is what
    // sends the report, as the end of a drag does.
    QTest::keyRelease(hand, Qt::Key_Shift);
    ASSERT_EQ(swiped.size(), 1u);
    EXPECT_EQ(swiped[0], (std::vector<int>{12, 16, 20}));
    EXPECT_TRUE(hand->findChild<QWidget*>(QStringLiteral("gd-card-8")) != nullptr);
}

} // namespace
