// The reversed lazy list: the newest row at the bottom, widgets only about the viewport, the reading
// position kept across changes, the keys, the scrolling flag and the rows seen.
#include "tests/conversation/transcript_fixture.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace kavo::test {
namespace {

// Offsets count pixels back from the newest end: 0 shows m0 at the bottom and larger offsets show
// older rows. QRect::bottom() is the last pixel inside the rectangle, hence the + 1 when it is
// compared with a height.
TEST_F(TranscriptTest, TheNewestRowSitsAtTheBottomAndOnlyRowsAboutTheViewportAreBuilt)
{
    makeRows(std::vector<int>(10'000, 50));
    const int viewportHeight = view->viewport()->height();
    EXPECT_EQ(rowRect("m0").bottom() + 1, viewportHeight);
    EXPECT_EQ(rowRect("m1").bottom() + 1, viewportHeight - 50);
    EXPECT_DOUBLE_EQ(view->maxExtent(), 10'000 * 50.0 - viewportHeight);
    // The visible rows and one viewport beyond on the older side (none is newer than offset 0).
    EXPECT_LE(view->builtRows().size(), static_cast<std::size_t>(2 * viewportHeight / 50 + 2));

    // 250'000 / 50 = 5000, so m5000 now sits at the bottom edge. Here there are rows on both
    // sides, so up to three viewports of them may be built instead of two; the extra rows in the
    // bounds allow for partly covered ones.
    view->jumpTo(250'000);
    const std::size_t around = view->builtRows().size();
    EXPECT_LE(around, static_cast<std::size_t>(3 * viewportHeight / 50 + 3));
    EXPECT_FALSE(view->isBuilt("m0"));
    EXPECT_TRUE(view->isBuilt("m5000"));
    EXPECT_LE(static_cast<std::size_t>(built), around * 3) << "rows are recycled, not made anew";
}

TEST_F(TranscriptTest, ExtentsAndIndexLookups)
{
    // The rows add up to 600 pixels, which the viewport can hold, so there is nothing to scroll.
    // They still hang from the bottom: the oldest row has its top 600 above the lower edge, and
    // its layout offset is the 100 + 200 of the newer rows.
    makeRows({100, 200, 300});
    EXPECT_EQ(view->indexOf("m2"), 2);
    EXPECT_EQ(view->indexOf("m9"), std::nullopt);
    EXPECT_DOUBLE_EQ(view->maxExtent(), 0) << "a short transcript does not scroll";
    EXPECT_EQ(rowRect("m2").top(), view->viewport()->height() - 600);
    const auto rows = view->builtRows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[2].index, 2);
    EXPECT_DOUBLE_EQ(rows[2].layoutOffset, 300);
    EXPECT_DOUBLE_EQ(rows[2].height, 300);
}

TEST_F(TranscriptTest, NewRowsAtEitherEndKeepTheReadingPosition)
{
    makeRows(std::vector<int>(200, 40));
    // m60 begins 60 * 40 = 2400 pixels from the newest end, so at offset 2000 its lower edge is
    // 400 above the bottom of the viewport.
    view->jumpTo(2000);
    const int top = rowRect("m60").top();
    // Three newer messages arrive and two older ones are loaded.
    heights_.insert(heights_.begin(), {70, 70, 70});
    // The heights go by position, newest first, and must match the new key list: 3 + 200 + 2
    // entries for 3 + 202 keys. The three rows put in front add 210 pixels below m60, so the
    // offset has to grow for m60 to stay where it is.
    heights_.insert(heights_.end(), {40, 40});
    QStringList keys = keysFor(3, 1000);
    keys << keysFor(202);
    view->setRows(keys);
    EXPECT_EQ(rowRect("m60").top(), top);
    EXPECT_GT(view->offset(), 2000);
}

// Offset 0 is the exception to keeping the reading position: the view stays at the newest end and
// the older rows move up by the height of the new one.
TEST_F(TranscriptTest, AtTheNewestEndANewRowShowsAtTheBottom)
{
    makeRows(std::vector<int>(200, 40));
    heights_.insert(heights_.begin(), 70);
    QStringList keys{QStringLiteral("new")};
    keys << keysFor(200);
    view->setRows(keys);
    EXPECT_DOUBLE_EQ(view->offset(), 0);
    EXPECT_EQ(rowRect("new").bottom() + 1, view->viewport()->height());
}

TEST_F(TranscriptTest, ARebuiltListDoesNotJumpAndAHeightChangeOutsideTheViewportKeepsThePosition)
{
    makeRows(randomHeights(400));
    view->jumpTo(3000);
    // The anchor is taken from the middle of the built rows, so there are built rows on both sides
    // of it when the lists and heights change.
    const auto anchorRow = view->builtRows()[view->builtRows().size() / 2];
    const QString key = view->keys()[anchorRow.index];
    const int top = rowRect(key).top();
    view->setRows(view->keys());
    EXPECT_EQ(rowRect(key).top(), top);

    // A built row below the visible area (newer) grows: the rows above it must not move on screen.
    const int newer = view->builtRows().front().index;
    auto* row = static_cast<FixedRow*>(view->rowWidget(view->keys()[newer]));
    ASSERT_NE(row, nullptr);
    row->rowHeight += 90;
    // updateGeometry() only posts a layout request, so the new height takes effect when
    // processEvents() delivers it.
    row->updateGeometry();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowRect(key).top(), top);
}

TEST_F(TranscriptTest, KeyboardAndWheelScroll)
{
    makeRows(std::vector<int>(500, 40));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_GT(view->offset(), 600);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(view->offset(), view->maxExtent());
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_LT(view->offset(), view->maxExtent());
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_DOUBLE_EQ(view->offset(), 0);

    const QPointF at(100, 100);
    // An ordinary wheel reports only an angle, 120 for one notch, and leaves the pixel delta null.
    // The second event carries a pixel delta, as a touchpad does, and that is applied exactly: -30
    // moves 30 pixels back towards the newest row.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->offset(), 0) << "turning the wheel away reads further back";
    QWheelEvent pad(at, view->viewport()->mapToGlobal(at), QPoint(0, -30), QPoint(0, -30), Qt::NoButton, Qt::NoModifier,
                    Qt::ScrollUpdate, false);
    const double before = view->offset();
    QCoreApplication::sendEvent(view->viewport(), &pad);
    EXPECT_DOUBLE_EQ(view->offset(), before - 30);
}

TEST_F(TranscriptTest, TheScrollingFlagHoldsForTheRestAfterTheLastMove)
{
    makeRows(std::vector<int>(500, 40));
    std::vector<bool> changes;
    QObject::connect(view, &ChatTranscriptView::scrollingChanged, view, [&](bool s) { changes.push_back(s); });
    view->jumpTo(400);
    EXPECT_TRUE(view->isScrolling());
    advance(100);
    // The second jump starts the rest anew: 100 later the flag still holds, though 200 have passed
    // since the first jump, and at 160 it has dropped. Two jumps in one run of scrolling give one
    // change to true and one to false.
    view->jumpTo(500);
    advance(100);
    EXPECT_TRUE(view->isScrolling());
    advance(60);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(TranscriptTest, AnAnimationRunsOnTheClockAndHoldsTheScrollingFlag)
{
    makeRows(std::vector<int>(500, 40));
    view->animateTo(4000, std::chrono::milliseconds(280), QEasingCurve(QEasingCurve::Linear));
    QCoreApplication::processEvents();
    // Half of the 280 ms have passed, so a linear run stands near 2000; the wide bounds leave room
    // for how the steps fall. After 200 more the animation is over and sits exactly on its target,
    // and the last 200 outlast the rest.
    advance(140);
    EXPECT_GT(view->offset(), 1000);
    EXPECT_LT(view->offset(), 3000);
    EXPECT_TRUE(view->isScrolling());
    advance(200);
    EXPECT_DOUBLE_EQ(view->offset(), 4000);
    advance(200);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(TranscriptTest, RowsSeenAreTheOnesThatWereInsideTheViewport)
{
    makeRows(std::vector<int>(100, 100));
    // Taking the keys also empties the set: m0 was seen here, and after the jump it is missing
    // from the next set although it was never taken out by name.
    const QSet<QString> first = view->takeSeenKeys();
    EXPECT_TRUE(first.contains("m0"));
    EXPECT_TRUE(first.contains("m7"));
    EXPECT_FALSE(first.contains("m9")) << "built above the viewport but not seen";
    view->jumpTo(1000);
    const QSet<QString> next = view->takeSeenKeys();
    EXPECT_TRUE(next.contains("m10"));
    EXPECT_FALSE(next.contains("m0"));
}

TEST_F(TranscriptTest, RowsAreAccessibleChildrenOldestFirst)
{
    makeRows(std::vector<int>(30, 100));
    QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(view->viewport());
    ASSERT_NE(viewport, nullptr);
    std::vector<int> order;
    for (int i = 0; i < viewport->childCount(); ++i) {
        QAccessibleInterface* child = viewport->child(i);
        auto* row = qobject_cast<QWidget*>(child->object());
        // Hidden children are skipped, since rows put aside remain in the viewport. The cast
        // relies on the visible children being rows of the fixture's own type.
        if (row != nullptr && row->isVisible()) order.push_back(static_cast<FixedRow*>(row)->index);
    }
    ASSERT_GE(order.size(), 8U);
    // Index 0 is the newest row, so oldest first means falling indexes, which is why the check
    // runs over the reversed list.
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));
}

// Scrolled back and forth, the built rows stay oldest first among the viewport's children (the reading
// order of assistive tools) and every row not built is hidden.
TEST_F(TranscriptTest, ScrolledRowsStayOldestFirstAndRowsPutAsideAreHidden)
{
    makeRows(std::vector<int>(400, 50));
    // The way out and the way back use different steps, so rows are put aside and taken up again
    // at both ends and at differing offsets.
    for (double offset = 5'000; offset <= 8'000; offset += 100) view->jumpTo(offset);
    for (double offset = 7'900; offset >= 5'000; offset -= 130) view->jumpTo(offset);
    std::vector<int> visible;
    for (QObject* child : view->viewport()->children()) {
        auto* row = dynamic_cast<FixedRow*>(child);
        if (row == nullptr) continue;
        // A row that was put aside may still carry the name of an earlier key. Only the widget the
        // view now returns for that key counts as built, so the pointers are compared and not just
        // the names.
        EXPECT_EQ(row->isVisible(), view->rowWidget(row->objectName()) == row) << row->objectName().toStdString();
        if (row->isVisible()) visible.push_back(row->index);
    }
    EXPECT_EQ(visible.size(), view->builtRows().size());
    EXPECT_TRUE(std::is_sorted(visible.rbegin(), visible.rend())) << "oldest first among the children";
}

TEST_F(TranscriptTest, ADragTakesTheKeyboardFocusFromTheComposer)
{
    makeRows(std::vector<int>(100, 60));
    auto* field = new QLineEdit(window_.get());
    field->show();
    // A widget has the keyboard focus only in the active window, so without this the check before
    // the drag would fail.
    window_->activateWindow();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    int drags = 0;
    QObject::connect(view, &ChatTranscriptView::dragStarted, view, [&] { ++drags; });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(100, 300));
    // A move reports no button of its own, only the ones held down, so the left button stands in
    // the second place. The move goes 80 pixels down and the offset ends at exactly 80: the
    // content follows the pointer, and no pixels are lost to a drag threshold.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 380), view->viewport()->mapToGlobal(QPointF(100, 380)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(100, 380));
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_DOUBLE_EQ(view->offset(), 80);
}

} // namespace
} // namespace kavo::test
