// The victory burst and the score sparks: their geometry, the run on the virtual clock, and the quiet
// forms under reduced motion.
#include "games/classic/game_motion.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <QLabel>
#include <QPainter>

namespace kavo::test {
namespace {

// Calls the paint and geometry functions at fixed progress values, then puts the widgets on the
// fixture's window and moves time by hand with advance(). Paint checks go through painted(), which
// draws on a clear image, and blank(), which looks for a pixel with alpha. The widget tests read
// value() or progress(), which runs from 0 to 1, after set steps of time. Where motion is reduced
// from the start, the preference scope is set on the parent before the celebration is made, so the
// child meets the setting when it is shown.
class ClassicCelebrations : public GameShellTest {
protected:
    static bool blank(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) return false;
        return true;
    }
    static QImage painted(const std::function<void(QPainter&)>& paint)
    {
        QImage image(180, 150, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without this fill blank() could find alpha that
        // nothing painted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(painter);
        return image;
    }
};

TEST_F(ClassicCelebrations, ConfettiFliesOutAndDropsAndIsOnlyThereMidFlight)
{
    const QSizeF box(180, 150);
    EXPECT_TRUE(blank(painted([&](QPainter& p) { paintGameBurst(p, 0, box); })));
    EXPECT_TRUE(blank(painted([&](QPainter& p) { paintGameBurst(p, 1, box); })));
    EXPECT_FALSE(blank(painted([&](QPainter& p) { paintGameBurst(p, 0.5, box); })));
    const auto pieces = gameBurstPieces(0.5, box);
    for (int i = 0; i < kGameBurstPieces; ++i) {
        // The spread differs from piece to piece: for i = 3, 51 % 38 = 13, so at half time that
        // piece is 0.5 × (13 + 55) = 34 from the launch point.
        const double d = (17 * i) % 38;
        const QPointF launch(90, 0.52 * 150 + 6.5);
        const QPointF moved = pieces[std::size_t(i)].position - launch;
        EXPECT_NEAR(std::hypot(moved.x(), moved.y()), 0.5 * (d + 55), 1e-9) << i;
        // y grows downwards in Qt, so a rising piece has a negative y; the tolerance admits one
        // that flies level.
        EXPECT_LT(moved.y(), 1e-9) << i; // the upper half circle
        EXPECT_NEAR(pieces[std::size_t(i)].turn, i % 2 == 0 ? 2 : -2, 1e-12);
        // 0.45 of 255 is 114.75, which rounds to 115.
        EXPECT_EQ(qAlpha(pieces[std::size_t(i)].color), 115); // (1 − 0.5) × 0.9
    }
}

TEST_F(ClassicCelebrations, TheBurstPlaysOnceFor850Milliseconds)
{
    auto* burst = new GameVictoryBurst(new QLabel(QStringLiteral("★")), false, &window);
    EXPECT_EQ(burst->size(), QSize(180, 150));
    burst->show();
    EXPECT_TRUE(burst->confettiShown());
    advance(425);
    EXPECT_NEAR(burst->value(), 0.5, 0.02);
    // 425 + 500 = 925 ms goes past the run's end, so the value must rest at exactly 1.
    advance(500);
    EXPECT_EQ(burst->value(), 1);
    // The clock stands still from here on: a run started again by the second show would read 0,
    // not 1.
    burst->hide();
    burst->show(); // never again for this burst
    EXPECT_EQ(burst->value(), 1);
}

TEST_F(ClassicCelebrations, QuietBurstsAndReducedMotionShowOnlyTheChild)
{
    auto* quiet = new GameVictoryBurst(new QLabel(QStringLiteral("★")), true, &window);
    quiet->show();
    EXPECT_FALSE(quiet->hasController());
    EXPECT_FALSE(quiet->confettiShown());
    quiet->setQuiet(false); // a later change back never starts it
    EXPECT_FALSE(quiet->hasController());

    auto* calm = new QWidget(&window);
    auto* scope = new VeradAnimationPreferenceScope(calm);
    scope->setSystemDisableAnimations(true);
    auto* still = new GameVictoryBurst(new QLabel(QStringLiteral("★")), false, calm);
    calm->show();
    EXPECT_FALSE(still->hasController());

    // Motion turned down mid-flight: the confetti stops and goes.
    auto* moving = new QWidget(&window);
    auto* movingScope = new VeradAnimationPreferenceScope(moving);
    auto* flying = new GameVictoryBurst(new QLabel(QStringLiteral("★")), false, moving);
    moving->show();
    advance(200);
    // The confetti has to be in the air first, or its absence after the change would prove
    // nothing.
    ASSERT_TRUE(flying->confettiShown());
    movingScope->setSystemDisableAnimations(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(flying->confettiShown());
    const double stopped = flying->value();
    // 200 + 300 = 500 ms is still inside the 850 ms run, so a controller left running would change
    // the value.
    advance(300);
    EXPECT_EQ(flying->value(), stopped);
}

TEST_F(ClassicCelebrations, SparksFlyOutFadingFromTheLine)
{
    const QSizeF box(200, 40);
    EXPECT_TRUE(blank(painted([&](QPainter& p) { paintGameScoreSparks(p, 0, box); })));
    EXPECT_TRUE(blank(painted([&](QPainter& p) { paintGameScoreSparks(p, 1, box); })));
    // Just short of the end the sparks are within a hair of their final places, while their alpha
    // is nearly gone.
    const auto sparks = gameScoreSparks(0.999, box);
    const QPointF centre(100, 20);
    // The middle of the stroke, measured from the box's centre, lies 0.58 × 40 = 23.2 to the
    // right: the reach follows the box's height, not its width.
    const QPointF mid = (sparks[0].from + sparks[0].to) / 2 - centre;
    EXPECT_NEAR(mid.x(), 0.58 * 40, 0.1); // the first spark points right
    EXPECT_NEAR(mid.y(), 0, 1e-9);
    EXPECT_LE(qAlpha(sparks[0].color), 1);
    // The mask drops the alpha, which changes with progress, and compares the colour alone.
    EXPECT_EQ(sparks[1].color & 0xFFFFFF, 0x82D3E7u);
}

TEST_F(ClassicCelebrations, ScoreCelebrationsRunOnceAndQuietOnesNever)
{
    auto* playing = new GameScoreCelebration(new QLabel(QStringLiteral("Cascade 2   +120")), false, &window);
    playing->show();
    advance(160);
    EXPECT_GT(playing->progress(), 0.5); // ease-out: past half at half time
    EXPECT_LT(playing->progress(), 1);
    // 160 + 200 = 360 ms passes the full run of 320, twice the half time above.
    advance(200);
    EXPECT_EQ(playing->progress(), 1);

    auto* quiet = new GameScoreCelebration(new QLabel(QStringLiteral("+60")), true, &window);
    quiet->show();
    EXPECT_EQ(quiet->progress(), 1);

    auto* calm = new QWidget(&window);
    (new VeradAnimationPreferenceScope(calm))->setSystemDisableAnimations(true);
    auto* still = new GameScoreCelebration(new QLabel(QStringLiteral("+60")), false, calm);
    calm->show();
    EXPECT_EQ(still->progress(), 1); // at the end at once: no sparks
}

} // namespace
} // namespace kavo::test
