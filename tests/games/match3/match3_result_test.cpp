// The stars reveal of the result card: when each star's cue is due, the elastic pop, the painted row, and
// a reveal on the virtual clock announcing each earned star once.
#include <gtest/gtest.h>

#include "games/match3/match3_stars_reveal.h"
#include "tests/games/support/vs_computer_driver.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

TEST(Match3Result, StarCuesComeFirstAtOnceThenEvery380Units)
{
    struct Case {
        double t;
        int count;
        int announced;
    };
    const Case cases[] = {
        {0, 3, 1},   {629, 3, 1},  {630, 3, 2},  {1009, 3, 2}, {1010, 3, 3}, {1500, 3, 3},
        {0, 1, 1},   {1500, 1, 1}, {1500, 2, 2}, {0, 0, 0},    {1500, 5, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(M3StarsReveal::announcedAt(c.t, c.count), c.announced) << c.t << " " << c.count;
}

TEST(Match3Result, AStarPopsElasticallyAndRestsAtOne)
{
    EXPECT_DOUBLE_EQ(M3StarsReveal::popScale(1), 1);
    EXPECT_DOUBLE_EQ(M3StarsReveal::popScale(2), 1);
    EXPECT_DOUBLE_EQ(M3StarsReveal::popScale(0), 0.01); // sin(-π/2) + 1 is 0: never below 0.01
    EXPECT_GT(M3StarsReveal::popScale(0.2), 1);         // the overshoot
}

QRgb pixelAt(double t, int count, QPointF point)
{
    QImage image(195, 71, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    M3StarsReveal::paintReveal(p, QSizeF(194.4, 70.2), t, count, false);
    p.end();
    return image.pixel(point.toPoint());
}

TEST(Match3Result, TheRowLightsOnlyEarnedStarsAndSparklesAsTheyLand)
{
    const double c = 70.2 / 1.3;
    const QPointF left(194.4 / 2 - 1.15 * c, 70.2 / 2 + 0.08 * c);
    const QPointF right(194.4 / 2 + 1.15 * c, 70.2 / 2 + 0.08 * c);
    const QRgb unlit = 0xFFD5D0EA;
    EXPECT_EQ(pixelAt(1500, 1, right), unlit);
    EXPECT_NE(pixelAt(1500, 1, left), unlit);
    EXPECT_EQ(pixelAt(200, 3, left), unlit); // nothing lit before the first star's time
    // The first star's sparkle dot j = 0 (angle 0) at g = 0.5, where no star is painted.
    const double r = 0.46 * c;
    const QPointF dot = left + QPointF(r * (1 + 1.1 * 0.5 / 1.4), 0);
    EXPECT_GT(qAlpha(pixelAt(250 + 380 * 0.5, 1, dot)), 0);
    EXPECT_EQ(qAlpha(pixelAt(250 + 380 * 0.5, 0, dot)), 0);
}

TEST(Match3Result, TheRevealAnnouncesEachEarnedStarOnceOnTheClock)
{
    test::VsComputerDriver driver;
    std::vector<int> cues;
    auto* reveal = new M3StarsReveal(2, [&](int index) { cues.push_back(index); }, &driver.window());
    reveal->show();
    EXPECT_EQ(cues, std::vector<int>{0}); // the first star's cue on the first tick
    ASSERT_TRUE(driver.pumpUntil([&] { return reveal->time() >= M3StarsReveal::kTimeline; }));
    EXPECT_EQ(cues, (std::vector<int>{0, 1}));
    reveal->hide();
    reveal->show(); // shown again: keeps its progress and its announced stars
    EXPECT_EQ(cues, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace kavo::match3
