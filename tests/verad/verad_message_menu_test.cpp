// The long-press menu: the placement table, the hole that leaves the bubble as it was, the veil
// elsewhere, rows by pointer and keyboard, and the openers.
#include "verad/verad_color.h"
#include "verad/verad_long_press.h"
#include "verad/verad_message_menu.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

namespace kavo::test {
namespace {

// Checks the long-press menu from its placement arithmetic up to the running overlay. The
// placement tests call veradPlaceMessageMenu with plain numbers and need no widgets. The fixture
// tests open the real menu on a flat-coloured bubble in a flat-coloured window, move time on with
// advance, and then read pixels, geometry or the answer the menu gave. The last test covers the
// gestures that open a menu and only counts how often they fire.
TEST(VeradMessageMenuPlacement, TheCasesOfThePanelBesideTheBubble)
{
    const QSizeF page(400, 800);
    const QMarginsF none;
    struct Case {
        const char* what;
        QRectF bubble;
        int rows;
        double scale;
        bool outgoing;
        Qt::LayoutDirection direction;
        QRectF expected;
        double growX, growY;
        bool scrolls;
    };
    // A row is 44 high at text scale 1, and the panel adds 12 once for all rows.
    const double h3 = 3 * 44 + 12; // 144
    // The panel keeps 12 from the page edges and 10 from the bubble, and is 230 wide at scale 1. A
    // bubble ending at x 380 and y 160 puts it at 380 - 230 = 150 and 160 + 10 = 170. For a side
    // slot it needs 230 + 10 beside the bubble: 260 - 240 = 20. At scale 2 the width grows by 1.4
    // to 322 and a row by 1.6 to 70.4. growX and growY point to the panel side that faces the
    // bubble, so -1 in growY is the top edge.
    const Case cases[] = {
        {"below, flush right", {200, 100, 180, 60}, 3, 1, true, Qt::LeftToRight, {150, 170, 230, h3}, 0.8, -1, false},
        {"below, flush left", {20, 100, 180, 60}, 3, 1, false, Qt::LeftToRight, {20, 170, 230, h3}, -0.8, -1, false},
        {"above", {200, 700, 180, 60}, 3, 1, true, Qt::LeftToRight, {150, 700 - 10 - h3, 230, h3}, 0.8, 1, false},
        {"right to left incoming is right-hand", {200, 100, 180, 60}, 3, 1, false, Qt::RightToLeft,
         {150, 170, 230, h3}, 0.8, -1, false},
        {"side slot left", {260, 100, 120, 640}, 3, 1, true, Qt::LeftToRight, {20, 100, 230, h3}, 1, -1, false},
        {"side slot right when left does not fit", {20, 100, 120, 640}, 3, 1, true, Qt::LeftToRight,
         {150, 100, 230, h3}, -1, -1, false},
        {"too tall: the safe height, scrolling", {100, 20, 200, 760}, 20, 1, true, Qt::LeftToRight,
         {70, 12, 230, 776}, 0.8, -1, true},
        {"no slot: at the top when more room above", {40, 60, 320, 715}, 3, 1, true, Qt::LeftToRight,
         {130, 12, 230, h3}, 0.8, -1, false},
        {"text scale 2", {20, 100, 180, 60}, 2, 2, false, Qt::LeftToRight, {20, 170, 322, 2 * 70.4 + 12}, -0.8, -1,
         false},
    };
    for (const Case& c : cases) {
        const VeradMenuPlacement placed =
            veradPlaceMessageMenu(c.bubble, page, none, c.rows, c.scale, c.outgoing, c.direction);
        // The heights include products such as 2 * 70.4 that binary floating point cannot hold
        // exactly, so the rectangle is compared with a tolerance.
        EXPECT_NEAR(placed.rect.x(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(placed.rect.y(), c.expected.y(), 1e-9) << c.what;
        EXPECT_NEAR(placed.rect.width(), c.expected.width(), 1e-9) << c.what;
        EXPECT_NEAR(placed.rect.height(), c.expected.height(), 1e-9) << c.what;
        EXPECT_EQ(placed.growX, c.growX) << c.what;
        EXPECT_EQ(placed.growY, c.growY) << c.what;
        EXPECT_EQ(placed.scrolls, c.scrolls) << c.what;
    }
    // Ten rows in a safe height under 452: exactly the safe height, from its top.
    const VeradMenuPlacement ten =
        veradPlaceMessageMenu({100, 100, 200, 200}, {400, 440}, none, 10, 1, true, Qt::LeftToRight);
    // Ten rows want 10 * 44 + 12 = 452, but the page of 440 leaves only 416 between its margins of
    // 12.
    EXPECT_EQ(ten.rect.top(), 12);
    EXPECT_EQ(ten.rect.height(), 440 - 24);
    EXPECT_TRUE(ten.scrolls);
}

TEST(VeradMessageMenuPlacement, ThePanelWidensForALabelThatWouldBeCutOff)
{
    // A label of 150 fits the fixed 230. One of 180.5 widens the panel to 249, a whole number that
    // leaves room for the label. On a page of 240 the same label stops at 240 - 24 = 216.
    const QRectF bubble(20, 100, 180, 60);
    struct Case {
        const char* what;
        double pageWidth;
        double labelWidth;
        double width;
    } cases[] = {
        {"a label the fixed width holds", 400, 150, 230},
        {"a longer label: the panel holds it", 400, 180.5, 249},
        {"no wider than the safe width", 240, 180.5, 216},
    };
    for (const Case& c : cases) {
        const VeradMenuPlacement placed =
            veradPlaceMessageMenu(bubble, {c.pageWidth, 800}, QMarginsF(), 3, 1, false, Qt::LeftToRight, c.labelWidth);
        EXPECT_EQ(placed.rect.width(), c.width) << c.what;
        // A panel held back by the safe width cannot promise the label its room, so that case is
        // left out of this check.
        if (c.width < c.pageWidth - 24) {
            EXPECT_GE(veradMessageMenuLabelRoom(placed.rect.width()), c.labelWidth) << c.what;
        }
        EXPECT_LE(placed.rect.right(), c.pageWidth - 12) << c.what;
    }
}

// Two flat, opaque colours let the tests tell page, bubble and veil apart by single pixels.
constexpr QRgb kMenuPage = 0xFFE0F2FE;
constexpr QRgb kBubble = 0xFF0EA5E9;

class Bubble final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kBubble)); }
};

class Conversation final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kMenuPage)); }
};

// A window of 400 by 700 with the bubble at x 180..380 and y 200..260, shown and activated before
// each test because the key tests depend on keyboard focus.
class VeradMessageMenuTest : public VeradWidgetTest {
protected:
    VeradMessageMenuTest()
    {
        window.resize(400, 700);
        bubble = new Bubble;
        bubble->setParent(&window);
        bubble->setGeometry(180, 200, 200, 60);
        showExposed(window);
        window.activateWindow();
    }

    // Opens the menu and returns a slot for its answer. The outer optional is empty while the menu
    // is open. Once it closes, the inner one holds the chosen id, or nothing when the menu was
    // dismissed.
    std::shared_ptr<std::optional<std::optional<QString>>> open()
    {
        auto out = std::make_shared<std::optional<std::optional<QString>>>();
        // The task and the slot are passed as parameters, not captured. Parameters live in the
        // coroutine frame, while captures would live in the lambda object, which is gone after
        // this statement although the coroutine is still waiting.
        [](QCoro::Task<std::optional<QString>> task,
           std::shared_ptr<std::optional<std::optional<QString>>> into) -> QCoro::Task<void> {
            std::optional<QString> id = co_await std::move(task);
            *into = id;
        }(showVeradMessageMenu(bubble, actions, true, QStringLiteral("Close menu"), QStringLiteral("Message actions")),
          out);
        return out;
    }

    Conversation window;
    Bubble* bubble;
    // The ids also serve as object names of the rows, which is how the tests find them.
    std::vector<VeradMenuAction> actions{{QStringLiteral("reply"), QStringLiteral("Reply"), VeradGlyph::reply},
                                         {QStringLiteral("copy"), QStringLiteral("Copy"), VeradGlyph::copy},
                                         {QStringLiteral("delete"), QStringLiteral("Delete"), VeradGlyph::delete_, true}};
};

TEST_F(VeradMessageMenuTest, InsideTheHoleTheBubbleIsAsBeforeAndOutsideItIsVeiled)
{
    // Taken before the menu opens, as the reference for the pixels inside the hole.
    const QImage before = window.grab().toImage();
    open();
    advance(300);
    const QImage after = window.grab().toImage();
    for (const QPoint inside : {QPoint(190, 230), QPoint(280, 210), QPoint(370, 250)})
        EXPECT_EQ(after.pixel(inside), before.pixel(inside));
    // The expected colour is the veil blended over the page. The point (5, 690) lies clear of
    // bubble and panel, and the tolerance of 2 absorbs rounding in the blend.
    const QRgb veiled = veradOver(VeradThemeScope::tokensOf(&window).veil(), kMenuPage);
    const QColor corner = after.pixelColor(5, 690);
    EXPECT_NEAR(corner.red(), qRed(veiled), 2);
    EXPECT_NEAR(corner.green(), qGreen(veiled), 2);
    EXPECT_NEAR(corner.blue(), qBlue(veiled), 2);
    // The panel lies below the bubble, flush with its right edge.
    auto* panel = window.findChild<QWidget*>(QStringLiteral("verad-message-menu"));
    ASSERT_NE(panel, nullptr);
    // 380 - 230 = 150 across, 260 + 10 = 270 down, and three rows high at 144: the same numbers as
    // in the placement table.
    EXPECT_EQ(panel->geometry(), QRect(150, 270, 230, 144));
}

TEST_F(VeradMessageMenuTest, TheRowsLieOnThePanelsOwnSurface)
{
    open();
    advance(300);
    auto* panel = window.findChild<QWidget*>(QStringLiteral("verad-message-menu"));
    auto* copy = window.findChild<QWidget*>(QStringLiteral("copy"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(copy, nullptr);
    const QImage shot = window.grab().toImage();
    // The panel's rim outside the rows, and a spot of a row that is neither highlighted nor written on.
    const QPoint rim = panel->mapTo(&window, QPoint(3, panel->height() / 2));
    const QPoint row = copy->mapTo(&window, QPoint(copy->width() / 2 + 20, 4));
    // name() gives only red, green and blue, so alpha plays no part in the comparison.
    EXPECT_EQ(QColor(shot.pixel(row)).name(), QColor(shot.pixel(rim)).name());
}

TEST_F(VeradMessageMenuTest, RowsAnswerByPointerAndKeysAndTheVeilOrEscAnswerNone)
{
    auto clicked = open();
    advance(300);
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("copy")), Qt::LeftButton);
    // The click must have completed the coroutine by now. The assertion also guards the
    // dereference on the next line.
    ASSERT_TRUE(clicked->has_value());
    EXPECT_EQ(**clicked, QStringLiteral("copy"));

    auto keyed = open();
    advance(300);
    QWidget* menu = VeradOverlayHost::find(&window)->topModal();
    // Focus starts on the first row, so two steps down lead from reply past copy to delete. The
    // focus widget is asked for again before each key because the key before it moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("delete"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(**keyed, QStringLiteral("copy"));
    (void)menu;

    auto veiled = open();
    advance(300);
    // The point (10, 10) lies on the veil, away from the panel.
    QTest::mouseClick(VeradOverlayHost::find(&window)->topModal(), Qt::LeftButton, {}, {10, 10});
    ASSERT_TRUE(veiled->has_value());
    // The outer optional is set and the inner one empty: the menu has closed without a choice.
    EXPECT_FALSE(veiled->value());

    auto escaped = open();
    advance(300);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(escaped->has_value());
    EXPECT_FALSE(escaped->value());
}

TEST_F(VeradMessageMenuTest, EveryRowHoldsItsWholeLabel)
{
    // Has to be added before open, which hands the actions to the menu. The long label is the one
    // that puts the row width to the test.
    actions.push_back({QStringLiteral("externalShare"), QStringLiteral("Share to another app"), VeradGlyph::share});
    open();
    advance(300);
    QFont font = window.font();
    font.setPixelSize(16);
    for (const VeradMenuAction& action : actions) {
        auto* row = window.findChild<QWidget*>(action.id);
        ASSERT_NE(row, nullptr) << action.id.toStdString();
        // The row's inner margins and the glyph with its gap take 56 of its width.
        EXPECT_GE(row->width() - 56, QFontMetricsF(font).horizontalAdvance(action.label)) << action.id.toStdString();
    }
}

TEST_F(VeradMessageMenuTest, TheHoleFollowsTheBubbleFromTheNextFrame)
{
    open();
    advance(300);
    bubble->move(180, 100);
    // Moving the bubble does not place the panel by itself; the next frame picks up the new
    // position.
    VeradFrames::pump();
    auto* panel = window.findChild<QWidget*>(QStringLiteral("verad-message-menu"));
    // The bubble now ends at 100 + 60 = 160, and the gap of 10 follows.
    EXPECT_EQ(panel->geometry().top(), 170);
    const QImage after = window.grab().toImage();
    // This point was veiled page before the move and lies inside the bubble now, so its pure
    // colour shows that the hole moved along.
    EXPECT_EQ(after.pixel(190, 130), kBubble);
}

TEST_F(VeradMessageMenuTest, PressAndHoldRightClickAndTheMenuKeyOpen)
{
    int opened = 0;
    new VeradLongPress(bubble, clock, [&opened] { ++opened; });
    QTest::mousePress(bubble, Qt::LeftButton, {}, {20, 20});
    // The hold fires at 500 ms while the button is still down: nothing at 499, once a millisecond
    // later.
    advance(499);
    EXPECT_EQ(opened, 0);
    advance(1);
    EXPECT_EQ(opened, 1);
    QTest::mouseRelease(bubble, Qt::LeftButton, {}, {20, 20});
    QTest::mousePress(bubble, Qt::LeftButton, {}, {20, 20});
    advance(200);
    QTest::mouseRelease(bubble, Qt::LeftButton, {}, {20, 20}); // too short
    // Together with the 200 ms before the release this passes 500, so a count still at 1 shows
    // that the release ended the hold.
    advance(500);
    EXPECT_EQ(opened, 1);
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 20), QPoint(20, 20));
    QApplication::sendEvent(bubble, &right);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(bubble, &key);
    // One from the hold, one from the mouse request and one from the keyboard request.
    EXPECT_EQ(opened, 3);
}

} // namespace
} // namespace kavo::test
