// The result card: when each star's cue is due, the elastic pop, the painted row, a reveal on the virtual
// clock announcing each earned star once, and the overlay's headline, lines and buttons by case.
#include <gtest/gtest.h>

#include "games/match3/match3_game.h"
#include "games/match3/match3_gem_rain.h"
#include "games/match3/match3_hud.h"
#include "games/match3/match3_result_overlay.h"
#include "games/match3/match3_stars_reveal.h"
#include "tests/games/match3/match3_test_board.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_animation_scope.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <cmath>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

// The first cue is due at 0. Cue i after it falls at 250 + 380 * i, so the second comes at 630 and
// the third at 1010.
TEST(Match3Result, StarCuesComeFirstAtOnceThenEvery380Units)
{
    struct Case {
        double t;
        int count;
        int announced;
    };
    // The pairs 629 and 630, and 1009 and 1010, stand on either side of a cue. A count of 5 is
    // held to the three stars of the row, and a count of 0 never announces one.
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

// Paints the row at time t and reads one pixel. The image is the row's 194.4 by 70.2 rounded up to
// whole pixels, and it starts transparent so that an alpha of 0 means nothing was painted there.
QRgb pixelAt(double t, int count, QPointF point)
{
    QImage image(195, 71, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    M3StarsReveal::paintReveal(p, QSizeF(194.4, 70.2), t, count, false);
    // The painter must let go of the image before its pixels are read.
    p.end();
    return image.pixel(point.toPoint());
}

TEST(Match3Result, TheRowLightsOnlyEarnedStarsAndSparklesAsTheyLand)
{
    // Here c is 54, so the outer stars' centres lie 62.1 to either side of the middle, at x 35.1
    // and 159.3, both at y 39.42.
    const double c = 70.2 / 1.3;
    const QPointF left(194.4 / 2 - 1.15 * c, 70.2 / 2 + 0.08 * c);
    const QPointF right(194.4 / 2 + 1.15 * c, 70.2 / 2 + 0.08 * c);
    const QRgb unlit = 0xFFD5D0EA;
    // At 1500 the reveal has run its course, so with one star earned the right one stays in the
    // unlit colour for good.
    EXPECT_EQ(pixelAt(1500, 1, right), unlit);
    EXPECT_NE(pixelAt(1500, 1, left), unlit);
    EXPECT_EQ(pixelAt(200, 3, left), unlit); // nothing lit before the first star's time
    // The first star's sparkle dot j = 0 (angle 0) at g = 0.5, where no star is painted.
    const double r = 0.46 * c;
    // With r at 24.84 the dot lies about 34.6 to the right of the star's centre, near x 69.7, in
    // the space between the left and the middle star.
    const QPointF dot = left + QPointF(r * (1 + 1.1 * 0.5 / 1.4), 0);
    EXPECT_GT(qAlpha(pixelAt(250 + 380 * 0.5, 1, dot)), 0);
    // The same place at the same time with no star earned is transparent, so the paint found above
    // belongs to the sparkle.
    EXPECT_EQ(qAlpha(pixelAt(250 + 380 * 0.5, 0, dot)), 0);
}

TEST(Match3Result, TheRevealAnnouncesEachEarnedStarOnceOnTheClock)
{
    test::VsComputerDriver driver;
    std::vector<int> cues;
    // The window is the parent and deletes the reveal, so the test keeps a plain pointer.
    auto* reveal = new M3StarsReveal(2, [&](int index) { cues.push_back(index); }, &driver.window());
    reveal->show();
    EXPECT_EQ(cues, std::vector<int>{0}); // the first star's cue on the first tick
    // Waits on the reveal's own time and not on a fixed delay, so the second cue must have come by
    // then, whatever the length of a frame.
    ASSERT_TRUE(driver.pumpUntil([&] { return reveal->time() >= M3StarsReveal::kTimeline; }));
    EXPECT_EQ(cues, (std::vector<int>{0, 1}));
    reveal->hide();
    reveal->show(); // shown again: keeps its progress and its announced stars
    EXPECT_EQ(cues, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace kavo::match3

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

// A game played by the engine's hint until it is over.
Match3Game finished(std::vector<Match3Goal> goals, int moves, std::optional<std::vector<std::int64_t>> stars = std::nullopt)
{
    // Board size, colours and seed are fixed, so the same goals and moves give the same game on
    // every run.
    Match3Spec spec = match3::testing::specOf(7, 7, {.goals = std::move(goals), .moves = moves, .colors = 5, .stars = stars});
    spec.id = 4;
    Match3Game game(spec, 5);
    while (game.status() == Match3Status::playing) {
        const auto hint = game.hint();
        // A game left without a hint comes back still playing, which is why the tests assert the
        // status before they show the card.
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

// Opens the overlay in a driver's window and counts the presses that reach each callback.
struct OverlayRig {
    test::VsComputerDriver driver{QSize(420, 760)};
    int retries = 0;
    int levels = 0;
    int nexts = 0;

    Match3ResultOverlay* show(const Match3Game& game, bool newBest, bool withNext)
    {
        // The overlay gets the game's address, so callers pass a named game. An empty onNext
        // stands for a level with nothing after it.
        auto* overlay = new Match3ResultOverlay(driver.feedback,
                                                {.game = &game,
                                                 .newBest = newBest,
                                                 .onRetry = [this] { ++retries; },
                                                 .onLevels = [this] { ++levels; },
                                                 .onNext = withNext ? std::function<void()>([this] { ++nexts; }) : std::function<void()>()},
                                                &driver.window());
        overlay->show();
        // Long enough for the entrance to finish and for a single star to be announced, so tests
        // can read the resting card.
        driver.settle(1500ms);
        return overlay;
    }
};

QStringList texts(const Match3ResultOverlay& overlay)
{
    QStringList out;
    for (const QPushButton* b : overlay.buttons()) out << b->text();
    return out;
}

TEST(Match3Result, ALostLevelShowsTheGoalsLeftAndOnlyTryAgain)
{
    OverlayRig rig;
    // Two moves cannot bring a million points, so the level fails whatever becomes of the second
    // goal.
    const Match3Game game = finished({Match3Goal::score(1'000'000), Match3Goal::collect(0, 1)}, 2);
    ASSERT_EQ(game.status(), Match3Status::failed);
    Match3ResultOverlay* overlay = rig.show(game, true, false);
    EXPECT_EQ(overlay->headline(), QStringLiteral("Out of moves"));
    EXPECT_EQ(overlay->reveal(), nullptr);
    EXPECT_EQ(overlay->rain(), nullptr); // rain only behind a won card
    EXPECT_FALSE(overlay->hasBonusLine());
    EXPECT_FALSE(overlay->showsNewBest()); // never on a loss
    // One chip for each of the two goals of the spec.
    EXPECT_EQ(overlay->card()->findChildren<QWidget*>(QStringLiteral("m3-goal-chip")).size(), 2);
    EXPECT_EQ(overlay->mainButton()->text(), QStringLiteral("Try again"));
    EXPECT_EQ(texts(*overlay), (QStringList{"Try again", "All levels"}));
    EXPECT_DOUBLE_EQ(overlay->entrance(), 1);
    rig.driver.click(overlay->mainButton());
    EXPECT_EQ(rig.retries, 1);
}

TEST(Match3Result, AFinishedLevelWithoutGoalsReadsOutOfMoves)
{
    OverlayRig rig;
    // Without goals there is nothing to fail, so the status is done. The headline is the same as
    // on a lost level, but there are no goal chips.
    const Match3Game game = finished({}, 1);
    ASSERT_EQ(game.status(), Match3Status::done);
    Match3ResultOverlay* overlay = rig.show(game, false, false);
    EXPECT_EQ(overlay->headline(), QStringLiteral("Out of moves"));
    EXPECT_EQ(overlay->reveal(), nullptr);
    EXPECT_TRUE(overlay->card()->findChildren<QWidget*>(QStringLiteral("m3-goal-chip")).isEmpty());
}

TEST(Match3Result, AWonLevelRevealsItsStarsWithACueEachAndGoesOn)
{
    OverlayRig rig;
    // One point wins the level, while thresholds of one and two million keep it at a single star.
    // That makes the number of cues exact.
    const Match3Game game = finished({Match3Goal::score(1)}, 5, std::vector<std::int64_t>{1'000'000, 2'000'000});
    ASSERT_EQ(game.status(), Match3Status::won);
    ASSERT_EQ(game.stars(), 1);
    // Forgets whatever sounded before, so that the count below holds only the card's own cues.
    rig.driver.clearSounds();
    Match3ResultOverlay* overlay = rig.show(game, true, true);
    EXPECT_EQ(overlay->headline(), QStringLiteral("Level complete!"));
    ASSERT_NE(overlay->reveal(), nullptr);
    EXPECT_NE(overlay->rain(), nullptr);
    EXPECT_EQ(overlay->reveal()->revealed(), 1);
    EXPECT_EQ(rig.driver.sounds().size(), 1); // one star, one cue
    EXPECT_TRUE(overlay->hasBonusLine());
    EXPECT_TRUE(overlay->showsNewBest());
    // With a next level the main button leads there, and trying again moves into the row below it.
    EXPECT_EQ(texts(*overlay), (QStringList{"Next level", "Try again", "All levels"}));
    rig.driver.click(overlay->mainButton());
    EXPECT_EQ(rig.nexts, 1);
}

TEST(Match3Result, UnderReducedMotionTheCardAndStarsStandAtOnceWithoutRain)
{
    OverlayRig rig;
    // The preference is set on a host of its own, as the overlay finds it through its parents. The
    // rig's show() would put the card straight into the window, outside this scope.
    auto* host = new QWidget(&rig.driver.window());
    host->setGeometry(rig.driver.window().rect());
    (new VeradAnimationPreferenceScope(host))->setSystemDisableAnimations(true);
    host->show();
    const Match3Game game = finished({Match3Goal::score(1)}, 5);
    ASSERT_EQ(game.status(), Match3Status::won);
    auto* overlay = new Match3ResultOverlay(rig.driver.feedback, {.game = &game, .onRetry = [] {}, .onLevels = [] {}}, host);
    overlay->show();
    // No time passes between show() and these checks, so the card and its stars must stand
    // finished at once.
    EXPECT_DOUBLE_EQ(overlay->entrance(), 1);
    EXPECT_EQ(overlay->rain(), nullptr);
    ASSERT_NE(overlay->reveal(), nullptr);
    EXPECT_EQ(overlay->reveal()->revealed(), game.stars()); // every star's cue on the first tick
}

TEST(Match3Result, AWonLastLevelOffersTryAgainOnce)
{
    OverlayRig rig;
    const Match3Game game = finished({Match3Goal::score(1)}, 5);
    ASSERT_EQ(game.status(), Match3Status::won);
    // No next level after the last one: the main button tries again, the row only leads to the levels.
    Match3ResultOverlay* overlay = rig.show(game, false, false);
    EXPECT_EQ(overlay->mainButton()->text(), QStringLiteral("Try again"));
    // The main button already tries again, so the row must not offer the same thing a second time.
    EXPECT_EQ(texts(*overlay), (QStringList{"Try again", "All levels"}));
    EXPECT_FALSE(overlay->showsNewBest());
}

} // namespace
} // namespace kavo::match3

namespace kavo::match3 {
namespace {

// Paints the rain at one point of its cycle, with t running from 0 to 1. The gem art is new on
// each call, so nothing kept from an earlier picture can affect the result.
QImage rainAt(double t)
{
    M3GemArt art;
    QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    M3GemRain::paintRain(p, art, QSizeF(300, 400), t);
    p.end();
    return image;
}

// Looks only at alpha, so even a faint trace of one gem makes the image count as painted.
bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

TEST(Match3Result, TheRainStartsAndEndsEmptyAndRepeatsItsPicture)
{
    // Both ends of the cycle are empty, so starting over from 1 to 0 shows no jump.
    EXPECT_TRUE(blank(rainAt(0)));
    EXPECT_TRUE(blank(rainAt(1)));
    EXPECT_FALSE(blank(rainAt(0.5)));
    // Two separate paintings agree in every pixel, so the gems' places depend on t alone and not
    // on a fresh random draw.
    EXPECT_EQ(rainAt(0.5), rainAt(0.5));
}

} // namespace
} // namespace kavo::match3
