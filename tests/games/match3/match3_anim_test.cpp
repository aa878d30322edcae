// The board animation model and its segments: ticks, the two time scales, the shake, resets, the falling
// curve, the intro, swaps, falls and the reshuffle.
#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_segments.h"
#include "tests/games/match3/match3_test_board.h"

#include <gtest/gtest.h>

namespace kavo::match3 {
namespace {

using testing::board;

// A segment that records what the model asked of it.
class RecordingSeg final : public M3Seg {
public:
    // The log belongs to the test and is shared by reference, so the calls of several segments
    // appear in one list in the order they were made.
    RecordingSeg(double duration, std::vector<std::string>& log, std::string name) : M3Seg(duration), log_(log), name_(std::move(name)) {}
    void begin(M3Anim&) override { log_.push_back(name_ + " begin"); }
    // The time is cut to whole milliseconds, which keeps the expected texts free of fractions.
    void update(M3Anim&, double t) override { log_.push_back(name_ + " update " + std::to_string(int(t))); }
    void end(M3Anim&) override { log_.push_back(name_ + " end"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Three rows of four gems with no two equal neighbours in a row or a column. Cells are counted row
// by row, so cell 5 is the second gem of the second row.
Match3Game plainGame()
{
    return board({"0 1 2 3", "1 2 3 0", "2 3 0 1"});
}

TEST(Match3Anim, IdleTickOnlyDropsFinishedThingsAndNotifies)
{
    Match3Game game = plainGame();
    M3Anim model;
    model.reset(game);
    int told = 0;
    model.listen([&] { ++told; });
    // At 200 the flash from 0 to 100 is over and goes. The wobble at 50 is past and goes as well,
    // while the crack at 300 still lies ahead and stays.
    model.effects.push_back(std::make_unique<M3Flash>(0, 100));
    model.effects.push_back(std::make_unique<M3Flash>(500, 100)); // not started yet: kept
    model.jellyWobble[3] = 50;
    model.iceCrack[4] = 300;
    model.tick(200);
    EXPECT_EQ(told, 1);
    ASSERT_EQ(model.effects.size(), 1u);
    EXPECT_DOUBLE_EQ(model.effects[0]->start, 500);
    EXPECT_FALSE(model.jellyWobble.contains(3));
    EXPECT_TRUE(model.iceCrack.contains(4));
    EXPECT_TRUE(model.idleAnimated());
    // The second flash ends at exactly 500 + 100, and reaching the end counts as finished.
    model.tick(600);
    EXPECT_FALSE(model.idleAnimated());
}

TEST(Match3Anim, SegmentBeginsOnATickOfItsOwn)
{
    Match3Game game = plainGame();
    M3Anim model;
    model.reset(game);
    std::vector<std::string> log;
    model.tick(1000);
    model.queue.push_back(std::make_unique<RecordingSeg>(170, log, "swap"));
    model.queue.push_back(std::make_unique<RecordingSeg>(0, log, "call"));
    // The segment was queued after the tick at 1000 and starts its clock at 1016, the tick that
    // begins it. No time from before is counted, so its first update is at 0.
    model.tick(1016);
    EXPECT_EQ(log, (std::vector<std::string>{"swap begin", "swap update 0"}));
    EXPECT_DOUBLE_EQ(model.segStart, 1016);
    log.clear();
    // A very late tick does not overshoot: the swap gets one last update at its full 170 and then
    // ends. The call of length 0 begins, updates and ends within the same tick.
    model.tick(90'000);
    EXPECT_EQ(log, (std::vector<std::string>{"swap update 170", "swap end", "call begin", "call update 0", "call end"}));
    EXPECT_FALSE(model.busy());
}

TEST(Match3Anim, SegmentTimeRunsFasterByTheSpeed)
{
    struct Case {
        double speed;
        double lastOpen;
        double ends;
    };
    // Segment time is real time multiplied by the speed. 348 / 1.45 = 240 and 348 / 2.4 = 145, so
    // one millisecond earlier the segment is still open.
    for (const Case c : {Case{1.45, 239, 240}, Case{2.4, 144, 145}}) {
        Match3Game game = plainGame();
        M3Anim model;
        model.reset(game);
        model.speed = c.speed;
        std::vector<std::string> log;
        model.queue.push_back(std::make_unique<RecordingSeg>(348, log, "s"));
        model.tick(0);
        model.tick(c.lastOpen);
        EXPECT_TRUE(model.busy()) << c.speed;
        model.tick(c.ends);
        EXPECT_FALSE(model.busy()) << c.speed;
    }
}

TEST(Match3Anim, ShakeKeepsTheLargerAmplitudeUntilTheLaterEnd)
{
    M3Anim model;
    model.now = 1000;
    model.shake(4, 300);
    // The weaker shake lasts longer, until 1000 + 600. The strength stays at the larger 4 and the
    // end moves from 1300 to 1600.
    model.shake(2, 600);
    EXPECT_DOUBLE_EQ(model.shakeAmp, 4);
    EXPECT_DOUBLE_EQ(model.shakeUntil, 1600);
    model.now = 1200;
    const QPointF mid = model.shakeOffset();
    EXPECT_LE(std::abs(mid.x()), 4);
    EXPECT_GT(std::hypot(mid.x(), mid.y()), 0);
    model.now = 1600;
    // Asking for the offset at the end also clears the amplitude, so this call must come before
    // the next check.
    EXPECT_EQ(model.shakeOffset(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(model.shakeAmp, 0);
}

TEST(Match3Anim, ResetMidSegmentDropsItWithoutEnding)
{
    Match3Game game = plainGame();
    M3Anim model;
    model.reset(game);
    std::vector<std::string> log;
    model.queue.push_back(std::make_unique<RecordingSeg>(500, log, "s"));
    model.queue.push_back(std::make_unique<RecordingSeg>(500, log, "t"));
    model.tick(0);
    model.movers.push_back({});
    model.selected = 2;
    model.reset(game);
    // After the reset no "end" is logged for the running segment and the queued one does not
    // begin, so nothing of the old board is written into the new one.
    model.tick(2000);
    EXPECT_EQ(log, (std::vector<std::string>{"s begin", "s update 0"}));
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(model.movers.empty());
    EXPECT_FALSE(model.selected);
}

TEST(Match3Segments, FallingCurve)
{
    struct Case {
        double from, to, t, row;
    };
    // A drop of one row lands at 110.1 ms, bounces up by 0.08 of a row 75 ms later and rests at
    // 260.1 ms. A drop from 3 to 3 stays where it is.
    for (const Case c : {Case{0, 1, 110.0, 0.99825}, Case{0, 1, 110.2, 1.0}, Case{0, 1, 185.1, 0.92}, Case{0, 1, 260.2, 1.0},
                         Case{3, 3, 50, 3}})
        EXPECT_NEAR(m3FallPos(c.from, c.to, c.t).row, c.row, 2e-3) << c.t;
    EXPECT_NEAR(m3FallTime(0, 1), 260.1, 0.05);
    // Without the 150 ms of bounce, two rows take 155.7 ms, which is 110.1 times the square root
    // of 2: the fall speeds up evenly.
    EXPECT_NEAR(m3FallTime(-2, 0) - 150, 155.7, 0.05);
    EXPECT_EQ(m3FallPos(0, 1, 50).squash, (std::pair{0.96, 1.05}));
    EXPECT_EQ(m3FallPos(0, 1, 300).squash, (std::pair{1.0, 1.0}));
    // Half way up the bounce the two factors have changed sides: the first was below 1 in the fall
    // and is above 1 after the impact.
    const auto impact = m3FallPos(0, 1, 110.1 + 37.5).squash;
    EXPECT_GT(impact.first, 1);
    EXPECT_LT(impact.second, 1);
}

TEST(Match3Segments, IntroOfNineByNine)
{
    Match3Game game(testing::specOf(9, 9), 5);
    M3Anim model;
    model.reset(game);
    auto intro = std::make_unique<M3IntroSeg>(9, 9);
    EXPECT_DOUBLE_EQ(intro->duration, 758);
    model.queue.push_back(std::move(intro));
    model.tick(0);
    // All 81 cells are hidden because the movers draw the gems until the intro ends.
    EXPECT_EQ(model.hidden.size(), 81u);
    // The top right gem starts last, at 288 ms, from 9.5 rows above its cell, clipped to the board.
    const M3Mover& last = model.movers[8];
    EXPECT_DOUBLE_EQ(last.row, -9.5);
    EXPECT_EQ(last.clipRow, 0.0);
    // Called directly, update takes segment time without the speed. The gem starts at 288 and
    // needs 339.4 ms for 9.5 rows, so it lands at 627.4.
    model.current->update(model, 288);
    EXPECT_DOUBLE_EQ(model.movers[8].row, -9.5);
    model.current->update(model, 627.4);
    EXPECT_NEAR(model.movers[8].row, 0, 0.01);
    // Through tick the time is real again: 758 / 1.45 is about 523 ms.
    model.tick(758 / 1.45 + 1);
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(model.hidden.empty());
    EXPECT_TRUE(model.movers.empty());
}

TEST(Match3Segments, SwapsRefusedAcceptedAndCombo)
{
    Match3Game game = plainGame();
    struct Case {
        bool valid;
        bool combo;
        bool exchanged;
        bool hidesFrom;
    };
    // The cases are a refused swap, an accepted one and a combo.
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false}, Case{true, true, false, true}}) {
        M3Anim model;
        model.reset(game);
        const std::vector<int> before = model.tiles;
        M3SwapSeg seg(0, 1, c.valid, c.combo);
        // A refused swap goes there and back and takes twice 170 ms, so at its half the gem is
        // fully out and at its end it is home again.
        EXPECT_DOUBLE_EQ(seg.duration, c.valid ? 170 : 340);
        seg.update(model, seg.duration / 2);
        EXPECT_GT(model.poses[0].dx, 0);
        // In a combo only the first gem travels; the second stays in place without a pose.
        EXPECT_EQ(model.poses.contains(1), !c.combo);
        seg.update(model, seg.duration);
        EXPECT_NEAR(model.poses[0].dx, c.valid ? 1 : 0, 1e-9);
        seg.end(model);
        // Only the plain accepted swap exchanges the tiles. A combo leaves them as they are and
        // hides the cell the gem came from.
        EXPECT_EQ(model.tiles[0] == before[1], c.exchanged);
        EXPECT_EQ(model.hidden.contains(0), c.hidesFrom);
    }
}

TEST(Match3Segments, FallOfNothingOnlyInstallsTheBoardAfter)
{
    auto wave = std::make_shared<Match3Wave>();
    wave->cleared = {0, -1, 2, 3};
    // Cell 1 is filled although the wave lists no fall and no spawn, so the 5 can only come from
    // installing the board after.
    wave->after = {0, 5, 2, 3};
    M3Anim model;
    model.cols = 2;
    M3FallSeg fall(wave, 2);
    fall.begin(model);
    EXPECT_DOUBLE_EQ(fall.duration, 0);
    fall.end(model);
    EXPECT_EQ(model.tiles, wave->after);
}

TEST(Match3Segments, FallDropsGemsAndSpawnsFromTheirEntryRow)
{
    auto wave = std::make_shared<Match3Wave>();
    // Two columns and three rows. Gem 1 falls from cell 0 to cell 2, one row down, and gem 4
    // enters the first column from row -2 to take cell 0.
    wave->cleared = {1, -1, -1, -1, 2, -1};
    wave->falls = {{0, 2, 1}};
    wave->spawns = {{0, -2, 0, 4}};
    wave->after = {4, -1, 1, -1, 2, -1};
    M3Anim model;
    model.cols = 2;
    M3FallSeg fall(wave, 2);
    fall.begin(model);
    // The falling gem is taken off the tiles at the start, since from now on its mover draws it.
    EXPECT_EQ(model.tiles[0], -1);
    ASSERT_EQ(fall.drops.size(), 2u);
    // The segment lasts as long as its longest drop: two rows for the new gem against one for gem
    // 1.
    EXPECT_NEAR(fall.duration, m3FallTime(-2, 0), 1e-9);
    fall.update(model, 50);
    ASSERT_EQ(model.movers.size(), 2u);
    // Only the gem from above is clipped at the top edge of the board; the one already on it needs
    // no clip.
    EXPECT_EQ(model.movers[1].clipRow, 0.0);
    EXPECT_FALSE(model.movers[0].clipRow);
    fall.end(model);
    EXPECT_EQ(model.tiles, wave->after);
}

TEST(Match3Segments, ReshuffleBannerOutlivesTheSegment)
{
    Match3Game game = plainGame();
    M3Anim model;
    model.reset(game);
    std::vector<int> before = model.tiles;
    before[5] = 24; // a bomb stays in its cell
    std::vector<int> after = before;
    // Only the first row is turned round, which is enough to tell the board after from the one
    // before.
    std::reverse(after.begin(), after.begin() + 4);
    model.tiles = before;
    model.queue.push_back(std::make_unique<M3ReshuffleSeg>(before, after, 4, QStringLiteral("shuffle"), std::nullopt));
    model.tick(0);
    EXPECT_FALSE(model.hidden.contains(5));
    // Of the 12 cells all but the bomb's are hidden while their gems move.
    EXPECT_EQ(model.hidden.size(), 11u);
    ASSERT_EQ(model.effects.size(), 1u);
    // The segment runs on sped-up time and is over after about 622 ms. The banner is an effect on
    // real time, so it is still there now and gone by 1100.
    model.tick(900 / 1.45 + 1);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.tiles, after);
    EXPECT_EQ(model.effects.size(), 1u); // the banner still fades out
    model.tick(1100);
    EXPECT_TRUE(model.effects.empty());
}

} // namespace
} // namespace kavo::match3
