// The form controls of the design system: check box, drop-down, date and time pickers, text area and the
// slim scroll bars, each used from the keyboard, changing its value, speaking to screen readers and
// painting with the colours of the theme scope above it; and focus rings that wait for the keyboard.
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_check_box.h"
#include "verad/verad_date_picker.h"
#include "verad/verad_drop_down.h"
#include "verad/verad_scroll_bar_look.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_style.h"
#include "verad/verad_text_area.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_time_picker.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

namespace kavo::test {
namespace {

// Compares each colour channel on its own, with a difference of 11 accepted and 12 refused: for an
// expected 128, 139 passes and 140 fails. Alpha is not compared.
bool near(const QColor& seen, QRgb expected)
{
    return std::abs(seen.red() - qRed(expected)) < 12 && std::abs(seen.green() - qGreen(expected)) < 12 &&
           std::abs(seen.blue() - qBlue(expected)) < 12;
}

// A test first puts a theme on the window with useTheme, then builds its control as a child, calls
// show and moves the focus. The line edit gives the focus a known place to start from and to
// return to, so a control can be looked at both focused and at rest.
class VeradFormControlsTest : public VeradWidgetTest {
protected:
    VeradFormControlsTest()
    {
        // The themes are filled here, before a test can ask for one through useTheme.
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        window.resize(480, 480);
        start = new QLineEdit(&window);
        start->setGeometry(0, 0, 100, 30);
    }

    const VeradAppTheme& useTheme(bool dark)
    {
        new VeradThemeScope(&window, themes.forBrightness(dark));
        // Read back through the window's scope, so the tests compare painted pixels with the theme
        // found from the window and not with the argument passed in.
        return VeradThemeScope::of(&window);
    }

    void show()
    {
        QCursor::setPos(-100, -100); // no hover wash
        showExposed(window);
        window.activateWindow();
        // Comes after showing and activating, because Qt gives keyboard focus only within the
        // active window; tabTo sends its first key to whichever widget QApplication names as
        // focused.
        start->setFocus();
    }

    // Moves the focus with the Tab key, as a person would.
    void tabTo(QWidget* control)
    {
        // Stops as soon as the control has the focus. The limit of six ends the loop for a control
        // that Tab does not reach, and the assertion then reports it.
        for (int i = 0; i < 6 && QApplication::focusWidget() != control; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    // Qt owns the interface and drops it with the widget, so callers neither delete it nor use it
    // after deleting the control.
    static QAccessibleInterface* node(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

    // Declared before the window, so it is destroyed after the window and the controls in it.
    VeradAppThemes themes;
    QWidget window;
    QLineEdit* start;
};

TEST_F(VeradFormControlsTest, CheckBoxTogglesFromTheKeyboardSpeaksAsACheckBoxAndFillsWithTheScopesAccent)
{
    for (const bool dark : {false, true}) {
        const VeradAppTheme& theme = useTheme(dark);
        auto* box = new VeradCheckBox(QStringLiteral("Noor Haddad"), &window);
        box->setGeometry(120, 40, box->sizeHint().width(), box->sizeHint().height());
        show();
        box->setFocus(Qt::TabFocusReason);
        QSignalSpy toggled(box, &QAbstractButton::toggled);
        QAccessibleInterface* spoken = node(box);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), QAccessible::CheckBox);
        EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Noor Haddad"));
        EXPECT_TRUE(spoken->state().checkable);
        EXPECT_FALSE(spoken->state().checked);
        const QPointF centre = box->box().center();
        // The unchecked box has no tick, so its very centre shows the plain fill. Once checked,
        // the tick may cross that point, and the next sample is taken near the top edge.
        EXPECT_TRUE(near(probe(snapshot(*box), centre), theme.tokens.surface)) << dark;

        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(spoken->state().checked);
        // Off the tick's strokes, the box is the accent fill.
        EXPECT_TRUE(near(probe(snapshot(*box), box->box().topLeft() + QPointF(10, 3)), theme.tokens.accentFill)) << dark;
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(box->isChecked());
        // One change from Space and one from Return.
        EXPECT_EQ(toggled.count(), 2);
        // Each pass builds its own box under its own theme; spoken and the spy belong to this box
        // and are not used beyond here.
        delete box;
    }
}

TEST_F(VeradFormControlsTest, ItemViewChecksTakeTheCheckBoxLookThroughTheStyle)
{
    const VeradAppTheme& theme = useTheme(true);
    VeradStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), int(kVeradCheckBoxSize));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Starts clear, so the colour read at the end can only come from the primitive.
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.initFrom(&window);
    // Set after initFrom, which fills in the window's own rectangle and state and would overwrite
    // both this and the flags added below.
    option.rect = QRect(10, 10, 20, 20);
    option.state |= QStyle::State_On | QStyle::State_Enabled;
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, &window);
    }
    // The rectangle covers 10 to 29 both ways, so this point is 10 across and 2 down: inside the
    // box, above the tick.
    EXPECT_TRUE(near(image.pixelColor(20, 12), theme.tokens.accentFill));
}

TEST_F(VeradFormControlsTest, DropDownStepsWithTheArrowsAndSpeaksItsChoice)
{
    useTheme(false);
    auto* gender = new VeradDropDown(QStringLiteral("Gender"), &window);
    // The first entry has an empty id, so "Not set" is a choice like the others and takes index 0.
    gender->setEntries({{QString(), QStringLiteral("Not set")}, {QStringLiteral("male"), QStringLiteral("Male")},
                        {QStringLiteral("female"), QStringLiteral("Female")}});
    gender->setCurrentIndex(0);
    gender->setGeometry(120, 40, 240, VeradDropDown::kMinHeight);
    show();
    tabTo(gender);
    QSignalSpy activated(gender, &VeradDropDown::activated);
    QAccessibleInterface* spoken = node(gender);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::ComboBox);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Gender"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("Not set"));

    // The index goes from 0 to 1 to 2, stays at 2 on the third Down, and Up brings it back to 1.
    QTest::keyClick(gender, Qt::Key_Down);
    QTest::keyClick(gender, Qt::Key_Down);
    EXPECT_EQ(gender->currentId(), QStringLiteral("female"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("Female"));
    QTest::keyClick(gender, Qt::Key_Down); // the last stays
    EXPECT_EQ(gender->currentIndex(), 2);
    QTest::keyClick(gender, Qt::Key_Up);
    EXPECT_EQ(gender->currentId(), QStringLiteral("male"));
    // Three activations for four keys: the Down on the last entry changed nothing and reported
    // nothing. The last one carries index 1, Male.
    ASSERT_EQ(activated.count(), 3);
    EXPECT_EQ(activated.last().at(0).toInt(), 1);
    // Set by the owner, the choice changes without a person's activation.
    gender->setCurrentIndex(gender->indexOf(QStringLiteral("female")));
    EXPECT_EQ(activated.count(), 3);
}

TEST_F(VeradFormControlsTest, DatePickerMovesByDayWeekAndMonthWithinItsRange)
{
    const VeradAppTheme& theme = useTheme(true);
    // Set before the picker is built, since the rows checked below depend on the first day of the
    // week.
    window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); // weeks start on Monday
    auto* picker = new VeradDatePicker(QDate(2026, 5, 4), QDate(2026, 1, 1), QDate(2026, 6, 15),
                                       {QStringLiteral("Previous month"), QStringLiteral("Next month")}, &window);
    picker->setAccessibleName(QStringLiteral("Due date"));
    picker->setGeometry(100, 40, picker->sizeHint().width(), picker->sizeHint().height());
    show();
    tabTo(picker);
    QSignalSpy changed(picker, &VeradDatePicker::selectedDateChanged);
    QSignalSpy activated(picker, &VeradDatePicker::activated);

    // 4 May 2026 is a Monday: the first column of the second week.
    const QRectF cell = picker->dayRect(QDate(2026, 5, 4));
    EXPECT_EQ(picker->dateAt(cell.center()), QDate(2026, 5, 4));
    // Sampled 12 below the centre, to meet the selected day's fill rather than its number.
    EXPECT_TRUE(near(probe(snapshot(*picker), cell.center() + QPointF(0, 12)), theme.tokens.accentFill));
    // 1 May 2026 is a Friday, so with weeks from Monday the first row holds only the 1st to the
    // 3rd of May, and the 4th opens the row below.
    EXPECT_EQ(picker->dayRect(QDate(2026, 5, 1)).top(), picker->dayRect(QDate(2026, 5, 3)).top());
    EXPECT_LT(picker->dayRect(QDate(2026, 5, 3)).top(), cell.top());

    // The keys trace one path: Right adds a day (5 May), Down a week (12 May), Page Down a month
    // (12 June), and End stops on 15 June because the range ends before the month does.
    QTest::keyClick(picker, Qt::Key_Right);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 5, 5));
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 5, 12));
    QTest::keyClick(picker, Qt::Key_PageDown);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 6, 12));
    EXPECT_FALSE(picker->nextButton()->isEnabled()); // June is the last month
    QTest::keyClick(picker, Qt::Key_End);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 6, 15)); // kept within the range
    // One signal for each of the four keys, the End that met the limit included.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_FALSE(picker->accessibleDescription().isEmpty());
    EXPECT_EQ(node(picker)->text(QAccessible::Name), QStringLiteral("Due date"));
    QTest::keyClick(picker, Qt::Key_Return);
    // The spy has listened since before the first key, so a count of 1 also shows that moving the
    // selection activates nothing.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(0).toDate(), QDate(2026, 6, 15));

    picker->previousButton()->click();
    // A shown month is named by its first day. The selection moves along with the page, from 15
    // June to 15 May, and the next button works again because June is still in range.
    EXPECT_EQ(picker->shownMonth(), QDate(2026, 5, 1));
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 5, 15));
    EXPECT_TRUE(picker->nextButton()->isEnabled());
    EXPECT_EQ(node(picker->previousButton())->text(QAccessible::Name), QStringLiteral("Previous month"));
}

TEST_F(VeradFormControlsTest, TimePickerStepsRoundTheClockAndTakesTypedDigits)
{
    const VeradAppTheme& theme = useTheme(false);
    // Starts in the last hour of the day, so a single Up has to wrap from 23 to 0, and the minutes
    // must stay at 58 while it does.
    auto* picker = new VeradTimePicker(QTime(23, 58), {QStringLiteral("Hour"), QStringLiteral("Minute")}, &window);
    picker->setGeometry(60, 40, 300, 100);
    show();
    tabTo(picker->hourField());
    QSignalSpy changed(picker, &VeradTimePicker::timeChanged);

    QTest::keyClick(picker->hourField(), Qt::Key_Up);
    EXPECT_EQ(picker->time(), QTime(0, 58));
    QTest::keyClick(picker->hourField(), Qt::Key_Down);
    EXPECT_EQ(picker->time(), QTime(23, 58));
    // A 3 cannot start an hour of two digits: it is the hour, and the minute comes next.
    QTest::keyClick(picker->hourField(), Qt::Key_3);
    EXPECT_EQ(picker->time(), QTime(3, 58));
    EXPECT_EQ(QApplication::focusWidget(), picker->minuteField());
    // Unlike the 3 in the hour field, a 0 can begin a two-digit minute, so the field keeps the
    // focus and the 7 completes 07.
    QTest::keyClick(picker->minuteField(), Qt::Key_0);
    QTest::keyClick(picker->minuteField(), Qt::Key_7);
    EXPECT_EQ(picker->time(), QTime(3, 7));
    QTest::keyClick(picker->minuteField(), Qt::Key_PageDown);
    // Page Down takes ten minutes off within the minute field alone: 7 - 10 wraps round 60 to 57,
    // and the hour stays 3.
    EXPECT_EQ(picker->time(), QTime(3, 57));
    // Up, Down, the 3, the 0, the 7 and Page Down: each digit changes the time as it is typed, so
    // the 0 alone already reports 3:00.
    EXPECT_EQ(changed.count(), 6);

    QAccessibleInterface* minute = node(picker->minuteField());
    EXPECT_EQ(minute->role(), QAccessible::SpinBox);
    EXPECT_EQ(minute->text(QAccessible::Name), QStringLiteral("Minute"));
    EXPECT_EQ(minute->text(QAccessible::Value), QStringLiteral("57"));
    // The field at rest has the field fill; the focused one the soft accent.
    QTest::keyClick(picker->minuteField(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), picker->hourField());
    // The same point is read in both fields, to the side of the digits, so only the focus can
    // account for the different fill.
    const QPointF corner(10, 30);
    EXPECT_TRUE(near(probe(snapshot(*picker->minuteField()), corner), theme.looks.fieldFill));
    EXPECT_TRUE(near(probe(snapshot(*picker->hourField()), corner), theme.tokens.accentSoftOpaque()));
}

TEST_F(VeradFormControlsTest, TextAreaFillsFromTheScopeAndGrowsWithItsLines)
{
    for (const bool dark : {false, true}) {
        const VeradAppTheme& theme = useTheme(dark);
        auto* notes = new VeradTextArea(QStringLiteral("Notes"), 3, 6, &window);
        notes->setGeometry(120, 40, 300, notes->sizeHint().height());
        auto* after = new QLineEdit(&window);
        after->setGeometry(120, 300, 100, 30);
        show();
        notes->editor()->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(node(notes->editor())->text(QAccessible::Name), QStringLiteral("Notes"));
        // Tab must leave the editor for the next control; otherwise it would type a tab character
        // and hold a keyboard user inside.
        EXPECT_TRUE(notes->editor()->tabChangesFocus());
        QTest::keyClicks(notes->editor(), QStringLiteral("Bring the tickets"));
        EXPECT_EQ(notes->text(), QStringLiteral("Bring the tickets"));
        // Low in the left corner, under the single typed line, so the sample meets the fill and
        // not a letter.
        EXPECT_TRUE(near(probe(snapshot(*notes), QPointF(6, notes->height() - 6)), theme.looks.fieldFill)) << dark;
        const int three = notes->sizeHint().height();
        // Five lines lie between the 3 and the 6 given to the constructor, so the height hint has
        // room to grow past the one measured for three.
        notes->setText(QStringLiteral("1\n2\n3\n4\n5"));
        EXPECT_GT(notes->sizeHint().height(), three);
        delete notes;
        delete after;
    }
}

TEST_F(VeradFormControlsTest, TextAreaDrawsTheErrorLineOverTheFocusLine)
{
    for (const bool dark : {false, true}) {
        const VeradAppTheme& theme = useTheme(dark);
        auto* box = new VeradTextArea(QStringLiteral("Question"), 1, 3, &window);
        box->setGeometry(120, 40, 300, box->sizeHint().height());
        show();
        // The left edge at half height, where the outline is drawn. The same point is read in
        // every state: plain line, focus line, error line with and without focus, and plain again
        // once the error is cleared.
        const QPointF edge(0, box->height() / 2.0);
        EXPECT_TRUE(near(probe(snapshot(*box), edge), theme.tokens.line)) << dark;
        box->editor()->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(near(probe(snapshot(*box), edge), theme.looks.fieldFocusLine)) << dark;
        box->setError(true);
        EXPECT_TRUE(box->hasError());
        EXPECT_TRUE(near(probe(snapshot(*box), edge), theme.looks.fieldErrorLine)) << dark << " focused";
        start->setFocus();
        EXPECT_TRUE(near(probe(snapshot(*box), edge), theme.looks.fieldErrorLine)) << dark << " at rest";
        box->setError(false);
        EXPECT_TRUE(near(probe(snapshot(*box), edge), theme.tokens.line)) << dark;
        delete box;
    }
}

TEST_F(VeradFormControlsTest, TextAreaKeepsTheTextStyleItIsGivenThroughThemeChanges)
{
    useTheme(false);
    auto* box = new VeradTextArea(QStringLiteral("Question"), 1, 3, &window);
    // Read before setTextStyle replaces it, to have the body size for comparison with the second
    // box.
    const int bodySize = box->editor()->font().pixelSize();
    box->setTextStyle(15, 700);
    show();
    // Dark comes first because the light theme is already in place, so both passes are real
    // changes of theme.
    for (const bool dark : {true, false}) {
        useTheme(dark);
        // Runs whatever the theme change has posted, so a late restyling would show up in the font
        // read next.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->editor()->font().pixelSize(), 15) << dark;
        EXPECT_EQ(box->editor()->font().weight(), QFont::Bold) << dark;
    }
    // Only the box that is given a style leaves the body style.
    auto* plain = new VeradTextArea(QStringLiteral("Notes"), 1, 3, &window);
    EXPECT_EQ(plain->editor()->font().pixelSize(), bodySize);
    delete plain;
    delete box;
}

TEST_F(VeradFormControlsTest, ScrollAreasTakeTheSlimBarsWithoutArrowButtons)
{
    QScrollArea area;
    VeradStyle::applyToScrollBars(&area);
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        ASSERT_NE(qobject_cast<VeradStyle*>(bar->style()), nullptr);
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        // The area is never shown, so the bar's geometry is given by hand, after initFrom has
        // filled in the widget's own. The range and page step below make it a bar with something
        // to scroll.
        option.rect = QRect(0, 0, 10, 200);
        option.minimum = 0;
        option.maximum = 100;
        option.pageStep = 20;
        // An empty rectangle for the add-line part means that the bar sets no room aside for that
        // arrow.
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        EXPECT_EQ(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, bar), kVeradScrollBarExtent);
    }
}

// The order of the steps matters: all the cases without a ring come before the first Tab, since
// that key lets the ring show on this control and on later ones.
TEST_F(VeradFormControlsTest, FocusRingsWaitForTheKeyboard)
{
    useTheme(false);
    auto* close = new VeradCircleButton(VeradGlyph::close, QStringLiteral("Close"), VeradCircleButton::Kind::quiet, &window);
    close->setGeometry(120, 40, 56, 56);
    show();
    // A page that opens gives its first control the focus: no ring yet.
    close->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(close->hasFocus());
    EXPECT_FALSE(veradShowsFocusRing(close));
    // A click does not show it either.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(veradShowsFocusRing(close));
    // Nor a focus handed on because the focused control went (a page closing): Qt names it a Tab move.
    auto* next = new VeradCircleButton(VeradGlyph::help, QStringLiteral("Help"), VeradCircleButton::Kind::quiet, &window);
    next->setGeometry(200, 40, 56, 56);
    next->show();
    // Gives the focus by mouse first, so that hiding the button is what passes it on to the next
    // control.
    close->setFocus(Qt::MouseFocusReason);
    close->hide();
    ASSERT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(veradShowsFocusRing(next));
    // Shown again, since Tab skips hidden widgets and the step below expects this button straight
    // after the line edit.
    close->show();

    // After Tab it shows, on this control and the next ones.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), close);
    EXPECT_TRUE(veradShowsFocusRing(close));
}

} // namespace
} // namespace kavo::test
