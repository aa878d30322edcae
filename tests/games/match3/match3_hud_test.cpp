// The heads-up display: the score bar's stops, fill and marks, goals done and shown, the badge colours,
// a wave as the board plays it, the panel's spoken reading and the star outline.
#include <gtest/gtest.h>

#include "games/match3/match3_game.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_hud.h"

#include <QPainterPath>

#include <cmath>
#include <numeric>

namespace kavo::match3 {
namespace {

using Stars = std::optional<std::vector<std::int64_t>>;

// Feeds fixed scores, star thresholds and goals to the calculations behind the display, then
// builds the state from a wave, from a game and for the panel. The stops are pairs of score and
// bar fraction, and the fill and the marks are expected at those same fractions, so moving one
// stop changes what three tests expect. The remaining tests follow the numbers through the goal
// chips, the badge and the spoken text.
TEST(Match3Hud, StopsRiseTowardsTheStarThresholds)
{
    struct Case {
        Stars stars;
        std::optional<std::int64_t> target;
        std::vector<M3ScoreStop> stops;
    };
    const Case cases[] = {
        {std::vector<std::int64_t>{1000, 2000}, 500, {{0, 0}, {500, 0.34}, {1000, 0.66}, {2000, 0.92}, {2200, 1.0}}},
        {std::vector<std::int64_t>{1000, 2000}, std::nullopt, {{0, 0}, {1000, 0.6}, {2000, 0.92}, {2200, 1.0}}},
        {std::vector<std::int64_t>{1000, 2000}, 1000, {{0, 0}, {1000, 0.6}, {2000, 0.92}, {2200, 1.0}}},
        {std::nullopt, std::nullopt, {{0, 0}, {1, 1}}},
        {std::vector<std::int64_t>{1000}, 300, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(M3ScoreBar::stops(c.stars, c.target), c.stops);
}

TEST(Match3Hud, FillFollowsTheStops)
{
    const Stars stars = std::vector<std::int64_t>{1000, 2000};
    struct Case {
        Stars stars;
        std::optional<std::int64_t> target;
        std::int64_t score;
        double fill;
    };
    // Between two stops the fill is linear. 750 lies halfway from 500 (0.34) to 1000 (0.66), which
    // gives 0.5, and 2100 lies halfway from 2000 (0.92) to 2200 (1.0), which gives 0.96. Scores
    // past the last stop stay at 1.0, and without stars a single point already fills the bar.
    const Case cases[] = {
        {stars, 500, 750, 0.5},     {stars, 500, 2500, 1.0}, {stars, 500, 0, 0.0},   {stars, std::nullopt, 500, 0.3},
        {stars, std::nullopt, 2100, 0.96}, {std::nullopt, std::nullopt, 0, 0.0}, {std::nullopt, std::nullopt, 1, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(M3ScoreBar::fillOf(c.score, c.stars, c.target), c.fill, 1e-9) << c.score;
}

TEST(Match3Hud, MarksSitAtTheTargetAndTheStarsAndLightInTurn)
{
    const Stars stars = std::vector<std::int64_t>{1000, 2000};
    // 1200 has passed the target of 500 and the first star at 1000 but not the second at 2000, so
    // the first two marks are lit and the third is not.
    EXPECT_EQ(M3ScoreBar::marks(1200, stars, 500, true),
              (std::vector<M3ScoreMark>{{0.34, true}, {0.66, true}, {0.92, false}}));
    // Without a score goal the first mark stands at the left end and lights only when every goal is done.
    EXPECT_EQ(M3ScoreBar::marks(2000, stars, std::nullopt, false),
              (std::vector<M3ScoreMark>{{0.0, false}, {0.6, true}, {0.92, true}}));
    EXPECT_TRUE(M3ScoreBar::marks(5000, std::nullopt, std::nullopt, true).empty());
}

TEST(Match3Hud, GoalsDoneAndTheChipsShownNumbers)
{
    // The index in collected is the colour, so this level has colours 0 to 2.
    M3HudState hud{.score = 800, .moves = 4, .jelly = 3, .ice = 0, .collected = {14, 2, 0}};
    struct Case {
        Match3Goal goal;
        bool done;
        QString shown;
    };
    // Collect goals show what is still missing: 5 asked with 2 collected shows 3. Colour 7 lies
    // outside the list and counts as none collected, so its goal stays open.
    const Case cases[] = {
        {Match3Goal::score(1000), false, "1,000"}, // the target itself, not what is missing
        {Match3Goal::score(800), true, "800"},
        {Match3Goal::collect(0, 12), true, "0"}, // more collected than asked: done, never below 0
        {Match3Goal::collect(1, 5), false, "3"},
        {Match3Goal::collect(7, 1), false, "1"}, // a colour the level does not have
        {Match3Goal::jelly(), false, "3"},
        {Match3Goal::ice(), true, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hud.done(c.goal), c.done) << c.goal.type;
        EXPECT_EQ(M3GoalChip::shownNumber(nullptr, c.goal, hud), c.shown) << c.goal.type;
    }
}

TEST(Match3Hud, TheBadgeTurnsWarmAtFiveMoves)
{
    // Six is the lowest count tested with the cool pair. Five switches, and zero keeps the warm
    // pair.
    EXPECT_EQ(M3MovesBadge::colors(6), std::make_pair(QRgb(0xFF8B7CFF), QRgb(0xFF5B45E0)));
    EXPECT_EQ(M3MovesBadge::colors(5), std::make_pair(QRgb(0xFFFFA26B), QRgb(0xFFE5484D)));
    EXPECT_EQ(M3MovesBadge::colors(0), M3MovesBadge::colors(5));
}

TEST(Match3Hud, AWaveAddsItsPointsAndColoursButNoneForTheRainbowGem)
{
    M3HudState hud{.score = 100, .moves = 9, .jelly = 5, .ice = 2, .collected = {0, 0, 0, 0}};
    Match3Wave wave;
    wave.score = 240;
    // The expected counts match the tile's remainder by 8 for 0, 8, 19 and 3: two hits for colour
    // 0 and two for colour 3. 32 and 33 add nothing to any colour.
    wave.hitTiles = {0, 8, 19, 32, 3, 33};
    // The layers are totals after the wave, not losses: 1 + 0 + 2 replaces the old jelly count of
    // 5 with 3, while the score is added, 100 + 240.
    wave.jellyAfter = {1, 0, 2};
    wave.iceAfter = {0, 0, 0};
    hud.addWave(wave);
    EXPECT_EQ(hud.score, 340);
    EXPECT_EQ(hud.collected, (std::vector<std::int64_t>{2, 0, 0, 2}));
    EXPECT_EQ(hud.jelly, 3);
    EXPECT_EQ(hud.ice, 0);
}

TEST(Match3Hud, TheStateOfAGameSumsItsLayers)
{
    Match3Spec spec;
    spec.rows = 5;
    spec.cols = 5;
    spec.colors = 4;
    spec.moves = 12;
    spec.goals = {Match3Goal::jelly()};
    // Two cells hold jelly and two hold ice, yet each total is 3, so layers are summed rather than
    // cells counted.
    spec.layout = std::vector<std::string>{"jJ...", ".....", "..1..", ".....", "....2"};
    Match3Game game(spec, 3);
    const M3HudState hud = M3HudState::of(game);
    EXPECT_EQ(hud.moves, 12);
    EXPECT_EQ(hud.score, 0);
    EXPECT_EQ(hud.jelly, 3);
    EXPECT_EQ(hud.ice, 3);
    EXPECT_EQ(hud.collected.size(), game.collected().size());
}

TEST(Match3Hud, ThePanelIsReadAsMovesScoreAndGoals)
{
    M3GemArt art;
    Match3Spec spec;
    spec.moves = 20;
    spec.goals = {Match3Goal::score(1000), Match3Goal::collect(0, 10)};
    // The score goal is met by 1200 and is read as done. The collect goal stands at 3 of 10, is
    // read with its full 10, and keeps goalsDone false.
    const M3HudState hud{.score = 1200, .moves = 7, .jelly = 0, .ice = 0, .collected = {3, 0, 0}};
    for (const bool wide : {true, false}) {
        M3HudPanel panel(art, spec, hud, std::nullopt, wide);
        EXPECT_EQ(panel.spoken(), QStringLiteral("7 moves. Score 1,200. Score 1,000 points, Done. Collect 10 red hearts")) << wide;
        EXPECT_EQ(panel.accessibleName(), panel.spoken());
        EXPECT_FALSE(panel.goalsDone());
    }
    Match3Spec free = spec;
    free.goals.clear();
    M3HudPanel freePanel(art, free, hud, 5000, false);
    EXPECT_FALSE(freePanel.goalsDone()); // no goals: the first mark never lights
    // The sentence takes its 20 moves from the spec, not the 7 left in the state.
    EXPECT_TRUE(freePanel.spoken().endsWith(QStringLiteral("Score as high as you can in 20 moves")));
}

TEST(Match3Hud, TheStarOutlineStartsStraightUp)
{
    const QPainterPath star = m3StarPath(QPointF(10, 10), 8);
    ASSERT_EQ(star.elementCount(), 11); // ten points and the closing line
    EXPECT_NEAR(star.elementAt(0).x, 10, 1e-9);
    // Screen y grows downwards, so the top point of radius 8 around y 10 is at 2.
    EXPECT_NEAR(star.elementAt(0).y, 2, 1e-9);
    // The second point is an inner corner, 0.48 of the outer radius from the centre: 3.84 here.
    const double inner = std::hypot(star.elementAt(1).x - 10, star.elementAt(1).y - 10);
    EXPECT_NEAR(inner, 0.48 * 8, 1e-9);
    EXPECT_GT(star.elementAt(1).x, 10); // clockwise on screen
}

} // namespace
} // namespace kavo::match3
