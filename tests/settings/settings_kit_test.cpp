// The settings row kit: the stacking, value and title rules as tables, the value giving way to a wide
// title word, the chevron rule, the row's card, colours, keyboard and reading out, the switch row, and the
// selection highlight on the clock.
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_rules.h"
#include "settings/verad_settings_selection.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_switch_row.h"
#include "settings/verad_settings_title.h"
#include "settings/verad_widest_word.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_switch.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// These tests check the settings rows and their parts at two levels: first the pure rule
// functions, with numbers on both sides of each limit, then real widgets in a shown window. The
// widget tests share a fixture whose window sets the view's size, whose scope sets the text scale
// and whose column holds the rows. Most of them choose size and scale, add a row and read back its
// rectangles, line counts, colours or accessibility node. The selection test also moves the clock
// by hand.
TEST(SettingsRules, RowsStackBelow360WhenSixteenPointTextPassesTheirLimit)
{
    // The scale is applied to 16 px text and the result compared with a limit: 22.5 / 16 gives
    // 22.5 px, past the 22 of a plain row but not the 23 of a switch row. From a width of 360 on,
    // neither stacks, even at 32 px.
    const struct {
        double width;
        double scale;
        bool row;
        bool switchRow;
    } cases[] = {
        {359, 1.0, false, false},
        {359, 22.0 / 16, false, false}, // exactly 22 px keeps one line
        {359, 22.5 / 16, true, false},
        {359, 23.0 / 16, true, false},  // a switch row keeps it at exactly 23 px
        {359, 23.5 / 16, true, true},
        {360, 2.0, false, false},
        {200, 2.0, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(veradSettingsRowStacked(c.width, c.scale), c.row) << c.width << " " << c.scale;
        EXPECT_EQ(veradSettingsSwitchRowStacked(c.width, c.scale), c.switchRow) << c.width << " " << c.scale;
    }
    // The profile card goes by 14 px text with a limit of 20: 20.0 / 14 gives exactly 20 px and
    // keeps one line, while 1.5 gives 21 px and stacks.
    EXPECT_FALSE(veradProfileCardStacked(359, 20.0 / 14));
    EXPECT_TRUE(veradProfileCardStacked(359, 1.5));
    EXPECT_FALSE(veradProfileCardStacked(360, 3));
}

TEST(SettingsRules, ValuesTakeAtMost38PercentOfTheViewUpTo720)
{
    // 38 percent of 300 is 114. From 720 on the limit stays at 273.6, so a view of 1400 gives the
    // value no more room.
    EXPECT_DOUBLE_EQ(veradSettingsValueMaxWidth(300), 114);
    EXPECT_DOUBLE_EQ(veradSettingsValueMaxWidth(720), 0.38 * 720);
    EXPECT_DOUBLE_EQ(veradSettingsValueMaxWidth(1400), 0.38 * 720);
}

TEST(SettingsRules, TheTitleIs22PointBelow480PxAnd34FromThereTheTextScaleCountingUpTo13)
{
    // The first argument is the view's height, not its width, as the title test further down shows
    // by changing only the height.
    EXPECT_EQ(veradSettingsTitleMetrics(479, 1).size, 22);
    EXPECT_EQ(veradSettingsTitleMetrics(479, 1).lineHeight, 28);
    EXPECT_EQ(veradSettingsTitleMetrics(480, 1).size, 34);
    EXPECT_EQ(veradSettingsTitleMetrics(480, 1).letterSpacing, -0.5);
    EXPECT_EQ(veradSettingsTitleMetrics(480, 1).lineHeight, 40);
    // A scale of 2 counts as 1.3 and gives 44.2 px; 1.2 is below that cap and counts in full,
    // giving 26.4 px.
    EXPECT_DOUBLE_EQ(veradSettingsTitleMetrics(480, 2).size, 34 * 1.3);
    EXPECT_DOUBLE_EQ(veradSettingsTitleMetrics(300, 1.2).size, 22 * 1.2);
}

TEST(SettingsRules, AChevronShowsForATapWithNothingElseAtTheEndUnlessAsked)
{
    const struct {
        // Without a value the other flags decide. A set value wins over them: true shows the
        // chevron beside a trailing item, and false hides it on a plain tappable row.
        std::optional<bool> show;
        bool tap, checked, trailing, destructive, expected;
    } cases[] = {
        {std::nullopt, true, false, false, false, true},   {std::nullopt, false, false, false, false, false},
        {std::nullopt, true, true, false, false, false},   {std::nullopt, true, false, true, false, false},
        {std::nullopt, true, false, false, true, false},   {true, true, false, true, false, true},
        {false, true, false, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(veradSettingsChevronApplies(c.show, c.tap, c.checked, c.trailing, c.destructive), c.expected);
}

// Window, view scope and column shared by the row tests. Rows sit in the column from top to
// bottom, so one that is not deleted stays and shares the height with the next.
class SettingsKitTest : public VeradWidgetTest {
protected:
    SettingsKitTest()
    {
        window.resize(400, 600);
        scope = new VeradViewScope(&window);
        column = new QVBoxLayout(&window);
    }

    // The window gets its size before the row exists, so the row's first layout already uses the
    // wanted width. Showing the window and running the events then settles the geometry that tests
    // read. The options are moved into the row, so a caller needs fresh ones for each row.
    VeradSettingsRow* addRow(VeradSettingsRowOptions options, QSize view = {400, 600})
    {
        window.resize(view);
        auto* row = new VeradSettingsRow(std::move(options));
        column->addWidget(row);
        showExposed(window);
        QCoreApplication::processEvents();
        return row;
    }

    // Destroying the window deletes the widgets inside it, so rows still in the column at the end
    // of a test need no delete.
    QWidget window;
    VeradViewScope* scope;
    QVBoxLayout* column;
};

TEST_F(SettingsKitTest, ARowWithAnIconStacksInANarrowViewWithLargeTextAndKeepsOneLineAtExactly22Px)
{
    // Each unstacked case differs from the stacked one in a single point: the first has 22 px text
    // instead of 24, the last is one pixel wider.
    const struct {
        int width;
        double scale;
        bool stacked;
    } cases[] = {{359, 22.0 / 16, false}, {359, 1.5, true}, {360, 1.5, false}};
    for (const auto& c : cases) {
        scope->setTextScale(c.scale);
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::bell);
        options.title = QStringLiteral("Push notifications");
        options.value = QStringLiteral("On");
        // Even an empty callback makes the row tappable, so by the chevron rule it gets a chevron,
        // which takes up room as on a real page.
        options.onTap = [] {};
        VeradSettingsRow* row = addRow(std::move(options), {c.width, 600});
        EXPECT_EQ(row->stacked(), c.stacked) << c.width << " " << c.scale;
        if (c.stacked) {
            EXPECT_LT(row->leadingRect().bottom(), row->textRect().top());
            // A stacked row has no value at the end; the value becomes a line under the title, so
            // its rectangle has to be null.
            EXPECT_TRUE(row->valueRect().isNull());
            EXPECT_EQ(row->secondaryLines(), QStringList{QStringLiteral("On")});
        } else {
            EXPECT_EQ(row->leadingRect().top() < row->textRect().bottom(), true);
            EXPECT_FALSE(row->valueRect().isNull());
        }
        EXPECT_GE(row->height(), VeradSettingsRow::kMinHeight);
        // The row must go before the next case, or two rows would share the column.
        delete row;
    }
}

TEST_F(SettingsKitTest, ALongValueEndsAfterTwoLinesAndNeverPasses38PercentOfTheView)
{
    VeradSettingsRowOptions options;
    options.title = QStringLiteral("About Kavos");
    options.value = QStringLiteral("2.12.5 (127) built for the long road with a name that goes on and on and on");
    options.onTap = [] {};
    VeradSettingsRow* row = addRow(std::move(options), {400, 600});
    EXPECT_LE(row->valueRect().width(), veradSettingsValueMaxWidth(400));
    // The limit is 0.38 * 400 = 152, so the value has to be wider than 132. This catches a value
    // that keeps under the limit simply by being cut far too short.
    EXPECT_GT(row->valueRect().width(), veradSettingsValueMaxWidth(400) - 20);
    EXPECT_EQ(row->valueLines(), 2);
}

// A title word too wide for the room its value leaves would break inside ("Einstellunge|n"): the value takes
// its second line instead and the word stays whole; with room enough, or where giving way cannot make room,
// the value keeps its one line.
TEST_F(SettingsKitTest, ATitlesWordTooWideBesideTheValueStaysWholeWhileTheValueTakesItsSecondLine)
{
    // At 300 even a two-line value leaves too little room, so it keeps one line and the word
    // breaks. At 320 and 340 the second line frees enough room, and at 380 the word fits without
    // it.
    const struct {
        int width;
        bool wordWhole;
        int valueLines;
    } cases[] = {{300, false, 1}, {320, true, 2}, {340, true, 2}, {380, true, 1}};
    for (const auto& c : cases) {
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::bell);
        options.title = QStringLiteral("Persönliche Einstellungen");
        options.value = QStringLiteral("Verad Indigo");
        options.onTap = [] {};
        VeradSettingsRow* row = addRow(std::move(options), {c.width, 600});
        // The word is measured in the font that the row's own context gives its title, so its
        // width can be compared with the text rectangle.
        const QFontMetricsF title(veradContextFont(row, veradSettingsTitleStyle(row)));
        const double word = title.horizontalAdvance(QStringLiteral("Einstellungen"));
        // Comparing with the expected flag tests both directions: at 300 the word must really not
        // fit, or the case would prove nothing.
        EXPECT_EQ(row->textRect().width() >= word, c.wordWhole) << c.width << ": " << row->textRect().width() << " for " << word;
        EXPECT_EQ(row->valueLines(), c.valueLines) << c.width;
        EXPECT_LE(row->valueRect().right(), row->width()) << c.width;
        delete row;
    }
}

// A row lays itself out for every paint and size question: the widest word is measured once per text and
// font, and anew for a new text or font.
TEST(SettingsWidestWord, AWordIsMeasuredOncePerTextAndFont)
{
    QStringList measured;
    // The measuring function is passed in, so the test can log each call. It returns the number of
    // letters, which makes the widths the same on every machine.
    VeradWidestWord widest([&measured](const QString& text, const QFont& font) {
        measured << text + QStringLiteral(" in ") + QString::number(font.pointSizeF());
        return double(text.size());
    });
    QFont small;
    small.setPointSizeF(10);
    QFont large = small;
    large.setPointSizeF(20);
    for (int layout = 0; layout < 3; ++layout) EXPECT_EQ(widest.of(QStringLiteral("Einstellungen"), small), 13);
    // The width is 13 again because this measure ignores the font; only the log can show that the
    // word was measured anew.
    EXPECT_EQ(widest.of(QStringLiteral("Einstellungen"), large), 13);
    EXPECT_EQ(widest.of(QStringLiteral("Ton"), large), 3);
    EXPECT_EQ(widest.of(QStringLiteral("Ton"), large), 3);
    // Six calls leave three entries, one for each new pair of text and font.
    EXPECT_EQ(measured.join(u'|'), QStringLiteral("Einstellungen in 10|Einstellungen in 20|Ton in 20"));
}

// A title set after the row was laid out gives way as one given at the start does.
TEST_F(SettingsKitTest, ATitleSetLaterIsMeasuredForItsOwnWidestWord)
{
    VeradSettingsRowOptions options;
    options.leading = new VeradSettingsIcon(VeradGlyph::bell);
    options.title = QStringLiteral("Ton");
    options.value = QStringLiteral("Verad Indigo");
    options.onTap = [] {};
    VeradSettingsRow* row = addRow(std::move(options), {320, 600});
    // With the short title the value keeps one line, so the second line further down can only come
    // from the new title.
    EXPECT_EQ(row->valueLines(), 1);
    row->setTitle(QStringLiteral("Persönliche Einstellungen"));
    const QFontMetricsF title(veradContextFont(row, veradSettingsTitleStyle(row)));
    // The rectangle is read straight after setTitle, without running events, so the row has to
    // answer with the new layout at once. A width still remembered for "Ton" would leave the value
    // on one line.
    EXPECT_GE(row->textRect().width(), title.horizontalAdvance(QStringLiteral("Einstellungen")));
    EXPECT_EQ(row->valueLines(), 2);
    delete row;
}

TEST_F(SettingsKitTest, ADestructiveRowHasADangerTitleAndNoChevronAndAChoiceReadsAsARadioButton)
{
    VeradSettingsRowOptions danger;
    danger.title = QStringLiteral("Delete account");
    danger.onTap = [] {};
    danger.destructive = true;
    VeradSettingsRow* row = addRow(std::move(danger));
    EXPECT_EQ(row->titleColor(), VeradThemeScope::tokensOf(row).danger);
    // The row can be tapped, but being destructive is enough to drop the chevron.
    EXPECT_FALSE(row->chevronShown());

    VeradSettingsRowOptions choice;
    choice.title = QStringLiteral("Dark");
    choice.onTap = [] {};
    // False is not the same as unset: a set value makes the row a choice, read as a radio button
    // that is not ticked, while a tappable row without one reads as a button.
    choice.checked = false;
    VeradSettingsRow* unchecked = addRow(std::move(choice));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(unchecked);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::RadioButton);
    EXPECT_TRUE(node->state().checkable);
    EXPECT_FALSE(node->state().checked);
    EXPECT_EQ(node->childCount(), 0); // merged: the tick is not a node of its own
    unchecked->setChecked(true);
    // The node fetched before the change reports the new state, so it reads the row live and
    // screen readers need no new one.
    EXPECT_TRUE(node->state().checked);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Dark"));
}

TEST_F(SettingsKitTest, OutsideAGroupARowIsItsOwnCardAndInsideItSitsOnTheGroupsCard)
{
    VeradSettingsRowOptions alone;
    alone.title = QStringLiteral("Alone");
    VeradSettingsRow* row = addRow(std::move(alone));
    EXPECT_TRUE(row->ownCard());
    // Null is the answer for a row with no card around it, so callers have to expect it.
    EXPECT_EQ(VeradSettingsCard::enclosing(row), nullptr);

    VeradSettingsRowOptions first;
    first.title = QStringLiteral("First");
    VeradSettingsRowOptions second;
    second.title = QStringLiteral("Second");
    auto* a = new VeradSettingsRow(std::move(first));
    auto* b = new VeradSettingsRow(std::move(second));
    auto* group = new VeradSettingsGroup({a, b}, QStringLiteral("Section"), nullptr, 16);
    column->addWidget(group);
    QCoreApplication::processEvents();
    EXPECT_FALSE(a->ownCard());
    ASSERT_EQ(VeradSettingsCard::enclosing(a), group->card());
    EXPECT_EQ(group->card()->radius(), 24);
    // QRect::bottom() is the last pixel inside the rectangle, so a difference of 2 means one free
    // pixel: a row with bottom 59 is followed by one at 61.
    EXPECT_EQ(b->y() - a->geometry().bottom(), 2); // a one-pixel gap holds the divider
    EXPECT_TRUE(VeradSettingsGroup::contains(b));
}

TEST_F(SettingsKitTest, RowsTakeFocusAndEnterOrSpaceTapThem)
{
    int taps = 0;
    VeradSettingsRowOptions options;
    options.title = QStringLiteral("Language");
    options.onTap = [&taps] { ++taps; };
    VeradSettingsRow* row = addRow(std::move(options));
    EXPECT_EQ(row->focusPolicy(), Qt::StrongFocus);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    QTest::keyClick(row, Qt::Key_Space);
    QTest::mouseClick(row, Qt::LeftButton);
    // Return, Space and the click count once each; a key that fired on both press and release
    // would make the sum too high.
    EXPECT_EQ(taps, 3);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
    EXPECT_EQ(node->role(), QAccessible::Button);
    // A press from assistive technology has to reach the same callback as a tap.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 4);
}

TEST_F(SettingsKitTest, ADisabledSwitchRowShowsSecondaryInkAndIgnoresTapsAndAnEnabledOneAsksForTheOpposite)
{
    // This row has no callback, and the checks below expect it to be disabled: secondary ink, no
    // focus, and a click that does nothing.
    auto* disabled = new VeradSettingsSwitchRow(QStringLiteral("Read once"), QStringLiteral("Off"),
                                                new VeradSettingsIcon(VeradGlyph::eye), false, nullptr);
    std::vector<bool> asked;
    auto* enabled = new VeradSettingsSwitchRow(QStringLiteral("Sounds"), QStringLiteral("On"),
                                               new VeradSettingsIcon(VeradGlyph::music), true,
                                               [&asked](bool v) { asked.push_back(v); });
    column->addWidget(disabled);
    column->addWidget(enabled);
    showExposed(window);
    EXPECT_EQ(disabled->titleColor(), VeradThemeScope::tokensOf(disabled).inkSecondary);
    EXPECT_EQ(enabled->titleColor(), VeradThemeScope::tokensOf(enabled).ink);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_EQ(disabled->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(enabled, Qt::LeftButton);
    enabled->setFocus();
    QTest::keyClick(enabled, Qt::Key_Space);
    // The row only asks; it does not flip itself. It was built as on and nobody sets it, so both
    // the click and Space ask for false. If it changed its own state, the second request would be
    // true, and the node below would not have to read as checked.
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(enabled);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_TRUE(node->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(disabled)->state().disabled);

    // At a width of 359, exactly 23 px still fits on one line; 1.5 gives 24 px and stacks. The
    // second check runs no events, so stacked has to follow the scale at once.
    scope->setTextScale(23.0 / 16);
    window.resize(359, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled->stacked());
    scope->setTextScale(1.5);
    EXPECT_TRUE(enabled->stacked());
}

TEST_F(SettingsKitTest, TheSelectionEasesInOver160MsAndTheTitleFollowsTheViewsHeight)
{
    VeradSettingsRowOptions options;
    options.title = QStringLiteral("Privacy");
    options.onTap = [] {};
    options.selected = false;
    VeradSettingsRow* row = addRow(std::move(options));
    row->setSelected(true);
    // Half of the 160 ms has passed. The bounds are wide because the amount follows an easing
    // curve, not a straight line.
    advance(80);
    const double half = row->selection()->amount();
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 1);
    // 80 and 90 make 170 ms, past the end, so the amount has to rest at exactly 1 without
    // overshooting.
    advance(90);
    EXPECT_DOUBLE_EQ(row->selection()->amount(), 1);
    EXPECT_DOUBLE_EQ(VeradSettingsSelection::amountOf(row), 1);

    auto* title = new VeradSettingsTitle(QStringLiteral("Settings"));
    column->addWidget(title);
    // The width stays at 400 while the height goes from 479 to 480, so the jump from 22 to 34
    // comes from the height alone.
    window.resize(400, 479);
    QCoreApplication::processEvents();
    EXPECT_EQ(title->fontSize(), 22);
    window.resize(400, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(title->fontSize(), 34);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->role(), QAccessible::Heading);
    // Shrunk to fit, never wrapped.
    window.resize(120, 600);
    QCoreApplication::processEvents();
    // A height of 600 asks for 34, so a smaller font can only come from fitting the title into 120
    // px.
    EXPECT_LT(title->drawnFont().pixelSize(), 34);
}

TEST_F(SettingsKitTest, StackedRowsInAGroupAtTextScaleTwoEachGetTheHeightTheyNeed)
{
    // Built apart and put in place afterwards, as pages are, or shown first and the text raised after.
    for (const bool raisedAfterShow : {false, true}) {
        scope->setTextScale(raisedAfterShow ? 1 : 2);
        std::vector<VeradSettingsRow*> rows;
        // The three rows need different heights: one has only a title, one a longer detail text,
        // and one a value that moves under its title when stacked.
        for (const QString& title : {QStringLiteral("Plain"), QStringLiteral("Detail"), QStringLiteral("Value")}) {
            VeradSettingsRowOptions options;
            options.leading = new VeradSettingsIcon(VeradGlyph::bell);
            options.title = title;
            if (title == QStringLiteral("Detail")) options.detail = QStringLiteral("Messages, calls and game turns");
            if (title == QStringLiteral("Value")) options.value = QStringLiteral("Simplified Chinese");
            options.onTap = [] {};
            rows.push_back(new VeradSettingsRow(std::move(options)));
        }
        auto* group = new VeradSettingsGroup({rows.begin(), rows.end()}, QStringLiteral("Rows"), nullptr, 66);
        // A width of 340 is under 360 and scale 2 gives 32 px text, so each row stacks. The 1600
        // px of height leave ample room, so no row is squeezed by the window.
        window.resize(340, 1600);
        column->addWidget(group);
        showExposed(window);
        if (raisedAfterShow) scope->setTextScale(2);
        QCoreApplication::processEvents();
        int sum = 0;
        for (VeradSettingsRow* row : rows) {
            const std::string name = row->options().title.toStdString() + (raisedAfterShow ? " raised" : " placed");
            ASSERT_TRUE(row->stacked()) << name;
            // The needed height is asked for at the row's real width, since text wraps differently
            // at another width; a row below it would cut off its last line.
            EXPECT_GE(row->height(), row->heightForWidth(row->width())) << name;
            EXPECT_GE(row->height(), row->sizeHint().height()) << name;
            sum += row->height();
        }
        // Three rows have two gaps, so the card is 2 px taller than their sum; any other height
        // means the card still holds an old layout.
        EXPECT_EQ(group->card()->height(), sum + 2); // and a one-pixel gap between each two
        // The rows go with their group, which leaves the column empty for the second round.
        delete group;
    }
}

} // namespace
} // namespace kavo::test
