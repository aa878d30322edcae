// The parts of the transcript on their own: where the rows lie, the pool of row widgets, the moves over
// time with the scrolling flag, and the pointer's drag.
#include "conversation/transcript_drag_scroll.h"
#include "conversation/transcript_row_places.h"
#include "conversation/transcript_row_pool.h"
#include "conversation/transcript_scroll_motion.h"
#include "tests/verad/verad_widget_fixture.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace kavo::test {
namespace {

// Index 0 is the newest row throughout these tests. A smaller count gives a prefix of a larger
// one, so placeKeys(2) after placeKeys(3) drops k2 and leaves k0 and k1 at their places.
QStringList placeKeys(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i) keys << QStringLiteral("k%1").arg(i);
    return keys;
}

// Offsets grow from the newest row towards older ones. With heights 10 to 50, edge(3) is 10 + 20 +
// 30 = 60 and does not count row 3 itself, while total() takes in all five rows and gives 150.
TEST(TranscriptRowPlacesTest, EdgesAreTheSumsOfTheNewerRowsAndRowAtFindsTheRowHoldingAnOffset)
{
    TranscriptRowPlaces places;
    places.setKeys(placeKeys(5));
    const std::vector<double> heights{10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i) places.record(i, heights[static_cast<std::size_t>(i)]);
    EXPECT_DOUBLE_EQ(places.edge(0), 0);
    EXPECT_DOUBLE_EQ(places.edge(3), 60);
    EXPECT_DOUBLE_EQ(places.total(), 150);
    struct Case {
        double offset;
        int row;
    };
    // An offset on an edge belongs to the row that begins there: 10 gives row 1 and 60 gives row
    // 3, while 59 is still row 2. Offset 500 lies past the total of 150 and is held to the last
    // row.
    for (const Case& c : {Case{0, 0}, Case{9.5, 0}, Case{10, 1}, Case{59, 2}, Case{60, 3}, Case{149, 4}, Case{500, 4}})
        EXPECT_EQ(places.rowAt(c.offset), c.row) << c.offset;
}

TEST(TranscriptRowPlacesTest, RowsNeverMeasuredStandInAtTheAverageOnceItDriftsByATenth)
{
    TranscriptRowPlaces places;
    places.setKeys(placeKeys(4));
    EXPECT_DOUBLE_EQ(places.height(3), TranscriptRowPlaces::defaultRowHeight);
    places.record(0, 68); // within a tenth of the stand-in: nothing moves
    places.reestimate();
    EXPECT_DOUBLE_EQ(places.height(3), TranscriptRowPlaces::defaultRowHeight);
    places.record(1, 132); // the average is now 100
    places.reestimate();
    EXPECT_DOUBLE_EQ(places.height(3), 100);
    EXPECT_DOUBLE_EQ(places.height(0), 68) << "a measured row keeps its own height";
    EXPECT_TRUE(places.measured(QStringLiteral("k1")));
    EXPECT_FALSE(places.measured(QStringLiteral("k2")));
}

// An anchor is a key with a distance into that row, so it outlives a change of indices. Rows of
// 30, 30 and 90 put offset 75 in k2, which begins at 60, and the distance is 15.
TEST(TranscriptRowPlacesTest, AMeasuredHeightIsKeptByKeyAcrossNewKeysAndAnAnchorFindsItsRowAgain)
{
    TranscriptRowPlaces places;
    places.setKeys(placeKeys(3));
    places.record(0, 30);
    places.record(1, 30);
    places.record(2, 90);
    const auto anchor = places.anchorAt(75);
    ASSERT_TRUE(anchor.has_value());
    EXPECT_EQ(anchor->first, QStringLiteral("k2"));
    EXPECT_DOUBLE_EQ(anchor->second, 15);

    // One newer row in front pushes k2 from index 2 to index 3. Its height of 90 has to come along
    // by key, since index 3 was never recorded.
    QStringList keys{QStringLiteral("new")};
    keys << placeKeys(3);
    places.setKeys(keys);
    EXPECT_DOUBLE_EQ(places.height(3), 90);
    EXPECT_EQ(places.indexOf(QStringLiteral("k2")), 3);
    EXPECT_DOUBLE_EQ(*places.offsetOf(*anchor), places.edge(3) + 15);
    places.setKeys(placeKeys(2));
    EXPECT_EQ(places.offsetOf(*anchor), std::nullopt) << "a row no longer listed anchors nothing";
    // Without rows there is no key to hold on to, so even offset 0 yields no anchor.
    EXPECT_EQ(TranscriptRowPlaces().anchorAt(0), std::nullopt);
}

class TranscriptRowPoolTest : public VeradWidgetTest {
protected:
    TranscriptRowPoolTest()
    {
        // The builder refills a widget it is handed and creates one otherwise. Counting just the
        // created ones in made lets the tests tell reuse from a fresh build.
        pool = std::make_unique<TranscriptRowPool>(
            [this](int index, QWidget* recycled) {
                QWidget* row = recycled != nullptr ? recycled : new QWidget;
                if (recycled == nullptr) ++made;
                row->setObjectName(QStringLiteral("row%1").arg(index));
                row->setFocusPolicy(Qt::TabFocus);
                return row;
            },
            &viewport, &viewport, &viewport);
    }

    // Declared before the pool, so it is destroyed after it; the pool is given pointers to this
    // widget.
    QWidget viewport;
    std::unique_ptr<TranscriptRowPool> pool;
    int made = 0;
};

TEST_F(TranscriptRowPoolTest, ARowPutAsideIsHiddenAndFilledAgainForTheNextRow)
{
    QWidget* first = pool->build(0);
    EXPECT_EQ(first->parentWidget(), &viewport);
    // Asking clears the mark: the first call after a fill answers true, the second false. A caller
    // that asks must therefore measure the row then, as the answer is not repeated.
    EXPECT_TRUE(pool->takeUnmeasured(first)) << "a row just filled is measured";
    EXPECT_FALSE(pool->takeUnmeasured(first));
    first->show();
    pool->release(0);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(pool->row(0), nullptr);
    // The widget that showed row 0 comes back for row 7 and runs through the builder again, which
    // is why its object name changes while made stays at 1.
    EXPECT_EQ(pool->build(7), first);
    EXPECT_EQ(first->objectName(), QStringLiteral("row7"));
    EXPECT_EQ(made, 1);
    pool->build(8);
    pool->markAllUnmeasured();
    EXPECT_TRUE(pool->takeUnmeasured(pool->row(8)));
    pool->releaseAll();
    EXPECT_TRUE(pool->rows().empty());
}

TEST_F(TranscriptRowPoolTest, RowsStandOldestFirstAmongTheChildrenAndInTheFocusChain)
{
    // Built newest first, which is the reverse of the order expected below, so the check fails
    // unless order() really rearranges the children.
    for (const int index : {0, 1, 2}) pool->build(index)->show();
    pool->order();
    std::vector<QObject*> children(viewport.children().begin(), viewport.children().end());
    ASSERT_EQ(children.size(), 3U);
    EXPECT_EQ(children.front(), pool->row(2));
    EXPECT_EQ(children.back(), pool->row(0));
    // Tab walks the rows oldest first.
    std::vector<QWidget*> walked{pool->row(2)};
    QWidget* stop = pool->row(2);
    // The focus chain is a ring and also holds the viewport. Eight steps go round it more than
    // once, so other widgets are passed over and a row met again on a later lap is not added
    // twice.
    for (int step = 0; step < 8; ++step) {
        stop = stop->nextInFocusChain();
        for (const int index : {0, 1, 2})
            if (stop == pool->row(index) && std::find(walked.begin(), walked.end(), stop) == walked.end()) walked.push_back(stop);
    }
    EXPECT_EQ(walked, (std::vector<QWidget*>{pool->row(2), pool->row(1), pool->row(0)}));
}

TEST_F(TranscriptRowPoolTest, MovedRowsKeepTheirWidgetsUnderTheirNewIndicesAndTabStillWalksThemOldestFirst)
{
    // These three builds account for the first three of the four widgets counted in made at the
    // end.
    for (const int index : {0, 1, 2}) pool->build(index)->show();
    pool->order();
    // The pointers are kept because the indices change below. Each row's unmeasured mark is then
    // taken, so that a mark found after the move could come only from the move itself.
    QWidget* newest = pool->row(0);
    QWidget* middle = pool->row(1);
    QWidget* oldest = pool->row(2);
    (void)pool->takeUnmeasured(newest);
    (void)pool->takeUnmeasured(middle);
    (void)pool->takeUnmeasured(oldest);

    // A row came in at the newest end: the two older rows move up by one, the newest is put aside.
    pool->move([](int index) { return index == 0 ? -1 : index + 1; });
    // The mapping sends 1 to 2 and 2 to 3, so target and source indices overlap. Moving rows one
    // by one in place could overwrite a row not yet moved; both widgets must survive under their
    // new index.
    EXPECT_EQ(pool->row(2), middle);
    EXPECT_EQ(pool->row(3), oldest);
    EXPECT_EQ(pool->row(0), nullptr);
    EXPECT_EQ(pool->row(1), nullptr);
    EXPECT_TRUE(newest->isHidden());
    EXPECT_FALSE(pool->takeUnmeasured(middle)) << "a row moved keeps its measure";
    EXPECT_EQ(pool->build(1), newest) << "the row put aside is filled again";
    pool->build(0)->show();
    // This widget was hidden when it was put aside, so it is shown again before the order is set.
    newest->show();
    pool->order();
    // Three widgets from the start and one for index 0. Index 1 took the widget that was put
    // aside, so it added none.
    EXPECT_EQ(made, 4);

    std::vector<QWidget*> walked;
    QWidget* stop = oldest;
    // The stop is looked at before stepping on, because walked starts empty here and the oldest
    // row has to be entered first. The bound of 12 ends the walk if a row is missing from the
    // chain.
    for (int step = 0; step < 12 && walked.size() < 4; ++step) {
        for (const int index : {0, 1, 2, 3})
            if (stop == pool->row(index) && std::find(walked.begin(), walked.end(), stop) == walked.end()) walked.push_back(stop);
        stop = stop->nextInFocusChain();
    }
    EXPECT_EQ(walked, (std::vector<QWidget*>{pool->row(3), pool->row(2), pool->row(1), pool->row(0)}));
}

class TranscriptMotionTest : public VeradWidgetTest {
protected:
    TranscriptMotionTest()
    {
        // The hooks stand in for a view: offset is a plain number, and each write is reported back
        // through noteMoved(). The write hook uses motion, which is still null while the object is
        // being constructed, so it may not be called from there.
        motion = std::make_unique<TranscriptScrollMotion>(
            clock, &owner,
            TranscriptMotionHooks{[this] { return offset; },
                                  [this](double to) {
                                      offset = to;
                                      motion->noteMoved();
                                  },
                                  [this](const QString&, double) -> std::optional<double> { return rowAt; },
                                  [this](bool scrolling) { flags.push_back(scrolling); }});
    }

    // Declared before motion so that it is destroyed after the object that was given its address.
    QObject owner;
    std::unique_ptr<TranscriptScrollMotion> motion;
    double offset = 0;
    // Returned for whatever key the motion asks about; empty means the row has no known place.
    std::optional<double> rowAt;
    std::vector<bool> flags;
};

// A move without duration still counts as scrolling. The flag is up right after the jump, holds
// one millisecond before scrollRest has passed and falls on the next, and the hook hears each
// change once.
TEST_F(TranscriptMotionTest, AZeroDurationMovesAtOnceAndTheFlagFallsAfterTheRest)
{
    motion->start(300, std::nullopt, std::chrono::milliseconds(0), QEasingCurve(QEasingCurve::Linear));
    EXPECT_DOUBLE_EQ(offset, 300);
    EXPECT_TRUE(motion->isScrolling());
    advance(int(TranscriptScrollMotion::scrollRest.count()) - 1);
    EXPECT_TRUE(motion->isScrolling());
    advance(1);
    EXPECT_FALSE(motion->isScrolling());
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

// The target is asked for again during the move. The row goes from 1000 to 1600 halfway, and the
// move has to end at 1600 although it was started towards 1000.
TEST_F(TranscriptMotionTest, AMoveToARowFollowsTheRowWhileItMoves)
{
    rowAt = 1000;
    motion->start(1000, std::pair(QStringLiteral("k"), 0.5), std::chrono::milliseconds(200),
                  QEasingCurve(QEasingCurve::Linear));
    QCoreApplication::processEvents();
    advance(100);
    EXPECT_TRUE(motion->isRunning());
    rowAt = 1600; // rows measured on the way moved the row
    // 100 + 150 = 250 ms is past the duration of 200 ms, so the move has ended by now.
    advance(150);
    EXPECT_FALSE(motion->isRunning());
    EXPECT_DOUBLE_EQ(offset, 1600);
    advance(int(TranscriptScrollMotion::scrollRest.count()));
    EXPECT_FALSE(motion->isScrolling());
}

// The stop comes at 100 of 200 ms. The clock then runs to 300 ms, past the planned end, so a step
// still pending would show up as a changed offset.
TEST_F(TranscriptMotionTest, AStoppedMoveStaysWhereItWas)
{
    motion->start(1000, std::nullopt, std::chrono::milliseconds(200), QEasingCurve(QEasingCurve::Linear));
    QCoreApplication::processEvents();
    advance(100);
    motion->stop();
    const double stopped = offset;
    advance(200);
    EXPECT_DOUBLE_EQ(offset, stopped);
    EXPECT_LT(stopped, 1000);
}

TEST(TranscriptDragScrollTest, APressMovedLessThanTheDragDistanceIsNoDrag)
{
    QWidget viewport;
    double offset = 500;
    int started = 0;
    new TranscriptDragScroll(&viewport, TranscriptDragHooks{[&] { return offset; }, [&](double to) { offset = to; },
                                                           [&] { ++started; }});
    // sendEvent() delivers before it returns, so the offset can be checked straight after each
    // event.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), viewport.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&viewport, &event);
    };
    const auto move = [&](QPoint to) { send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); };
    const int distance = QApplication::startDragDistance();
    send(QEvent::MouseButtonPress, QPoint(50, 100), Qt::LeftButton, Qt::LeftButton);
    // One pixel short of the platform's drag distance, which keeps the gesture a possible click:
    // neither the start hook nor the offset is touched.
    move(QPoint(50, 100 + distance - 1));
    EXPECT_EQ(started, 0);
    EXPECT_DOUBLE_EQ(offset, 500);
    // The pointer is now 40 px above the press at y = 100, and the offset goes from 500 to 460.
    // The full way from the press counts, including the part below the drag distance.
    move(QPoint(50, 100 - 40));
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(offset, 460) << "the rows follow the pointer";
    send(QEvent::MouseButtonRelease, QPoint(50, 60), Qt::LeftButton, Qt::NoButton);
    // This event still claims that the left button is held, so it is the release seen before it
    // that has to end the drag.
    move(QPoint(50, 200));
    EXPECT_DOUBLE_EQ(offset, 460) << "after the release the pointer moves nothing";
    EXPECT_EQ(started, 1);
}

} // namespace
} // namespace kavo::test
