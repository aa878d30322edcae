// The theme cross-fade: the old picture at the start, the new look at the end, one release per fade,
// a second change restarting from the look after the first, discard, and clicks passing through.
#include "verad/verad_theme_crossfade.h"
#include "verad_widget_fixture.h"

#include <QPainter>

namespace kavo::test {
namespace {

class Look final : public QWidget {
public:
    QRgb color = 0xFFFFFFFF;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(color)); }
};

class VeradCrossfadeTest : public VeradWidgetTest {
protected:
    VeradCrossfadeTest()
    {
        look = new Look;
        fade = new VeradThemeCrossfade(look, [this] { ++released; }, &window);
        window.resize(200, 100);
        fade->resize(200, 100);
    }
    void change(QRgb color)
    {
        look->color = color;
        look->update();
    }
    QRgb shown() { return window.grab().toImage().pixel(100, 50); }

    QWidget window;
    Look* look;
    VeradThemeCrossfade* fade;
    int released = 0;
};

TEST_F(VeradCrossfadeTest, AtItsStartTheFadeShowsTheOldGrabAndAtItsEndTheNewLook)
{
    EXPECT_FALSE(fade->capture(false)); // nothing laid out yet
    showExposed(window);
    change(0xFF1E3A8A);
    ASSERT_TRUE(fade->capture(false));
    change(0xFFF59E0B);
    EXPECT_EQ(fade->picture().devicePixelRatio(), fade->devicePixelRatioF());
    EXPECT_EQ(shown(), 0xFF1E3A8A);
    EXPECT_EQ(fade->layer()->testAttribute(Qt::WA_TransparentForMouseEvents), true);
    EXPECT_EQ(window.childAt(100, 50), look); // taps reach the application
    advance(140);
    const QRgb half = shown();
    EXPECT_NE(half, 0xFF1E3A8A);
    EXPECT_NE(half, 0xFFF59E0B);
    advance(140);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(fade->hasPicture());
    EXPECT_EQ(shown(), 0xFFF59E0B);
}

TEST_F(VeradCrossfadeTest, ASecondChangeRestartsFromTheLookAfterTheFirstAndReleasesOnce)
{
    showExposed(window);
    change(0xFF000000);
    fade->capture(false);
    change(0xFF0000FF);
    advance(100);
    fade->capture(false); // of the blue look, without the half-faded black picture
    change(0xFFFF0000);
    EXPECT_EQ(shown(), 0xFF0000FF);
    advance(200); // the first fade's end passes unheard
    EXPECT_EQ(released, 0);
    advance(80);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(shown(), 0xFFFF0000);
}

TEST_F(VeradCrossfadeTest, ReducedFadesIn120MsAndDiscardDropsThePictureAtOnce)
{
    showExposed(window);
    fade->capture(true);
    advance(119);
    EXPECT_EQ(released, 0);
    advance(1);
    EXPECT_EQ(released, 1);

    fade->capture(false);
    advance(50);
    fade->discard();
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(fade->layer()->isVisible());
    advance(300);
    EXPECT_EQ(released, 2);
    fade->discard(); // nothing to drop
    EXPECT_EQ(released, 2);
}

} // namespace
} // namespace kavo::test
