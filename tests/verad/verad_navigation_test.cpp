// The navigation rail and the floating bar: item extents, the mark, the sliding pill, lifted icons,
// badges, the bar as an overlay child of its pane, taps and keys.
#include "verad/verad_animation_scope.h"
#include "verad/verad_color.h"
#include "verad/verad_navigation.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace kavo::test {
namespace {

// The four entries cover the badge cases: a count above the 99 limit, a dot without a count, a
// small count and no badge. Tests address them by position and work out heights and slot widths
// from there being four, so a new or moved entry changes those numbers.
std::vector<VeradNavItem> destinations()
{
    return {{{}, {}, VeradGlyph::chat, QStringLiteral("Chats"), QStringLiteral("nav-chats"), 150, false},
            {{}, {}, VeradGlyph::circle, QStringLiteral("Circle"), QStringLiteral("nav-circle"), 0, true},
            {{}, {}, VeradGlyph::games, QStringLiteral("Games"), QStringLiteral("nav-games"), 7, false},
            {{}, {}, VeradGlyph::sliders, QStringLiteral("Settings"), QStringLiteral("nav-settings"), 0, false}};
}

TEST(VeradNavBadge, LabelsAndSizes)
{
    // Zero and negative counts have no label. 99 is the last count written out and 100 the first
    // one shortened to 99+.
    const std::pair<int, const char*> labels[] = {{-4, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [count, label] : labels)
        EXPECT_EQ(VeradNavBadge::labelFor(count), QLatin1String(label)) << count;
    // A count of zero gets the size of the bare dot. With a label the height is 16 and the width
    // at least that, growing with the text.
    EXPECT_EQ(VeradNavBadge::sizeFor(0), QSizeF(10, 10));
    EXPECT_EQ(VeradNavBadge::sizeFor(3).height(), 16);
    EXPECT_GE(VeradNavBadge::sizeFor(3).width(), 16);
    EXPECT_GT(VeradNavBadge::sizeFor(150).width(), VeradNavBadge::sizeFor(3).width());
}

TEST(VeradNavRailExtent, SixtyFourAtScaleOneAndTheScaleIsCappedInTheRail)
{
    EXPECT_DOUBLE_EQ(VeradNavRail::itemExtentFor(1), 64);
    // The cap is applied by the caller here: the requested scale 2 is cut to kMaxTextScale before
    // the extent is computed, which gives 72.4 in place of 64.
    EXPECT_NEAR(VeradNavRail::itemExtentFor(std::min(2.0, VeradNavRail::kMaxTextScale)), 72.4, 1e-9);
    EXPECT_FALSE(VeradFloatingNavBar::blursBehind(QStringLiteral("windows"), false));
    EXPECT_FALSE(VeradFloatingNavBar::blursBehind(QStringLiteral("macos"), true));
    EXPECT_TRUE(VeradFloatingNavBar::blursBehind(QStringLiteral("macos"), false));
}

class VeradNavigationTest : public VeradWidgetTest {
protected:
    VeradNavigationTest() { window.resize(600, 700); }

    // The window owns the rail, so tests never delete it. Scopes on the window are set up before
    // this call, because the rail is built, laid out and shown in one go.
    VeradNavRail* rail(int height, int selected = 0)
    {
        auto* r = new VeradNavRail(destinations(), selected, QStringLiteral("K"), &window);
        r->setGeometry(0, 0, int(VeradNavRail::kWidth), height);
        showExposed(window);
        return r;
    }

    // The destination's rectangle in the rail.
    static QRectF placeOf(VeradNavRail* r, int index)
    {
        // Mapping through mapTo gives rail coordinates however deeply the destination is nested,
        // so the result can be compared directly with pillRect().
        VeradNavDestination* d = r->destination(index);
        return QRectF(QRect(d->mapTo(r, QPoint(0, 0)), d->size()));
    }

    QWidget window;
};

TEST_F(VeradNavigationTest, TheMarkShowsOnlyWithRoomAndTheItemsFollowIt)
{
    // 4 × 64 + 3 × 8 = 280 of items: the mark needs 394.
    VeradNavRail* tall = rail(394);
    // With the mark the items start at 90 and end at 90 + 280 = 370, which leaves 24 below them at
    // a height of 394.
    EXPECT_TRUE(tall->showsMark());
    EXPECT_EQ(placeOf(tall, 0), QRectF(8, 90, 76, 64));
    EXPECT_EQ(placeOf(tall, 3), QRectF(8, 90 + 3 * 72, 76, 64));
    // One pixel less and the mark gives way. The items then move up from 90 to 24, and the layout
    // is read straight after the resize without running events.
    tall->resize(tall->width(), 393);
    EXPECT_FALSE(tall->showsMark());
    EXPECT_EQ(placeOf(tall, 0), QRectF(8, 24, 76, 64));
    EXPECT_EQ(tall->destination(2)->objectName(), QStringLiteral("nav-games"));
}

TEST_F(VeradNavigationTest, ThePillSitsUnderTheSelectionAndGlidesToTheNext)
{
    VeradNavRail* r = rail(600, 1);
    // The pill is 64 wide and centred in the 76 wide item: 8 + (76 - 64) / 2 = 14. Its top and
    // height are those of the item, measured anew on each call.
    const auto under = [&](int index) {
        const QRectF place = placeOf(r, index);
        return QRectF(14, place.top(), 64, place.height());
    };
    EXPECT_EQ(r->pillRect(), under(1));
    EXPECT_TRUE(r->destination(1)->isSelected());

    r->setSelectedIndex(3);
    advance(100); // of the 280 ms nav motion
    // Strict bounds on both sides prove that the pill is on its way: a jump would already equal
    // the target, and a motion that had not started would still equal the old place.
    EXPECT_GT(r->pillRect().top(), under(1).top());
    EXPECT_LT(r->pillRect().top(), under(3).top());
    // 100 + 300 = 400 ms is past the 280 ms motion, so the pill must rest exactly on the item and
    // the lifts must have reached their end values.
    advance(300);
    EXPECT_EQ(r->pillRect(), under(3));
    EXPECT_FALSE(r->destination(1)->isSelected());
    EXPECT_NEAR(r->destination(3)->lift(), 1, 1e-9);
    EXPECT_NEAR(r->destination(1)->lift(), 0, 1e-9);
}

TEST_F(VeradNavigationTest, UnderReducedMotionThePillCrossFadesInPlaceAndNothingLifts)
{
    // The scope is a child of the window and is in place before the rail exists, so the rail is
    // under reduced motion from its first layout.
    new VeradAnimationPreferenceScope(&window, true);
    VeradNavRail* r = rail(600, 0);
    r->setSelectedIndex(2);
    advance(40);
    EXPECT_EQ(r->pillRect().top(), placeOf(r, 2).top()); // no glide: the new pill fades in where it belongs
    advance(200);
    EXPECT_EQ(r->destination(2)->lift(), 0);
    EXPECT_NEAR(r->destination(2)->selection(), 1, 1e-9);
}

TEST_F(VeradNavigationTest, TheRailCapsTheTextScale)
{
    auto* scope = new VeradViewScope(&window);
    scope->setTextScale(2);
    VeradNavRail* r = rail(700);
    // The tolerance of 1 is needed because a widget's height is a whole number of pixels while the
    // extent is 72.4.
    EXPECT_NEAR(placeOf(r, 0).height(), 72.4, 1);
    EXPECT_EQ(r->destination(0)->labelScale(), VeradNavRail::kMaxTextScale);
}

TEST_F(VeradNavigationTest, BadgesSpeakTheFullCountAndADotSaysNothing)
{
    VeradNavRail* r = rail(600);
    VeradNavDestination* chats = r->destination(0);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(chats);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Chats"));
    // The painted badge would read 99+, but the description carries the real number.
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("150"));
    EXPECT_TRUE(node->state().checked);
    // The badge is part of the button's description and not an accessible child of its own.
    EXPECT_EQ(node->childCount(), 0);
    QAccessibleInterface* circle = QAccessible::queryAccessibleInterface(r->destination(1));
    EXPECT_TRUE(circle->text(QAccessible::Description).isEmpty());
    EXPECT_FALSE(circle->state().checked);

    // The pending dot is painted in the danger colour 20 to the end of the icon's start.
    const VeradTokens& t = VeradThemeScope::tokensOf(&window);
    VeradNavDestination* dotted = r->destination(1);
    const QImage image = snapshot(*dotted, 2);
    // The icon is 24 wide and centred. Icon, gap and label stack to 24 + 3 + 14 = 41, centred in
    // the height but at least 4 from the top. In a 76 × 64 item that puts the icon at (26, 11.5).
    const double iconLeft = (dotted->width() - 24) / 2.0;
    const double iconTop = std::max(4.0, (dotted->height() - (24 + 3 + 14)) / 2.0);
    // A 10 wide dot starting 20 into the icon has its centre at 25, so the probe lands in its
    // middle, at (51, 18) for a 76 × 64 item, clear of the antialiased rim.
    const QColor dot = probe(image, {iconLeft + 25, iconTop + 6.5});
    EXPECT_NEAR(dot.red(), qRed(t.danger), 3);
    EXPECT_NEAR(dot.green(), qGreen(t.danger), 3);
}

TEST_F(VeradNavigationTest, TapsAndEnterReportTheIndexAndTabWalksTheDestinations)
{
    VeradNavRail* r = rail(600);
    QSignalSpy chosen(r, &VeradNavRail::selected);
    QTest::mouseClick(r->destination(2), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(r->selectedIndex(), 0); // the owner moves the selection

    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // key clicks below are sent to that widget.
    window.activateWindow();
    r->destination(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), r->destination(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 1);
}

TEST_F(VeradNavigationTest, TheFloatingBarRidesAtTheBottomOfItsPaneAndSplitsItIntoSlots)
{
    auto* pane = new QWidget(&window);
    pane->setGeometry(0, 0, 400, 700);
    auto* bar = new VeradFloatingNavBar(destinations(), 2);
    bar->attachTo(pane);
    showExposed(window);
    EXPECT_EQ(bar->parentWidget(), pane);
    // The bar keeps 20 at either side and 24 below: 400 - 40 = 360 wide, with its top at 608.
    EXPECT_EQ(bar->geometry(), QRect(20, 700 - 24 - 68, 360, 68));
    // An inset of 6 at both ends leaves 348 for four slots of 87, so the slot at index 2 starts at
    // 6 + 174 = 180. The pill fills the slot at a height of 68 - 12 = 56.
    const double slot = (360 - 12) / 4.0;
    EXPECT_EQ(bar->pillRect(), QRectF(6 + 2 * slot, 6, slot, 56));
    EXPECT_EQ(bar->destination(2)->geometry(), QRectF(6 + 2 * slot, 6, slot, 56).toAlignedRect());

    // Resizing the pane alone must move the bar: nothing is called on the bar, and its width
    // becomes 300 - 40 = 260.
    pane->resize(300, 500);
    EXPECT_EQ(bar->geometry(), QRect(20, 500 - 24 - 68, 260, 68));

    // A later child of the pane does not cover the bar.
    auto* page = new QWidget(pane);
    page->setGeometry(pane->rect());
    page->show();
    QCoreApplication::processEvents();
    QWidget* hit = pane->childAt(150, 500 - 24 - 34);
    // childAt() returns the deepest child, which may be a destination inside the bar and not the
    // bar itself.
    EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit));

    // On Windows the bar never blurs: the surface at 0.97 over the canvas.
    const VeradTokens& t = VeradThemeScope::tokensOf(bar);
    EXPECT_EQ(VeradFloatingNavBar::opaqueFill(t, false), veradOver(veradWithAlpha(t.surface, 0.97), t.canvas));
}

TEST_F(VeradNavigationTest, AFloatingBarWithoutDestinationsHasNoPill)
{
    // An empty list leaves no slot to measure. The pill rectangle must come out empty and a lookup
    // by index must give null, even for index 0, which is also the selected index passed in.
    auto* bar = new VeradFloatingNavBar({}, 0, &window);
    bar->resize(300, 68);
    showExposed(window);
    EXPECT_TRUE(bar->pillRect().isEmpty());
    EXPECT_EQ(bar->destination(0), nullptr);
}

} // namespace
} // namespace kavo::test
