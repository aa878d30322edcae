// The placement boards' shared pieces on their own: the nearest-intersection hit test, the preview
// controller with its confirm hook, and the zoomable frame with its layers and fit button.
#include "games/shell/board_preview_controller.h"
#include "games/shell/grid_hit_test.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace kavo;

namespace {

// Exercises intersection lookup, preview state and the zoom frame through their public calls. The
// lookup is driven by a table of points, while the controller tests count signals and hook calls.
// The frame tests share a fixture that builds one 400 by 300 board with three empty layers and
// records the taps it reports. Clicks, drags and wheel steps go through Qt's event delivery, but
// keys are handed straight to the frame's handler, so focus plays no part. Zoom and taps start
// fresh in each test.
TEST(GridHitTestTest, NearestIntersectionWithinReach)
{
    // Outer lines 10 from the edge, 20 apart, 15 lines: the last one at 290.
    const GridGeometry grid{10, 20, 15};
    struct Case {
        const char* what;
        QPointF at;
        std::optional<QPoint> hit;
    };
    // In cells, (18, 18) is 0.4 off on both axes, about 0.57 in all, and hits; (159, 159) is 0.45
    // off on both, about 0.64, and misses, so the reach lies between the two. (0, 150) is column
    // -0.5, which rounds away from zero to -1 and leaves the grid.
    const Case cases[] = {
        {"on a point", {10, 10}, QPoint(0, 0)},
        {"on an inner point", {150, 170}, QPoint(7, 8)},
        {"half a cell between two points rounds away from zero", {20, 10}, QPoint(1, 0)},
        {"half a cell between two points down a line", {290, 280}, QPoint(14, 14)},
        {"0.57 cell off along the diagonal", {18, 18}, QPoint(0, 0)},
        {"the centre of a square", {20, 20}, std::nullopt},
        {"half a cell outside the left line", {0, 150}, std::nullopt},
        {"half a cell outside the bottom line", {150, 300}, std::nullopt},
        {"outside the top line beyond reach", {150, -2.5}, std::nullopt},
        {"0.64 cell off a point along the diagonal", {159, 159}, std::nullopt},
        {"0.57 cell off an inner point along the diagonal", {158, 158}, QPoint(7, 7)},
    };
    for (const Case& c : cases) EXPECT_EQ(gridIntersectionAt(grid, c.at), c.hit) << c.what;
    EXPECT_EQ(grid.point(7, 8), QPointF(150, 170));
    // A cell size of zero must give no hit, since an offset counted in cells has no meaning there.
    EXPECT_EQ(gridIntersectionAt(GridGeometry{10, 0, 15}, {10, 10}), std::nullopt);
}

TEST(BoardPreviewControllerTest, NotifiesOnlyOnAChange)
{
    BoardPreviewController controller;
    QSignalSpy changed(&controller, &BoardPreviewController::changed);
    controller.setPreview(112);
    controller.setPreview(112);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.preview(), 112);
    controller.setPreview(3);
    controller.clear();
    controller.clear();
    // The three signals come from 112, 3 and the first clear; repeating a value or clearing an
    // empty preview adds none.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(controller.preview(), std::nullopt);
}

TEST(BoardPreviewControllerTest, TheHookIsWithdrawnOnlyByItsOwner)
{
    BoardPreviewController controller;
    controller.confirm(); // no hook: nothing
    int first = 0;
    int second = 0;
    // Only the addresses matter: they are the owner tokens, and two separate objects have
    // different ones although both hold 0.
    const int a = 0;
    const int b = 0;
    controller.installConfirm(&a, [&first] { ++first; });
    controller.confirm();
    // A newer view installs its own before the older one goes away.
    controller.installConfirm(&b, [&second] { ++second; });
    // The hook now belongs to the second owner, so this late withdrawal must leave it alone;
    // otherwise an old view going away would disable confirming in its successor.
    controller.withdrawConfirm(&a);
    EXPECT_TRUE(controller.hasConfirm());
    controller.confirm();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    controller.withdrawConfirm(&b);
    EXPECT_FALSE(controller.hasConfirm());
    controller.confirm();
    EXPECT_EQ(second, 1);
}

class ZoomableFrameTest : public test::GameShellTest {
protected:
    ZoomableFrameTest()
    {
        ZoomableBoardLook look;
        look.fitTooltip = QStringLiteral("Fit");
        board = new ZoomableBoard(look, &window);
        // 400 wide and 300 high: a square of 300, centred across.
        board->setGeometry(10, 10, 400, 300);
        for (int i = 0; i < 3; ++i) board->addLayer([](QPainter&, const BoardLayerFrame&) {});
        board->setOnTap([this](QPointF at) { taps.push_back(at); });
        board->show();
        QCoreApplication::processEvents();
    }
    // The point is in the frame widget's coordinates, not the board's, and is rounded to whole
    // pixels.
    void click(QPointF at) { QTest::mouseClick(board, Qt::LeftButton, {}, at.toPoint()); }
    void key(int k, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, text);
        board->handleZoomKey(event);
    }

    ZoomableBoard* board = nullptr;
    std::vector<QPointF> taps;
};

TEST_F(ZoomableFrameTest, TheSquareIsCentredAndItsLayersStackInsideIt)
{
    EXPECT_EQ(board->square(), QRectF(50, 0, 300, 300));
    ASSERT_EQ(board->layers().size(), 3u);
    for (BoardLayer* layer : board->layers()) {
        EXPECT_EQ(layer->geometry(), QRect(50, 0, 300, 300));
        EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // The layers let the taps through to the frame, in the board's own coordinates.
    click({200, 150});
    ASSERT_EQ(taps.size(), 1u);
    // The square starts 50 from the frame's left edge, so the click at x 200 is board x 150.
    EXPECT_EQ(taps[0], QPointF(150, 150));
}

TEST_F(ZoomableFrameTest, TheFitButtonShowsAboveTheThresholdAndResetsInOneStep)
{
    QSignalSpy zoomed(board, &ZoomableBoard::zoomedChanged);
    // A scale barely above 1 does not count as zoomed, so the button stays hidden and no signal is
    // sent.
    board->setViewTransform(QTransform::fromScale(1.01, 1.01));
    EXPECT_FALSE(board->zoomed());
    EXPECT_FALSE(board->fitButton()->isVisible());
    board->zoomBy(2, {150, 150});
    EXPECT_TRUE(board->zoomed());
    EXPECT_TRUE(board->fitButton()->isVisible());
    EXPECT_EQ(board->fitButton()->toolTip(), QStringLiteral("Fit"));
    // 8 from the square's top and right edges.
    EXPECT_EQ(board->fitButton()->geometry().topRight(), QPoint(350 - 1 - 8, 8));
    for (BoardLayer* layer : board->layers()) EXPECT_EQ(layer->transform(), board->viewTransform());
    QTest::mouseClick(board->fitButton(), Qt::LeftButton);
    EXPECT_EQ(board->viewTransform(), QTransform());
    EXPECT_FALSE(board->zoomed());
    EXPECT_FALSE(board->fitButton()->isVisible());
    // One signal for crossing the threshold upward and one for the reset.
    EXPECT_EQ(zoomed.count(), 2);
}

TEST_F(ZoomableFrameTest, ATapOnTheZoomedBoardIsMappedBackAndTheScaleStaysInItsLimits)
{
    // Zoomed about the board point (60, 60): that point stays under the pointer.
    board->zoomBy(2.5, {60, 60});
    EXPECT_DOUBLE_EQ(board->scale(), 2.5);
    // Board (100, 80) lands at 60 + 40 × 2.5 = 160 and 60 + 20 × 2.5 = 110 in the square, plus 50
    // across for the frame. The click must undo all of that.
    click(board->fromBoard({100, 80}));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0].x(), 100, 0.5);
    EXPECT_NEAR(taps[0].y(), 80, 0.5);
    board->zoomBy(10, {0, 0});
    EXPECT_DOUBLE_EQ(board->scale(), 3.0);
    // The zoomed board always covers the square.
    board->setViewTransform(QTransform(3, 0, 0, 3, 500, -5000));
    // At scale 3 the board is 900 wide over a square of 300, so each offset is held between 300 -
    // 900 = -600 and 0: 500 becomes 0 and -5000 becomes -600.
    EXPECT_EQ(board->viewTransform(), QTransform(3, 0, 0, 3, 0, -600));
    board->setViewTransform(QTransform::fromScale(0.5, 0.5));
    EXPECT_EQ(board->viewTransform(), QTransform());
}

TEST_F(ZoomableFrameTest, PlusMinusZeroAndTheWheelWithControlZoom)
{
    key(Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(board->scale(), 1.25);
    // The typographic minus sign, U+2212, has to zoom out just as the hyphen key does.
    key(0x2212, QStringLiteral("\u2212"));
    EXPECT_DOUBLE_EQ(board->scale(), 1.0);
    key(Qt::Key_Plus, QStringLiteral("+"));
    key(Qt::Key_Plus, QStringLiteral("+"));
    key(Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(board->scale(), 1.25);
    key(Qt::Key_0, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(board->scale(), 1.0);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(board->handleZoomKey(other));

    const QPointF at(200, 150);
    // The same wheel step is sent twice, differing only in the Control modifier: without it the
    // scale must not move, with it one step multiplies by 1.15.
    QWheelEvent plain(at, board->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(board, &plain);
    EXPECT_DOUBLE_EQ(board->scale(), 1.0);
    QWheelEvent ctrl(at, board->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(board, &ctrl);
    EXPECT_NEAR(board->scale(), 1.15, 1e-9);
}

TEST_F(ZoomableFrameTest, ADragPansOnlyAZoomedBoard)
{
    const auto drag = [this](QPoint from, QPoint to) {
        QTest::mousePress(board, Qt::LeftButton, {}, from);
        // The drag goes through a point in between, and the later check expects the full 40 by 40
        // pan, so the distance of this first move must not be lost.
        QTest::mouseMove(board, from + QPoint(12, 12));
        QTest::mouseMove(board, to);
        QTest::mouseRelease(board, Qt::LeftButton, {}, to);
    };
    drag({200, 150}, {240, 190});
    EXPECT_EQ(board->viewTransform(), QTransform());
    board->zoomBy(2, {150, 150});
    const QTransform before = board->viewTransform();
    drag({200, 150}, {240, 190});
    // Multiplying on the right applies the shift after the scaling, so the board follows the
    // pointer by 40 pixels, not 80. The offset goes from -150 to -110, inside the allowed -300 to
    // 0, so the limits don't interfere.
    EXPECT_EQ(board->viewTransform(), before * QTransform::fromTranslate(40, 40));
    EXPECT_TRUE(taps.empty());
}

} // namespace
