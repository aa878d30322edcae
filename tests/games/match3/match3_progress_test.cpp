// Match-3 solo progress: reading the stored text with its partial-failure rule, writing it, recording tries.
#include <gtest/gtest.h>

#include "games/match3/match3_progress.h"

namespace kavo::match3 {
namespace {

using Values = Match3Progress::LevelValues;

TEST(Match3ProgressTest, NothingStoredGivesTheDefaults)
{
    const Match3Progress progress = Match3Progress::fromStored("");
    EXPECT_EQ(progress.cleared(), 0);
    EXPECT_FALSE(progress.tutorialDone());
    EXPECT_EQ(progress.totalStars(), 0);
    EXPECT_EQ(progress.currentLevel(), 1);
    EXPECT_TRUE(progress.isOpen(1));
    EXPECT_FALSE(progress.isOpen(2));
    EXPECT_EQ(progress.toStored(), R"({"cleared":0,"tutorial":false,"best":{},"stars":{}})");
}

TEST(Match3ProgressTest, ReadingStopsAtTheFirstBadMember)
{
    struct Case {
        const char* stored;
        std::int64_t cleared;
        bool tutorial;
        Values best;
        Values stars;
    };
    const Case cases[] = {
        {R"({"cleared":4.9,"tutorial":true,"best":{"1":1200,"3":900.7},"stars":{"1":2.5,"3":1}})", 4, true,
         {{1, 1200}, {3, 900}}, {{1, 2}, {3, 1}}},
        {R"({"cleared":"4","tutorial":true,"best":{"1":1200},"stars":{"1":3}})", 0, false, {}, {}},
        {R"({"cleared":5,"tutorial":true,"best":{"1":1200,"x":5,"2":700},"stars":{"1":3}})", 5, true, {{1, 1200}}, {}},
        {R"({"cleared":5,"tutorial":"yes","best":{"2":10},"stars":{"2":1,"4":"two","5":3}})", 5, false, {{2, 10}}, {{2, 1}}},
        {R"({"cleared":2,"best":[1,2]})", 2, false, {}, {}},
        {R"({"cleared":null,"other":1,"stars":{"12":3,"40":2}})", 0, false, {}, {{12, 3}, {40, 2}}},
        {R"(not json)", 0, false, {}, {}},
        {R"([1,2,3])", 0, false, {}, {}},
        // Nesting past the bounds of every JSON read from outside is refused whole.
        {R"({"cleared":3,"x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
         0, false, {}, {}},
    };
    for (const Case& c : cases) {
        const Match3Progress progress = Match3Progress::fromStored(c.stored);
        EXPECT_EQ(progress.cleared(), c.cleared) << c.stored;
        EXPECT_EQ(progress.tutorialDone(), c.tutorial) << c.stored;
        EXPECT_EQ(progress.bestScores(), c.best) << c.stored;
        EXPECT_EQ(progress.starsByLevel(), c.stars) << c.stored;
    }
    EXPECT_EQ(Match3Progress::fromStored(R"({"stars":{"12":3,"40":2}})").totalStars(), 5)
        << "levels beyond the pack count too";
}

TEST(Match3ProgressTest, RecordingTries)
{
    Match3Progress progress;
    EXPECT_TRUE(progress.record(1, 0, 1, true)) << "a first win is a new best even at 0";
    EXPECT_FALSE(progress.record(1, 0, 1, true)) << "an equal score is no new best";
    EXPECT_TRUE(progress.record(1, 5000, 2, true));
    EXPECT_FALSE(progress.record(1, 3000, 3, true)) << "a lower score keeps the best";
    EXPECT_EQ(progress.best(1), 5000);
    EXPECT_EQ(progress.stars(1), 3) << "but may still raise the stars";
    EXPECT_FALSE(progress.record(2, 9000, 3, false)) << "a lost try changes nothing";
    EXPECT_EQ(progress.best(2), std::nullopt);
    EXPECT_EQ(progress.stars(2), 0);
    EXPECT_EQ(progress.cleared(), 1);

    EXPECT_TRUE(progress.record(7, 100, 1, true));
    EXPECT_TRUE(progress.record(3, 100, 2, true));
    EXPECT_EQ(progress.cleared(), 7) << "winning a lower level never lowers the cleared level";
    EXPECT_EQ(progress.currentLevel(), 8);
    EXPECT_EQ(progress.totalStars(), 6);
    EXPECT_EQ(progress.toStored(),
              R"({"cleared":7,"tutorial":false,"best":{"1":5000,"7":100,"3":100},"stars":{"1":3,"7":1,"3":2}})");
    EXPECT_EQ(Match3Progress::fromStored(progress.toStored()).toStored(), progress.toStored());
}

TEST(Match3ProgressTest, TutorialFinishesOnce)
{
    Match3Progress progress;
    EXPECT_TRUE(progress.finishTutorial());
    EXPECT_FALSE(progress.finishTutorial());
    EXPECT_TRUE(progress.tutorialDone());
}

} // namespace
} // namespace kavo::match3
