// Shadows that reach past their widget: the sibling below a round button or the floating bar covers the
// shadows' whole reach, stays just below its widget, follows it and lets clicks through.
#include "verad/verad_app_theme.h"
#include "verad/kavo_panels.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigation.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_shadow_under.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QPainter>

namespace kavo::test {
namespace {

class Canvas final : public QWidget {
public:
    QRgb color = 0xFFF6F7FB;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(color)); }
};

class VeradShadowUnderTest : public VeradWidgetTest {
protected:
    VeradShadowUnderTest()
    {
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        window.resize(400, 400);
    }

    void useTheme(bool dark)
    {
        new VeradThemeScope(&window, themes.forBrightness(dark));
        canvas = new Canvas;
        canvas->setParent(&window);
        canvas->setGeometry(window.rect());
        canvas->color = VeradThemeScope::tokensOf(&window).canvas;
    }

    static VeradShadowUnder* shadowOf(QWidget* owner)
    {
        for (auto* shadow : owner->parentWidget()->findChildren<VeradShadowUnder*>(QString(), Qt::FindDirectChildrenOnly))
            if (shadow->owner() == owner)
                return shadow;
        return nullptr;
    }

    // Just below the owner among its siblings.
    static bool liesJustBelow(QWidget* shadow, QWidget* owner)
    {
        const QObjectList& siblings = owner->parentWidget()->children();
        return siblings.indexOf(shadow) + 1 == siblings.indexOf(owner);
    }

    VeradAppThemes themes;
    QWidget window;
    Canvas* canvas = nullptr;
};

TEST_F(VeradShadowUnderTest, ARoundButtonsShadowReachesPastItsBoxAndFollowsIt)
{
    useTheme(false);
    auto* button = new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled, canvas);
    button->move(100, 100);
    showExposed(window);
    VeradShadowUnder* shadow = shadowOf(button);
    ASSERT_NE(shadow, nullptr);
    const double bleed = veradShadowBleed(button->look().shadows);
    ASSERT_GT(bleed, 2); // more than the 2 px between circle and box
    const QRectF reach = button->circle().translated(button->pos()).adjusted(-bleed, -bleed, bleed, bleed);
    EXPECT_TRUE(QRectF(shadow->geometry()).contains(reach.adjusted(0.5, 0.5, -0.5, -0.5)));
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(liesJustBelow(shadow, button));
    EXPECT_EQ(canvas->childAt(100 - 6, 124), nullptr); // clicks beside the button reach the canvas

    // The glow shows below the button's box, where the button itself cannot paint.
    const QImage shot = snapshot(window, 2);
    const QColor below = probe(shot, QPointF(124, 100 + 48 + 4));
    EXPECT_NE(below.rgb(), QColor::fromRgba(canvas->color).rgb());

    button->move(200, 40);
    EXPECT_EQ(shadow->geometry().center(), button->geometry().center());
    button->raise();
    EXPECT_TRUE(liesJustBelow(shadow, button));
    button->hide();
    EXPECT_FALSE(shadow->isVisible());
    button->show();
    EXPECT_TRUE(shadow->isVisible());

    // A new parent takes the shadow along; the shadow goes with its button.
    auto* other = new QWidget(canvas);
    other->setGeometry(0, 200, 400, 200);
    other->show();
    button->setParent(other);
    button->show();
    EXPECT_EQ(shadow->parentWidget(), other);
    delete button;
    EXPECT_FALSE(shadow->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other->findChildren<VeradShadowUnder*>().isEmpty());
}

TEST_F(VeradShadowUnderTest, InDarkModeThereIsNoShadowToShow)
{
    useTheme(true);
    auto* button = new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled, canvas);
    showExposed(window);
    ASSERT_TRUE(button->look().shadows.empty());
    ASSERT_NE(shadowOf(button), nullptr);
    EXPECT_FALSE(shadowOf(button)->isVisible());
}

TEST_F(VeradShadowUnderTest, TheFloatingBarsShadowCoversItsWholeReachAndStaysBelowIt)
{
    useTheme(false);
    auto* pane = new QWidget(canvas);
    pane->setGeometry(0, 0, 400, 400);
    auto* bar = new VeradFloatingNavBar({{{}, {}, VeradGlyph::chat, QStringLiteral("Chats"), {}, 0, false}}, 0);
    bar->attachTo(pane);
    showExposed(window);
    VeradShadowUnder* shadow = shadowOf(bar);
    ASSERT_NE(shadow, nullptr);
    const double bleed = veradShadowBleed(VeradThemeScope::tokensOf(bar).floating());
    EXPECT_GE(bleed, 50); // blur 36 and 14 down
    EXPECT_EQ(QRectF(shadow->geometry()), QRectF(bar->geometry()).adjusted(-bleed, -bleed, bleed, bleed));
    EXPECT_TRUE(liesJustBelow(shadow, bar));

    // A page added later goes under both.
    auto* page = new QWidget(pane);
    page->setGeometry(pane->rect());
    page->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(liesJustBelow(shadow, bar));
    EXPECT_LT(pane->children().indexOf(page), pane->children().indexOf(shadow));
}

// Cards wrapped tightly (a grid's cell, a list's entrance) still show their whole shadow: below the card
// where the wrapper ends, and nothing square behind the rounded corners.
TEST_F(VeradShadowUnderTest, ACardInATightWrapperCastsItsShadowPastTheWrapper)
{
    useTheme(false);
    auto* cell = new QWidget(canvas);
    cell->setGeometry(100, 100, 200, 100);
    auto* panel = new KavoPanel(cell);
    panel->setGeometry(cell->rect());
    showExposed(window);
    const QImage shot = snapshot(window, 2);
    const QRgb plain = QColor::fromRgba(canvas->color).rgb();
    EXPECT_NE(probe(shot, QPointF(200, 100 + 100 + 6)).rgb(), plain); // below the cell
    // Just inside the cell's corner, outside the rounded box, as dark as just beside the cell.
    const QColor corner = probe(shot, QPointF(100.5, 100.5));
    const QColor beside = probe(shot, QPointF(99.5, 100.5));
    EXPECT_LE(std::abs(corner.lightness() - beside.lightness()), 2);
}

} // namespace
} // namespace kavo::test
