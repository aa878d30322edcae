// The shared buttons and small controls: round and circle buttons, the selection tick, the themed push
// buttons (elided labels, the destructive colours), the text field, the page header and the feedback recorder.
#include "verad/kavo_feedback.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QCursor>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

namespace kavo::test {
namespace {

// Builds real widgets in one small window, drives them with synthetic mouse and key events, and
// compares their sizes, colours, accessibility data and painted pixels with the theme tokens. A
// test that depends on the colours of that window attaches a theme to it first and then reads the
// tokens back through the same window, so both sides come from one source. The last test needs no
// widget: it hands device sets to the feedback functions and compares the recorded order.
class VeradButtonsTest : public VeradWidgetTest {
protected:
    VeradButtonsTest() { window.resize(400, 300); }

    // Refreshes both themes at the given font scale, then attaches the light or dark one to the
    // window. No pointer to the scope is kept, because the tests reach it again through
    // tokensOf(&window).
    void useTheme(bool dark, double fontScale = 1.0)
    {
        themes.update(AppVisualTheme::verad, QString(), fontScale);
        new VeradThemeScope(&window, themes.forBrightness(dark));
    }

    // The themed style for the push buttons; outlives every widget of the run.
    static QStyle* style()
    {
        // QWidget::setStyle does not take ownership, so one instance can serve every button here.
        // It is created on first use and not deleted, so no button is left pointing at a dead
        // style.
        static QStyle* shared = new VeradStyle;
        return shared;
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and the scope attached to it go before the themes they were built from.
    VeradAppThemes themes;
    QWidget window;
};

// A page is often built parentless and only then placed under the dark window: only the page hears of
// that move, yet the buttons inside it must take the dark look by the time they show.
TEST_F(VeradButtonsTest, ButtonsBuiltInAParentlessPageTakeTheThemeOfWhereTheyAreShown)
{
    useTheme(true);
    auto* page = new QWidget;
    // The buttons sit one level deeper than the page, so neither they nor their direct parent is
    // the widget that gets moved.
    auto* holder = new QWidget(page);
    VeradRoundButton* back = veradBackButton(holder);
    auto* more = new VeradCircleButton(VeradGlyph::more, QStringLiteral("More"), VeradCircleButton::Kind::quiet, holder);
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    // With no theme above it yet, the button starts from the light tokens.
    EXPECT_EQ(back->look().glyphColor, light.ink);
    page->setParent(&window);
    showExposed(window);
    const VeradTokens& dark = VeradThemeScope::tokensOf(&window);
    // Guards the checks below: if both themes had the same ink, a button that never refreshed its
    // look would pass too.
    ASSERT_NE(dark.ink, light.ink);
    EXPECT_EQ(back->look().glyphColor, dark.ink);
    EXPECT_EQ(more->look().glyphColor, dark.inkSecondary);
}

TEST_F(VeradButtonsTest, ARoundButtonWithoutAnActionIsDrawnDisabledAndDoesNotScale)
{
    auto* button = new VeradRoundButton(VeradGlyph::back, QStringLiteral("Back"), {0, 0xFF000000, 44, 24, {}, 0x11000000},
                                        &window);
    button->setEnabled(false);
    showExposed(window);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Back"));
    EXPECT_TRUE(node->state().disabled);
    // Besides reporting the disabled state, the button must not offer assistive technology a press
    // that would do nothing.
    EXPECT_TRUE(node->actionInterface()->actionNames().isEmpty());
    QTest::mousePress(button, Qt::LeftButton, {}, {24, 24});
    // The scale is read while the button is still held down. After the release it would return to
    // 1 in any case, and the check would prove nothing.
    advance(200);
    EXPECT_EQ(button->pressScale().scale(), 1.0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {24, 24});

    // A circle button without an action still gives under the finger.
    auto* circle = new VeradCircleButton(VeradGlyph::plus, QStringLiteral("New"), VeradCircleButton::Kind::filled, &window);
    circle->setEnabled(false);
    // The window is already visible, and a child added to a visible parent stays hidden until it
    // is shown itself.
    circle->show();
    QTest::mousePress(circle, Qt::LeftButton, {}, {24, 24});
    advance(200);
    EXPECT_LT(circle->pressScale().scale(), 1.0);
    QTest::mouseRelease(circle, Qt::LeftButton, {}, {24, 24});
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(circle)->state().disabled);
}

TEST_F(VeradButtonsTest, ATapJustOutsideTheCircleButInsideTheTargetCounts)
{
    auto* button = new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled, &window);
    showExposed(window);
    EXPECT_EQ(button->size(), QSize(48, 48));
    // The circle of 44 is centred in the target of 48, which leaves (48 - 44) / 2 = 2 pixels on
    // each side that still take clicks.
    EXPECT_EQ(button->circle(), QRectF(2, 2, 44, 44));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, {0, 24}); // 2 px left of the circle
    EXPECT_EQ(clicked.count(), 1);
    // Keys: Space and Enter press it.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    // One click from the mouse and one from each of the two keys: 1 + 2 = 3.
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(VeradButtonsTest, CircleButtonLooksAndTheirBadge)
{
    useTheme(false);
    const VeradTokens& t = VeradThemeScope::tokensOf(&window);
    // lookFor works from the kind and the tokens alone, so the colours can be checked without
    // building a button.
    const VeradRoundLook filled = VeradCircleButton::lookFor(VeradCircleButton::Kind::filled, t);
    EXPECT_EQ(filled.fill, t.accentFill);
    EXPECT_EQ(filled.glyphColor, t.onAccent);
    EXPECT_EQ(filled.glyphSize, 22);
    const VeradRoundLook quiet = VeradCircleButton::lookFor(VeradCircleButton::Kind::quiet, t);
    // Only the alpha is compared, since the colour bits of a fully transparent fill paint nothing.
    EXPECT_EQ(qAlpha(quiet.fill), 0);
    EXPECT_EQ(quiet.glyphColor, t.inkSecondary);
    EXPECT_TRUE(quiet.shadows.empty());
    EXPECT_EQ(VeradCircleButton::lookFor(VeradCircleButton::Kind::plain, t).fill, t.surface);

    auto* button = new VeradCircleButton(VeradGlyph::bell, QStringLiteral("Alerts"), VeradCircleButton::Kind::plain, &window);
    EXPECT_TRUE(button->badgeRect().isEmpty());
    button->setBadgeCount(120);
    EXPECT_EQ(button->size(), QSize(48, 48)); // the badge does not grow the button
    const QRectF badge = button->badgeRect();
    // The badge sticks out of the circle by 1 pixel. With the circle spanning 2 to 46, its top is
    // at 1 and its right edge at 47, still inside the button of 48.
    EXPECT_EQ(badge.top(), button->circle().top() - 1);
    EXPECT_EQ(badge.right(), button->circle().right() + 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description), QStringLiteral("120"));
}

TEST_F(VeradButtonsTest, AnUnselectedTickTakesItsSizeInvisiblyAndUnderReducedMotionDoesNotScale)
{
    auto* tick = new VeradSelectionCheck(false, 22, true, &window);
    showExposed(window); // a hidden control jumps instead of animating
    EXPECT_EQ(tick->size(), QSize(22, 22));
    // Unselected, the tick rests at opacity 0 and scale 0.4 but keeps its full box, so its
    // neighbours do not shift when it appears.
    EXPECT_EQ(tick->opacity(), 0);
    EXPECT_EQ(tick->scale(), 0.4);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(tick)->state().invisible);
    tick->setSelected(true);
    advance(300);
    EXPECT_NEAR(tick->opacity(), 1, 1e-9);
    EXPECT_NEAR(tick->scale(), 1, 1e-9);

    // Added only after the selection has settled, so that the first half tests the normal
    // animation and just the deselection runs with reduced motion.
    new VeradAnimationPreferenceScope(&window, true);
    tick->setSelected(false);
    // Stops in the middle of the fade: the opacity is still above 0 while the scale is held at 1.
    // The next step, 160 in all, is enough for the fade to end.
    advance(60);
    EXPECT_EQ(tick->scale(), 1);
    EXPECT_GT(tick->opacity(), 0);
    advance(100);
    EXPECT_EQ(tick->opacity(), 0);
}

// The columns of the image with any painted pixel.
std::vector<int> paintedColumns(const QImage& image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                // One painted pixel is enough, so the inner loop stops and a column is listed
                // once. The outer loop runs left to right, so front and back of the result are the
                // outermost painted columns.
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(VeradButtonsTest, ALabelTooLongForItsButtonEndsInAnEllipsisInsteadOfRunningOver)
{
    // The doubled font makes sure that the label of 40 characters cannot fit into 160 pixels.
    useTheme(false, 2.0);
    auto* button = new QPushButton(QStringLiteral("Remove everyone from this group for good"), &window);
    button->setStyle(style());
    button->setFlat(true); // a text button paints nothing but its label
    button->setFixedWidth(160);
    QCursor::setPos(-100, -100); // no hover wash
    showExposed(window);
    const std::vector<int> columns = paintedColumns(snapshot(*button));
    // Has to stop the test when it fails, because front and back of an empty vector are undefined.
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.front(), 12);
    // The label keeps 12 pixels clear at either edge, so its ink may reach from column 12 to
    // column 148.
    EXPECT_LE(columns.back(), 160 - 12);
}

TEST_F(VeradButtonsTest, TheDestructiveFilledButtonIsDangerWithDarkLettersInDarkMode)
{
    useTheme(true);
    const VeradTokens& t = VeradThemeScope::tokensOf(&window);
    auto* button = new QPushButton(QStringLiteral("DELETE"), &window);
    button->setStyle(style());
    // Being the default button selects the filled form in this style; the property below then
    // swaps its colours for the destructive ones.
    button->setDefault(true);
    button->setProperty(VeradStyle::kDestructiveProperty, true);
    button->setFixedSize(160, 48);
    QCursor::setPos(-100, -100); // no hover wash
    showExposed(window);
    const QImage image = snapshot(*button);
    // Taken at x = 20, left of the area scanned for letters, so that it hits bare fill.
    const QColor fill = image.pixelColor(20, 24);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(fill.rgb() & 0xFFFFFF, t.danger & 0xFFFFFF);
    int darkLetters = 0;
    for (int x = 40; x < 120; ++x)
        for (int y = 14; y < 34; ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x4C0519)
                ++darkLetters;
    // Only pixels of exactly the letter colour are counted; smoothed edges blend with the fill and
    // do not match. A low threshold asks for solid strokes without depending on the shapes of one
    // font.
    EXPECT_GT(darkLetters, 10);
}

// A disabled filled button ("Waiting for 2 more…" once the player asked) still reads: its label stands out
// from its own fill as text must, in light and in dark, and the fill still shows on the sheet.
TEST_F(VeradButtonsTest, ADisabledFilledButtonKeepsItsLabelReadableInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Each round has its own page, so the scope of the light round cannot linger in the dark
        // one.
        QWidget page;
        page.resize(400, 300);
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        new VeradThemeScope(&page, themes.forBrightness(dark));
        const VeradTokens& t = VeradThemeScope::tokensOf(&page);
        // A row of wide letters puts plenty of ink into the area scanned below.
        auto* button = new QPushButton(QStringLiteral("WWWWWWWW"), &page);
        button->setStyle(style());
        button->setDefault(true);
        button->setEnabled(false);
        button->setFixedSize(200, 48);
        QCursor::setPos(-100, -100); // no hover wash
        showExposed(page);
        // As it shows on a sheet: painted over the surface.
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromRgba(t.surface));
        // Leaving out DrawWindowBackground keeps render from covering the surface colour. A
        // translucent fill then blends with it as on screen, and the contrast is measured on the
        // final colours.
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRgb fill = image.pixel(30, 24);
        // Smoothed text is mostly a mix of label and fill, so the strongest contrast found comes
        // closest to the real label colour. The search starts at 1, the contrast of a colour with
        // itself.
        double strongest = 1;
        for (int x = 40; x < 160; ++x)
            for (int y = 12; y < 36; ++y) strongest = std::max(strongest, veradContrast(image.pixel(x, y), fill));
        // 4.5 to 1 is the WCAG AA minimum for text of normal size.
        EXPECT_GE(strongest, 4.5);
        EXPECT_GT(veradContrast(fill, t.surface), 1.1);
    }
}

TEST_F(VeradButtonsTest, ThePageHeaderCentresItsColumnAndOffersBackOnlyWithAPageBelow)
{
    // A width of 1000 leaves (1000 - 720) / 2 = 140 beside a column of 720. With 100 as the second
    // argument it is (1000 - 100 - 720) / 2 = 90. At 751 half of the spare width is 15.5, and the
    // gutter is 16.
    EXPECT_EQ(VeradPageHeader::gutterFor(1000), 140);
    EXPECT_EQ(VeradPageHeader::gutterFor(751), 16);
    EXPECT_EQ(VeradPageHeader::gutterFor(1000, 100), 90);

    window.resize(1000, 600);
    auto* navigator = new VeradNavigator(&window);
    navigator->resize(window.size());
    // Filled by the page builders through a reference capture, so that the test can reach headers
    // which are built on behalf of the navigator.
    VeradPageHeader* headers[2] = {};
    const auto page = [&](int i) {
        auto* p = new QWidget;
        headers[i] = new VeradPageHeader(QStringLiteral("Chats"), {}, QStringLiteral("Back"), p);
        headers[i]->setGeometry(0, 0, 1000, VeradPageHeader::kHeight);
        return p;
    };
    navigator->define(QStringLiteral("first"), [&](const QVariant&) { return page(0); });
    navigator->define(QStringLiteral("second"), [&](const QVariant&) { return page(1); });
    navigator->pushNamed(QStringLiteral("first"));
    showExposed(window);
    EXPECT_FALSE(headers[0]->backButton()->isVisible());
    EXPECT_EQ(headers[0]->titleRect().left(), 140);

    navigator->pushNamed(QStringLiteral("second"));
    // Completes the transition and delivers pending events first, so the header is checked in its
    // resting state.
    navigator->finishTransition();
    QCoreApplication::processEvents();
    VeradPageHeader* top = headers[1];
    ASSERT_TRUE(top->backButton()->isVisible());
    // The back button starts 8 pixels left of the gutter, 140 - 8 = 132. The title follows after
    // the button's 48 and a gap of 4, at 184.
    EXPECT_EQ(top->backButton()->x(), 132);
    EXPECT_EQ(top->titleRect().left(), 132 + 48 + 4);
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(top->findChild<QWidget*>(QStringLiteral("verad-page-title")));
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Chats"));

    QTest::mouseClick(top->backButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    navigator->finishTransition();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST(KavoFeedback, EveryOperationReachesTheRecorderAndAFailingOneIsIgnored)
{
    std::vector<KavoHaptic> played;
    PlatformDevices devices;
    devices.haptics = std::make_shared<Haptics>([&](KavoHaptic h) { played.push_back(h); });
    KavoFeedback::light(devices);
    KavoFeedback::tap(devices);
    KavoFeedback::invite(devices);
    KavoFeedback::success(devices);
    KavoFeedback::warning(devices);
    KavoFeedback::error(devices);
    // lightCallback returns a callable instead of playing at once; calling it here gives the
    // second lightImpact at the end of the list.
    KavoFeedback::lightCallback(devices)();
    // Comparing the whole list catches a wrong mapping, a missing or doubled call and a changed
    // order alike.
    EXPECT_EQ(played, (std::vector<KavoHaptic>{KavoHaptic::lightImpact, KavoHaptic::selectionClick,
                                              KavoHaptic::mediumImpact, KavoHaptic::success, KavoHaptic::warning,
                                              KavoHaptic::error, KavoHaptic::lightImpact}));
    // The recorder itself throws here, and the call must swallow that, so a failing motor cannot
    // interrupt the action it accompanies.
    devices.haptics = std::make_shared<Haptics>([](KavoHaptic) { throw std::runtime_error("no motor"); });
    EXPECT_NO_THROW(KavoFeedback::error(devices));
    devices.haptics = std::make_shared<Haptics>();
    EXPECT_NO_THROW(KavoFeedback::tap(devices)); // without a recorder nothing happens
    EXPECT_NO_THROW(KavoFeedback::tap(PlatformDevices{})); // nor without haptics
}

} // namespace
} // namespace kavo::test
