// The segmented selector: radio-group accessibility, asking rather than choosing, the keyboard (one Tab
// stop, arrows that wrap and follow the reading direction, Home and End), the hit area and the colours of
// the chosen segment and the track in light and dark.
#include "verad/verad_app_theme.h"
#include "verad/verad_segmented.h"
#include "verad/verad_tap_target.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <tuple>
#include <vector>

namespace kavo::test {
namespace {

class VeradSegmentedTest : public VeradWidgetTest {
protected:
    // The selector is not built here, because each test first decides whether its requests are
    // accepted and which theme scope stands above it. The line edit is made first, so it comes
    // before the selector in the Tab order.
    VeradSegmentedTest()
    {
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        window.resize(420, 120);
        start = new QLineEdit(&window);
        start->setGeometry(0, 0, 100, 30);
    }

    // Three segments, "b" chosen; the owner accepts every request unless told not to.
    void build(bool owned = true)
    {
        // The third segment has no glyph, so segments with and without one are covered together.
        // The prefix is joined with the id to form the object name, as in "mode-a".
        chooser = new VeradSegmented({{QStringLiteral("a"), QStringLiteral("Alpha"), VeradGlyph::select},
                                      {QStringLiteral("b"), QStringLiteral("Beta"), VeradGlyph::check},
                                      {QStringLiteral("c"), QStringLiteral("Gamma"), std::nullopt}},
                                     QStringLiteral("b"), QStringLiteral("Mode"), QStringLiteral("mode-"), &window);
        chooser->setGeometry(0, 40, 420, chooser->sizeHint().height());
        // Plays the owner: a request comes straight back as the new choice. Without this
        // connection selected() stays at "b" whatever is pressed.
        if (owned) QObject::connect(chooser, &VeradSegmented::selectedChanged, chooser, &VeradSegmented::setSelected);
        QCursor::setPos(-100, -100); // no hover wash
        showExposed(window);
        window.activateWindow();
    }
    VeradSegment* seg(const char* id) const { return chooser->segment(QString::fromLatin1(id)); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Sends the key to the widget that has the focus at that moment, so a row of calls follows the
    // focus from segment to segment. Something must have the focus beforehand.
    void key(int k)
    {
        QTest::keyClick(focused(), Qt::Key(k));
        QCoreApplication::processEvents();
    }

    // Declared before the window and therefore destroyed after it, so the themes outlive the
    // widgets.
    VeradAppThemes themes;
    QWidget window;
    QLineEdit* start;
    VeradSegmented* chooser = nullptr;
};

TEST_F(VeradSegmentedTest, SegmentsSpeakAsRadioButtonsOfANamedGroupAndOnlyAsk)
{
    build(false);
    EXPECT_EQ(chooser->count(), 3);
    ASSERT_NE(seg("a"), nullptr);
    EXPECT_EQ(seg("a")->objectName(), QStringLiteral("mode-a"));
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(chooser);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Mode"));
    // The first entry spells out the tuple type; the braces after it are converted to that type.
    for (const auto& [id, label, checked] : {std::tuple{"a", "Alpha", false}, {"b", "Beta", true}, {"c", "Gamma", false}}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(seg(id));
        EXPECT_EQ(node->role(), QAccessible::RadioButton) << id;
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromLatin1(label)) << id;
        EXPECT_TRUE(node->state().checkable) << id;
        EXPECT_EQ(bool(node->state().checked), checked) << id;
    }

    QSignalSpy asked(chooser, &VeradSegmented::selectedChanged);
    QTest::mouseClick(seg("c"), Qt::LeftButton);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("c"));
    EXPECT_EQ(chooser->selected(), QStringLiteral("b")) << "the owner chooses";
    QTest::mouseClick(seg("b"), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1) << "the chosen segment asks for nothing";
    // A press through the accessibility interface takes the same course as a click: it sends one
    // request and leaves the choice to the owner.
    QAccessible::queryAccessibleInterface(seg("a"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(1).at(0).toString(), QStringLiteral("a"));

    // Set from outside, without a click, the choice must show in the accessible state of both the
    // new segment and the old one.
    chooser->setSelected(QStringLiteral("c"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(seg("c"))->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(seg("b"))->state().checked);
}

TEST_F(VeradSegmentedTest, TabStopsAtTheChosenSegmentAndArrowsMoveAndAskInReadingOrder)
{
    build();
    start->setFocus();
    // "a" comes first in the group, yet Tab lands on "b", because the stop belongs to the chosen
    // segment.
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), seg("b")) << "one Tab stop, on the chosen segment";
    // The choice runs b, c, a, c, a, c, b through the keys that follow: Right twice, Left, Home,
    // End, Up. Up steps back just as Left does.
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), seg("c"));
    EXPECT_EQ(chooser->selected(), QStringLiteral("c"));
    key(Qt::Key_Right);
    EXPECT_EQ(chooser->selected(), QStringLiteral("a")) << "wraps past the end";
    key(Qt::Key_Left);
    EXPECT_EQ(chooser->selected(), QStringLiteral("c")) << "wraps past the start";
    key(Qt::Key_Home);
    EXPECT_EQ(focused(), seg("a"));
    key(Qt::Key_End);
    EXPECT_EQ(chooser->selected(), QStringLiteral("c"));
    key(Qt::Key_Up);
    EXPECT_EQ(chooser->selected(), QStringLiteral("b"));
    key(Qt::Key_Tab);
    // From "b" the next segment would be "c", so landing there would mean that the segments are
    // separate Tab stops.
    EXPECT_NE(focused(), seg("c")) << "Tab leaves the group";

    window.setLayoutDirection(Qt::RightToLeft);
    // Tab took the focus out of the group, so it is put back on "b", still the chosen one, before
    // the direction is tried.
    seg("b")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Left);
    EXPECT_EQ(chooser->selected(), QStringLiteral("c")) << "left goes toward the end in right-to-left text";
}

TEST_F(VeradSegmentedTest, SpaceAsksForTheFocusedSegmentThatTheOwnerRefused)
{
    build(false);
    QSignalSpy asked(chooser, &VeradSegmented::selectedChanged);
    seg("b")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(focused(), seg("c")) << "the focus moves though the owner keeps its choice";
    // "c" has the focus but is not chosen, so Space sends a request again. On the chosen segment a
    // press would ask for nothing.
    key(Qt::Key_Space);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(1).at(0).toString(), QStringLiteral("c"));
}

TEST_F(VeradSegmentedTest, EverySegmentIsATapTargetToItsVeryEdge)
{
    build();
    EXPECT_GE(chooser->height(), VeradTapTarget::kMinSide);
    // Full height means that no row of the group lies outside a segment, which the click on row 0
    // below depends on.
    for (VeradSegment* s : {seg("a"), seg("b"), seg("c")}) {
        EXPECT_EQ(s->height(), chooser->height());
        EXPECT_GE(s->width(), VeradTapTarget::kMinSide);
    }
    // "a" has a glyph and "c" has none, so their natural widths need not match, but their shares
    // must.
    EXPECT_EQ(seg("a")->width(), seg("c")->width()) << "equal shares";
    // A click on the first row of pixels, outside the raised fill, still chooses.
    QTest::mouseClick(seg("a"), Qt::LeftButton, {}, QPoint(seg("a")->width() / 2, 0));
    EXPECT_EQ(chooser->selected(), QStringLiteral("a"));
    // Squeezed, the group keeps the hit areas and elides the labels.
    EXPECT_GE(chooser->minimumSizeHint().width(), 3 * VeradTapTarget::kMinSide);
}

TEST_F(VeradSegmentedTest, ALabelTooLongForAnEqualShareKeepsItsWholeWidth)
{
    VeradSegmented pair({{QStringLiteral("a"), QStringLiteral("One"), std::nullopt},
                         {QStringLiteral("b"), QStringLiteral("Select this one, then confirm it"), std::nullopt}},
                        QStringLiteral("a"), QStringLiteral("Mode"), QStringLiteral("pair-"));
    const int shortOne = pair.segment(QStringLiteral("a"))->sizeHint().width();
    const int longOne = pair.segment(QStringLiteral("b"))->sizeHint().width();
    ASSERT_GT(longOne, shortOne);
    // Half of this is twice the longer label's width, so equal shares cut nothing.
    const int roomy = 4 * longOne;
    EXPECT_EQ(pair.widthsFor(roomy), (std::vector<int>{roomy / 2, roomy / 2}));
    // Equal shares would be too narrow for the long label, so each segment gets its own width and
    // half of the spare 10. With widths of 40 and 200, say, 250 is split into 45 and 205 instead
    // of 125 each.
    const int tight = shortOne + longOne + 10;
    EXPECT_EQ(pair.widthsFor(tight), (std::vector<int>{shortOne + 5, longOne + 5}));
    // Less than the two need together: the widths must still add up exactly to the room given,
    // with the shorter label keeping the smaller part.
    const std::vector<int> squeezed = pair.widthsFor(longOne);
    EXPECT_EQ(squeezed[0] + squeezed[1], longOne);
    EXPECT_LT(squeezed[0], squeezed[1]);
    pair.setLayoutDirection(Qt::RightToLeft);
    pair.resize(tight, pair.sizeHint().height());
    showExposed(pair);
    EXPECT_EQ(pair.segment(QStringLiteral("a"))->geometry().right(), tight - 1) << "the first segment at the right";
}

TEST_F(VeradSegmentedTest, TheChosenSegmentIsRaisedOnTheTrackInLightAndDark)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The scope must stand before build(), so that the selector is made under this round's
        // theme.
        auto* scope = new VeradThemeScope(&window, themes.forBrightness(dark));
        build();
        chooser->setSelected(QStringLiteral("a"));
        // The choice has just moved from "b" to "a"; the clock runs on so that the picture shows
        // the state at rest.
        advance(400);
        const VeradTokens& t = VeradThemeScope::tokensOf(chooser);
        const QImage image = snapshot(*chooser, 2);
        // Just inside each segment's raised area, left of any label.
        const auto at = [&](const char* id) {
            // Segment geometry is relative to the selector, and so is the picture, so the box
            // needs no mapping.
            const QRect box = seg(id)->geometry();
            return probe(image, QPointF(box.left() + VeradSegmented::kTrackInset + 8, box.center().y()));
        };
        EXPECT_EQ(at("a").rgb(), QColor::fromRgba(VeradSegment::colors(t, true).first).rgb());
        // The track takes a different token in each brightness: canvas in dark, fillSubtle in
        // light.
        EXPECT_EQ(at("b").rgb(), QColor::fromRgba(dark ? t.canvas : t.fillSubtle).rgb()) << "the unchosen show the track";
        EXPECT_EQ(VeradSegment::colors(t, true).second, t.ink);
        EXPECT_EQ(VeradSegment::colors(t, false).second, t.inkSecondary);
        // The selector goes before the scope it reads its tokens from, and both go before the next
        // round builds its own on the same window.
        delete chooser;
        delete scope;
    }
}

} // namespace
} // namespace kavo::test
