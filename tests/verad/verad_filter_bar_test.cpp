// Filter chips and the filter bar: colours, keys, taps, and the reveal of a newly selected chip.
#include "verad/verad_animation_scope.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_frames.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace kavo::test {
namespace {

// Each pair is the chip's fill, then its lettering. Only the selected lettering takes a different
// token by brightness: surface in light, canvas in dark.
TEST(VeradFilterChip, SelectedChipsAreInkLetteredInSurfaceOrCanvas)
{
    const VeradTokens light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens dark = VeradTokens::of(VeradBrightness::dark);
    EXPECT_EQ(VeradFilterChip::colors(light, true), std::make_pair(light.ink, light.surface));
    EXPECT_EQ(VeradFilterChip::colors(dark, true), std::make_pair(dark.ink, dark.canvas));
    EXPECT_EQ(VeradFilterChip::colors(light, false), std::make_pair(light.surface, light.inkSecondary));
    EXPECT_EQ(VeradFilterChip::colors(dark, false), std::make_pair(dark.surface, dark.inkSecondary));
}

// Twelve chips in a bar 320 wide, too narrow for them all, so selecting one can scroll. A reveal
// takes three steps in the tests: setSelected, a pumped frame that starts the scroll, then
// advanced time that runs it.
class VeradFilterBarTest : public VeradWidgetTest {
protected:
    VeradFilterBarTest()
    {
        window.resize(320, 100);
        std::vector<VeradFilterChoice> choices;
        for (int i = 0; i < 12; ++i)
            choices.push_back({QStringLiteral("c%1").arg(i), QStringLiteral("Category %1").arg(i)});
        bar = new VeradFilterBar(choices, QStringLiteral("c0"), QStringLiteral("Filters"), QStringLiteral("game-category-"),
                                 &window);
        bar->setGeometry(0, 0, 320, bar->sizeHint().height());
        showExposed(window);
    }

    // The chip's centre in the bar's viewport.
    double centreOf(const QString& id) const
    {
        // QRect::center() works on whole pixels and rounds down. A chip 81 wide at x 16 gives 56,
        // and the added half makes the true 56.5; one 80 wide gives 55.5 for a true 56, which the
        // tolerance of 1 in the tests absorbs.
        return bar->chip(id)->geometry().center().x() + 0.5 - bar->scrollOffset();
    }

    // Selects and lets the frame pass and the scroll run out.
    void select(const QString& id, int millis = 400)
    {
        // The default 400 ms outlasts the 280 ms motion, so the offset read afterwards is the
        // final one.
        bar->setSelected(id);
        VeradFrames::pump();
        advance(millis);
    }

    QWidget window;
    VeradFilterBar* bar;
};

TEST_F(VeradFilterBarTest, ChipsCarryTheirKeysReportTapsAndSpeakAsSelectableButtons)
{
    VeradFilterChip* chip = bar->chip(QStringLiteral("c1"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->objectName(), QStringLiteral("game-category-c1"));
    EXPECT_GE(chip->height(), 36);
    // QRect::right() is the last pixel inside the chip, so the 1 steps past it before the gap is
    // added.
    EXPECT_EQ(chip->x(), bar->chip(QStringLiteral("c0"))->geometry().right() + 1 + VeradFilterBar::kChipGap);
    EXPECT_EQ(bar->chip(QStringLiteral("c0"))->x(), VeradFilterBar::kEndPadding);

    QSignalSpy chosen(bar, &VeradFilterBar::selectedChanged);
    QTest::mouseClick(chip, Qt::LeftButton);
    // The click only announces the id: the signal carries c1 while the selection stays on c0 until
    // someone calls setSelected.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("c1"));
    EXPECT_EQ(bar->selected(), QStringLiteral("c0")); // the owner selects

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(chip);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Category 1"));
    EXPECT_FALSE(node->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(bar->chip(QStringLiteral("c0")))->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), QStringLiteral("Filters"));
}

TEST_F(VeradFilterBarTest, ANewSelectionGlidesIntoTheMiddleAfterTheFrame)
{
    EXPECT_EQ(bar->scrollOffset(), 0);
    bar->setSelected(QStringLiteral("c5"));
    EXPECT_TRUE(bar->chip(QStringLiteral("c5"))->isSelected());
    EXPECT_EQ(bar->scrollOffset(), 0); // nothing before the frame
    VeradFrames::pump();
    advance(100); // of the 280 ms page motion
    const int midway = bar->scrollOffset();
    EXPECT_GT(midway, 0);
    advance(300);
    EXPECT_GT(bar->scrollOffset(), midway);
    // 160 is half the bar's width of 320; c5 has enough chips on both sides to get there.
    EXPECT_NEAR(centreOf(QStringLiteral("c5")), 160, 1);
}

TEST_F(VeradFilterBarTest, TheLastChipEndsFlushWithThePaddingAndACentredChipDoesNotScroll)
{
    select(QStringLiteral("c11"));
    QScrollBar* scroll = bar->horizontalScrollBar();
    // No chip follows c11, so the scroll runs out of range before the chip reaches the middle and
    // stops at its maximum.
    EXPECT_EQ(bar->scrollOffset(), scroll->maximum());
    const QRect last = bar->chip(QStringLiteral("c11"))->geometry();
    EXPECT_EQ(last.right() + 1 + VeradFilterBar::kEndPadding - bar->scrollOffset(), bar->viewport()->width());

    select(QStringLiteral("c6"));
    const int centred = bar->scrollOffset();
    EXPECT_NEAR(centreOf(QStringLiteral("c6")), 160, 1);
    bar->setSelected(QStringLiteral("c1"));
    // Both selections fall before one frame, so only the last may count; a reveal of c1 would have
    // moved the offset back towards the start.
    bar->setSelected(QStringLiteral("c6")); // back to the centred one before the frame
    VeradFrames::pump();
    advance(1);
    EXPECT_EQ(bar->scrollOffset(), centred);
}

TEST_F(VeradFilterBarTest, AFarSelectionOnTheFirstBuildDoesNotScrollAndReducedMotionJumps)
{
    // The selection d is given to the constructor, not set later, and the offset must still be 0
    // after a frame and 400 ms.
    auto* far = new VeradFilterBar({{QStringLiteral("a"), QStringLiteral("All of them")},
                                    {QStringLiteral("b"), QStringLiteral("Board games")},
                                    {QStringLiteral("c"), QStringLiteral("Card games")},
                                    {QStringLiteral("d"), QStringLiteral("Dice and more")}},
                                   QStringLiteral("d"), QStringLiteral("Filters"), QStringLiteral("k-"), &window);
    far->setGeometry(0, 50, 200, far->sizeHint().height());
    far->show();
    VeradFrames::pump();
    advance(400);
    EXPECT_EQ(far->scrollOffset(), 0);

    new VeradAnimationPreferenceScope(&window, true);
    bar->setSelected(QStringLiteral("c8"));
    VeradFrames::pump();
    // Time is not advanced after the pump, so the chip can be centred here only if the scroll
    // jumped.
    EXPECT_NEAR(centreOf(QStringLiteral("c8")), 160, 1); // at once
}

} // namespace
} // namespace kavo::test
