// The hand layout, the card rows and the hand view's gestures by pointer and by keyboard, on the virtual
// clock.
#include "games/cards/cards_hand.h"

#include "platform/haptics.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::cards;

namespace {

// These tests pin the hand layout's arithmetic, the stacked card rows, how a swipe gathers cards,
// and the hand view's response to pointer, keys, deals and accessibility queries. The layout, row
// and gesture tests call those classes directly; the view tests build a shown hand through
// makeHand, whose callbacks append to the fixture's reports for the test to read back. Deals are
// stepped with advance on the virtual clock, so animation checks don't depend on real time.
class CardHand : public test::GameShellTest {
protected:
    // Each frame paints the whole hand: frames 5 ms apart keep the deal quick.
    CardHand() : GameShellTest(std::chrono::milliseconds(5)) {}

    // Entries are appended in call order, so a test reads the latest swipe with back() and sees a
    // wrongly repeated report as an extra entry or count.
    struct Reports {
        std::vector<int> taps;
        std::vector<std::vector<int>> swipes;
        int flicks = 0;
    };

    // Ids run from 0 to count - 1 and so equal the card indices; the tests rely on this when they
    // compare reported ids with positions. The window is the hand's parent and owns it.
    DdzHandView* makeHand(int count, double width, std::set<int> selected = {}, int dealSerial = 0, bool flick = true)
    {
        DdzHandInputs inputs;
        for (int i = 0; i < count; ++i) inputs.cards.push_back(i);
        inputs.selected = std::move(selected);
        inputs.layout = DdzHandLayout::of(count, width, 80);
        inputs.onTap = [this](int id) { reports.taps.push_back(id); };
        inputs.onSwipe = [this](const std::vector<int>& ids) { reports.swipes.push_back(ids); };
        // With flick false the callback stays empty, which is how a hand that offers no flick is
        // set up.
        if (flick) inputs.onFlick = [this] { ++reports.flicks; };
        inputs.dealSerial = dealSerial;
        inputs.label = QStringLiteral("hand");
        // Taken at construction: a test that counts haptics must set the member before it calls
        // makeHand.
        inputs.haptics = haptics;
        auto* hand = new DdzHandView(std::move(inputs), &window);
        hand->resize(hand->sizeHint());
        hand->show();
        return hand;
    }
    // Gives a point that hits the card as it is shown, so a selected card's point moves up by its
    // rise. It suits one-row hands: 0.6 H down a first-row card is already below the second row's
    // top at 0.46 H.
    static QPointF centreOf(const DdzHandView& hand, int index)
    {
        const DdzHandLayout& l = hand.inputs().layout;
        const double rise = hand.inputs().selected.contains(hand.inputs().cards[std::size_t(index)]) ? l.riseOf(index) : 0;
        // A point on the visible strip of the card, left of the next card's edge.
        return l.offsets[std::size_t(index)] + QPointF(4, l.cardHeight() * 0.6 - rise);
    }

    Reports reports;
    std::shared_ptr<const Haptics> haptics; // what the hands made next fire
};

TEST_F(CardHand, LayoutTable)
{
    struct Case {
        int count;
        double width;
        double maxCard;
        int rows;
        std::size_t offsets;
    };
    // The same 17 cards break into two rows at a width of 500 but stay in one at 900, even with
    // the larger card limit of 104.
    for (const Case& c : {Case{0, 600, 90, 1, 0}, Case{1, 600, 90, 1, 1}, Case{17, 1200, 90, 1, 17}, Case{17, 500, 90, 2, 17},
                          Case{17, 900, 104, 1, 17}}) {
        const DdzHandLayout l = DdzHandLayout::of(c.count, c.width, c.maxCard);
        EXPECT_EQ(l.rows, c.rows) << c.count << " " << c.width;
        EXPECT_EQ(l.offsets.size(), c.offsets);
    }
    // Count 0: no offsets and a size of (W, 1.2 H).
    const DdzHandLayout none = DdzHandLayout::of(0, 600, 90);
    EXPECT_DOUBLE_EQ(none.size.height(), 1.2 * none.cardHeight());
    // Count 1: centred.
    const DdzHandLayout one = DdzHandLayout::of(1, 600, 90);
    EXPECT_DOUBLE_EQ(one.offsets[0].x(), (600 - one.cardWidth) / 2);
    // 17 in a wide row: step min(0.56 w, (W - w) / 16).
    const DdzHandLayout wide = DdzHandLayout::of(17, 1200, 90);
    // Seventeen cards have 16 gaps. For a card 90 wide the cap is 0.56 * 90 = 50.4 and the free
    // room gives 1110 / 16 = 69.375, so the step would be 50.4 and the row would not spread to the
    // full width.
    EXPECT_DOUBLE_EQ(wide.offsets[1].x() - wide.offsets[0].x(), std::min(0.56 * wide.cardWidth, (1200 - wide.cardWidth) / 16));
    // Narrow: rows of 9 and 8, the second 0.46 H lower, the view 0.46 H taller.
    const DdzHandLayout narrow = DdzHandLayout::of(17, 500, 90);
    // Indices 0 to 8 form the first row and 9 to 16 the second, so 8 and 9 are the two sides of
    // the break.
    EXPECT_DOUBLE_EQ(narrow.offsets[9].y() - narrow.offsets[0].y(), 0.46 * narrow.cardHeight());
    EXPECT_DOUBLE_EQ(narrow.offsets[8].y(), narrow.offsets[0].y());
    EXPECT_DOUBLE_EQ(narrow.size.height(), narrow.lift + 1.46 * narrow.cardHeight());
    EXPECT_TRUE(narrow.inSecondRow(9));
    EXPECT_FALSE(narrow.inSecondRow(8));
}

TEST_F(CardHand, ALargestWidthBelowTheSmallestTakesTheLargest)
{
    // The bounds would cross: the clamp is undefined there, the largest width holds.
    const DdzHandLayout l = DdzHandLayout::of(10, 2000, 30, 46);
    EXPECT_DOUBLE_EQ(l.cardWidth, 30);
    const DdzHandLayout small = DdzHandLayout::of(10, 60, 30, 46);
    EXPECT_DOUBLE_EQ(small.cardWidth, 30);
}

TEST_F(CardHand, TheSecondRowLiftsLessAndItsHitBoxRisesWithIt)
{
    const DdzHandLayout l = DdzHandLayout::of(17, 500, 90);
    EXPECT_DOUBLE_EQ(l.riseOf(0), l.lift);
    EXPECT_DOUBLE_EQ(l.riseOf(12), 0.55 * l.lift);
    // Card 16 is the last, so no later card overlaps it. The point is 2 in from its right edge and
    // 1 above its bottom, inside only while the card is not lifted.
    const QPointF belowTop = l.offsets[16] + QPointF(l.cardWidth - 2, l.cardHeight() - 1);
    EXPECT_EQ(l.hit(belowTop, [](int) { return false; }), 16);
    // Lifted, the card's bottom strip no longer holds it.
    EXPECT_EQ(l.hit(belowTop, [](int i) { return i == 16; }), std::nullopt);
    // Half a lift above the resting top is inside the raised card, because the second row rises by
    // 0.55 of the lift.
    const QPointF above = l.offsets[16] + QPointF(l.cardWidth - 2, -0.5 * l.lift);
    EXPECT_EQ(l.hit(above, [](int i) { return i == 16; }), 16);
}

TEST_F(CardHand, RowsOfTwentyHoldTwentyOneIdsByTheAlignment)
{
    // Twenty cards make 19 steps of 0.42 * 26 = 10.92, so the width is 207.48 + 26 = 233.48. The
    // 21st card is alone in a second row, at x 0, 207.48 or 103.74 by alignment.
    const QSizeF size = DdzCardRow::sizeOf(21, 26, 0.42, 20);
    const double h = 26 / kDdzCardAspect;
    EXPECT_DOUBLE_EQ(size.width(), 19 * 0.42 * 26 + 26);
    EXPECT_DOUBLE_EQ(size.height(), h + 0.42 * h);
    EXPECT_DOUBLE_EQ(DdzCardRow::placesOf(21, 26, 0.42, 20, DdzRowAlign::start)[20].x(), 0);
    EXPECT_DOUBLE_EQ(DdzCardRow::placesOf(21, 26, 0.42, 20, DdzRowAlign::end)[20].x(), size.width() - 26);
    EXPECT_DOUBLE_EQ(DdzCardRow::placesOf(21, 26, 0.42, 20, DdzRowAlign::center)[20].x(), (size.width() - 26) / 2);
    EXPECT_EQ(DdzCardRow::sizeOf(0, 26, 0.42, 20), QSizeF(0, 0));
}

TEST_F(CardHand, ADragAlongARowFillsTheGapAndCrossingRowsAddsOnlyTheCardUnderTheFinger)
{
    const DdzHandLayout l = DdzHandLayout::of(17, 500, 90);
    DdzHandGesture gesture(&l, 17);
    gesture.start(1);
    gesture.add(5);
    EXPECT_EQ(gesture.swiped(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Cards 6 to 11 lie between 5 and 12 by index but are not added, since the finger changed
    // rows; the next move, from 12 to 14, stays in one row and does fill in 13.
    gesture.add(12); // the second row
    EXPECT_EQ(gesture.swiped(), (std::vector<int>{1, 2, 3, 4, 5, 12}));
    gesture.add(14);
    gesture.add(12); // back over touched cards adds nothing
    EXPECT_EQ(gesture.swiped(), (std::vector<int>{1, 2, 3, 4, 5, 12, 13, 14}));
    // A point over no card adds nothing and leaves the gathered cards as they were.
    EXPECT_FALSE(gesture.add(std::nullopt));
    EXPECT_EQ(gesture.finish().size(), 8u);
}

TEST_F(CardHand, IndicesBeyondTheHandAreIgnored)
{
    // The layout has places for ten cards while the gesture is told of six, so the drag from 4 to
    // 8 keeps only 4 and 5.
    const DdzHandLayout l = DdzHandLayout::of(10, 800, 90);
    DdzHandGesture gesture(&l, 6);
    gesture.start(4);
    gesture.add(8);
    EXPECT_EQ(gesture.finish(), (std::vector<int>{4, 5}));
}

TEST_F(CardHand, PointerTapsSwipesAndFlicks)
{
    int clicks = 0;
    haptics = std::make_shared<Haptics>([&clicks](HapticKind kind) { clicks += kind == HapticKind::selectionClick; });
    DdzHandView* hand = makeHand(8, 700, {3});
    QTest::mouseClick(hand, Qt::LeftButton, {}, centreOf(*hand, 2).toPoint());
    EXPECT_EQ(reports.taps, (std::vector<int>{2}));
    // A drag from card 1 to card 5 reports all five.
    hand->dragStart(centreOf(*hand, 1));
    // The finger jumps from 1 to 5 without visiting the cards between, so card 2's tint below
    // shows that filled-in cards are marked during the drag too.
    hand->dragUpdate(centreOf(*hand, 5));
    EXPECT_EQ(hand->swiped().size(), 5u);
    EXPECT_EQ(hand->cardPainter(2).tint, std::optional<QRgb>(0x33101828));
    hand->dragEnd(0);
    EXPECT_EQ(reports.swipes.back(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_GT(clicks, 0);
    // A fast upward flick on the selected card is a flick.
    hand->dragStart(centreOf(*hand, 3));
    // The argument is the vertical speed at release; negative is upward, as y grows downward. The
    // flick count must stay at 1 through the later drags, which use the same speed but fail
    // another condition.
    hand->dragEnd(-900);
    EXPECT_EQ(reports.flicks, 1);
    // From an unselected card it is a swipe.
    hand->dragStart(centreOf(*hand, 6));
    hand->dragEnd(-900);
    EXPECT_EQ(reports.flicks, 1);
    EXPECT_EQ(reports.swipes.back(), (std::vector<int>{6}));
    // Touching two cards it is a swipe.
    hand->dragStart(centreOf(*hand, 3));
    hand->dragUpdate(centreOf(*hand, 4));
    hand->dragEnd(-900);
    EXPECT_EQ(reports.flicks, 1);
    EXPECT_EQ(reports.swipes.back(), (std::vector<int>{3, 4}));
}

TEST_F(CardHand, WithoutAFlickCallbackAFlickIsASwipe)
{
    // Same card, selection and speed as the accepted flick; only the callback is absent, and the
    // gesture must still be reported rather than lost.
    DdzHandView* hand = makeHand(8, 700, {3}, 0, false);
    hand->dragStart(centreOf(*hand, 3));
    hand->dragEnd(-900);
    EXPECT_EQ(reports.flicks, 0);
    EXPECT_EQ(reports.swipes.back(), (std::vector<int>{3}));
}

TEST_F(CardHand, SelectedCardsRiseAndCarryTheRing)
{
    // One selected card in each row: 2 rises by the full lift and 12 by 0.55 of it.
    DdzHandView* hand = makeHand(17, 500, {2, 12});
    const DdzHandLayout& l = hand->inputs().layout;
    EXPECT_DOUBLE_EQ(hand->shownOffset(2).y(), l.offsets[2].y() - l.lift);
    EXPECT_DOUBLE_EQ(hand->shownOffset(12).y(), l.offsets[12].y() - 0.55 * l.lift);
    EXPECT_EQ(hand->cardPainter(2).ring, std::optional<QRgb>(0xFF6366F1));
    EXPECT_EQ(hand->cardPainter(2).tint, std::optional<QRgb>(0x1F4F46E5));
    EXPECT_EQ(hand->cardPainter(3).ring, std::nullopt);
}

TEST_F(CardHand, DealSerialZeroShowsEveryCardAndALaterChangeReplaysTheDeal)
{
    DdzHandView* hand = makeHand(10, 700);
    EXPECT_FALSE(hand->dealing());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(hand->shownVisible(i));
    DdzHandInputs next = hand->inputs();
    next.dealSerial = 1;
    hand->setInputs(next);
    // Early in the deal: the first card is already out and card 3 is still waiting for its turn.
    advance(20);
    EXPECT_TRUE(hand->dealing());
    EXPECT_TRUE(hand->shownVisible(0));
    EXPECT_FALSE(hand->shownVisible(3));
    // Card 0 comes from above the centre.
    EXPECT_LT(hand->shownOffset(0).y(), hand->inputs().layout.offsets[0].y());
    // Allows 35 ms for each of ten cards, 220 ms for the last one's flight and 20 ms to spare, 590
    // ms in all.
    advance(35 * 10 + 220 + 20);
    EXPECT_FALSE(hand->dealing());
    EXPECT_EQ(hand->shownOffset(9), hand->inputs().layout.offsets[9]);
    // The same serial again replays nothing.
    hand->setInputs(hand->inputs());
    advance(5);
    EXPECT_FALSE(hand->dealing());
}

TEST_F(CardHand, WithMotionReducedTheDealShowsEveryCardAtOnce)
{
    auto* scope = new VeradAnimationPreferenceScope(&window);
    // Set before the hand exists, so that the preference already holds when the hand first meets
    // its non-zero serial.
    scope->setSystemDisableAnimations(true);
    DdzHandView* hand = makeHand(10, 700, {}, 4);
    advance(20);
    EXPECT_FALSE(hand->dealing());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(hand->shownVisible(i));
}

TEST_F(CardHand, KeysMoveTheFocusTapSwipeAndFlick)
{
    DdzHandView* hand = makeHand(8, 700, {2});
    hand->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(hand, Qt::Key_Right);
    QTest::keyClick(hand, Qt::Key_Right);
    // Two presses end on 2, so the focus starts at card 0.
    EXPECT_EQ(hand->focusIndex(), 2);
    QTest::keyClick(hand, Qt::Key_Space);
    EXPECT_EQ(reports.taps, (std::vector<int>{2}));
    // Card 2 is both focused and selected, the same condition the pointer flick needs.
    QTest::keyClick(hand, Qt::Key_Up);
    EXPECT_EQ(reports.flicks, 1);
    QTest::keyPress(hand, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyPress(hand, Qt::Key_Right, Qt::ShiftModifier);
    // The shifted moves only extend the range from the focused card; releasing Shift is what
    // reports it, as one swipe.
    EXPECT_TRUE(reports.swipes.empty());
    QTest::keyRelease(hand, Qt::Key_Shift);
    EXPECT_EQ(reports.swipes.back(), (std::vector<int>{2, 3, 4}));
}

TEST_F(CardHand, EachCardIsAnAccessibleItemWithItsSelectedState)
{
    DdzHandView* hand = makeHand(5, 600, {1});
    EXPECT_EQ(hand->accessibleName(), QStringLiteral("hand"));
    // The child's object name carries the card id, and here id 1 is also the selected card.
    QWidget* two = hand->findChild<QWidget*>(QStringLiteral("ddz-card-1"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->accessibleName(), QStringLiteral("Ace of clubs"));
    EXPECT_EQ(two->accessibleDescription(), QStringLiteral("selected"));
    EXPECT_TRUE(hand->findChild<QWidget*>(QStringLiteral("ddz-card-0"))->accessibleDescription().isEmpty());
}

} // namespace
