// The small shared parts: the colour getters that read the app theme's scheme, the minimum tap target and
// the round feature badge.
#include "verad/kavo_colors.h"
#include "verad/kavo_panels.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_tap_target.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QAbstractButton>
#include <QTest>

namespace kavo::test {
namespace {

// Places small parts under a known theme or in a bare window and compares what they report with
// the theme's own fields or with worked-out geometry. The themes are prepared once in the
// constructor, and the colour test then attaches them to host widgets of its own. The tap target
// and button tests send clicks near the edges, to show that the hit area and not the drawn shape
// decides.
class VeradContextPartsTest : public VeradWidgetTest {
protected:
    VeradContextPartsTest() { themes.update(AppVisualTheme::verad, QString(), 1.0); }
    VeradAppThemes themes;
};

TEST_F(VeradContextPartsTest, KavoColorsReadTheSchemeOfTheNearestTheme)
{
    for (const bool dark : {false, true}) {
        QWidget host;
        auto* child = new QWidget(&host);
        // The scope sits on the host while the getters are asked about the child, so the lookup
        // has to climb to the parent.
        new VeradThemeScope(&host, themes.forBrightness(dark));
        const VeradAppTheme& theme = *themes.forBrightness(dark);
        const VeradTokens& t = theme.tokens;
        EXPECT_EQ(KavoColors::isDark(child), dark);
        // The accent is the one colour here whose source changes with the brightness; the others
        // read the same field in light and dark.
        EXPECT_EQ(KavoColors::accent(child), dark ? theme.scheme.onPrimaryContainer : t.accentFill);
        EXPECT_EQ(KavoColors::accentSoft(child), theme.scheme.primaryContainer);
        EXPECT_EQ(KavoColors::canvas(child), t.canvas);
        EXPECT_EQ(KavoColors::errorColor(child), t.danger);
        EXPECT_EQ(KavoColors::ink(child), t.ink);
        EXPECT_EQ(KavoColors::line(child), t.line);
        EXPECT_EQ(KavoColors::muted(child), t.inkSecondary);
        EXPECT_EQ(KavoColors::surface(child), t.surface);
    }
    // The dark accent is fitted against the primary container, so it differs from the tokens' accent fill.
    QWidget host;
    new VeradThemeScope(&host, themes.forBrightness(true));
    EXPECT_NE(KavoColors::accent(&host), themes.forBrightness(true)->tokens.accentFill);
}

TEST_F(VeradContextPartsTest, TapTargetIsAtLeast48AndAClickBesideItsChildRunsTheAction)
{
    QWidget window;
    auto* dot = new QWidget;
    dot->setFixedSize(20, 20);
    int taps = 0;
    auto* target = new VeradTapTarget(dot, [&taps] { ++taps; }, &window);
    EXPECT_EQ(target->sizeHint(), QSize(48, 48));
    // No layout manages the target inside the window, so it has to be given its hinted size by
    // hand.
    target->resize(target->sizeHint());
    showExposed(window);
    // The spare room is split evenly: (48 - 20) / 2 = 14 on each side.
    EXPECT_EQ(dot->geometry(), QRect(14, 14, 20, 20)); // centred
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 46)); // outside the child, inside the target
    // A click on the child must count as well, and only once: one from beside it and one from on
    // it make 2.
    QTest::mouseClick(dot, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 2);
    auto* wide = new QWidget;
    wide->setFixedSize(80, 30);
    VeradTapTarget large(wide, {});
    // Width and height are raised to 48 separately: 80 is kept, 30 becomes 48.
    EXPECT_EQ(large.sizeHint(), QSize(80, 48));
}

TEST_F(VeradContextPartsTest, RoundButtonsTakeTheTapTargetsHitAreaAndAClickAtItsCornerPresses)
{
    QWidget window;
    VeradRoundLook small;
    small.diameter = 36;
    auto* button = new VeradRoundButton(VeradGlyph::close, QStringLiteral("Close"), small, &window);
    // Ties the button to the same sizing rule as the tap target, so the two cannot drift apart;
    // the next line pins the actual number.
    EXPECT_EQ(button->size(), VeradTapTarget::areaFor(QSize(36, 36)));
    EXPECT_EQ(button->size(), QSize(48, 48));
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    showExposed(window);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2)); // outside the circle, inside the hit area
    EXPECT_EQ(clicks, 1);
    VeradRoundLook large;
    large.diameter = 56.5;
    button->setLook(large);
    // A new look resizes an existing button. The diameter of 56.5 is above the minimum of 48 and
    // is rounded up to whole pixels, 57.
    EXPECT_EQ(button->size(), QSize(57, 57));
}

TEST_F(VeradContextPartsTest, CircleIconIsTheFeatureBadgeAt42)
{
    CircleIcon badge(QStringLiteral("palette_outlined"));
    EXPECT_EQ(badge.size(), QSize(42, 42));
    EXPECT_EQ(badge.iconName(), QStringLiteral("palette_outlined"));
}

} // namespace
} // namespace kavo::test
