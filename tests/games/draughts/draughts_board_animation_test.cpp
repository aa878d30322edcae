// The hop-by-hop move animation: its timing, the captured pieces fading during their hop, a later start
// hop, and the crown shown mid-capture only where crowned men go on capturing.
#include "games/draughts/draughts_board_animation.h"

#include "draughts_test_support.h"

#include <gtest/gtest.h>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

DraughtsMove moveOf(int from, std::vector<int> path, std::vector<int> captured = {}, bool crowns = false)
{
    return DraughtsMove{from, std::move(path), std::move(captured), crowns};
}

// An English white man takes three pieces: (7,0) over (6,1), (4,3) and (2,5) to (1,6).
DraughtsAnimation threeHops(int startHop = 0)
{
    DraughtsAnimation a;
    a.id = 1;
    a.before = boardOf(DraughtsVariant::english, {{7, 0, W}, {6, 1, B}, {4, 3, B}, {2, 5, B}, {0, 1, B}});
    a.move = moveOf(sq8(7, 0), {sq8(5, 2), sq8(3, 4), sq8(1, 6)}, {sq8(6, 1), sq8(4, 3), sq8(2, 5)});
    a.startHop = startHop;
    return a;
}

const DraughtsAnimatedPiece* pieceOn(const std::vector<DraughtsAnimatedPiece>& pieces, int square)
{
    for (const DraughtsAnimatedPiece& p : pieces)
        if (p.square == square) return &p;
    return nullptr;
}

const DraughtsBoardGeometry kGeometry = DraughtsBoardGeometry::of(400, 8, false);

} // namespace

TEST(DraughtsMoveMsTest, HopTimes)
{
    EXPECT_EQ(draughtsMoveMs(moveOf(sq8(5, 0), {sq8(4, 1)}), 8), 145);
    EXPECT_EQ(draughtsMoveMs(threeHops().move, 8), 645);
    EXPECT_EQ(draughtsMoveMs(moveOf(sq8(1, 0), {sq8(0, 1)}, {}, true), 8), 425);
    EXPECT_EQ(draughtsMoveMs(threeHops().move, 8, 2), 215);
    EXPECT_EQ(draughtsMoveMs(moveOf(sq8(7, 0), {sq8(1, 6)}), 8), 270);
    // A king's step over seven rows, over nine on the big board.
    EXPECT_EQ(draughtsMoveMs(moveOf(sq8(7, 0), {sq8(0, 7)}), 8), 295);
    EXPECT_EQ(draughtsMoveMs(moveOf(90, {9}), 10), 300);
}

TEST(DraughtsAnimationFrameTest, CapturedPiecesFadeDuringTheirHop)
{
    const DraughtsAnimation a = threeHops();
    const double total = 645;
    const int first = sq8(6, 1);
    const int second = sq8(4, 3);
    const int third = sq8(2, 5);
    struct Probe {
        double ms;
        int hop;
        double secondAlpha; // -1: not drawn
    };
    // Hop 1 runs from 215 to 430 ms: the second piece fades between 45 % and 90 % of it.
    const Probe probes[] = {{300, 1, 1.0}, {215 + 0.675 * 215, 1, 0.5}, {215 + 0.9 * 215 + 1, 1, -1}, {440, 2, -1}};
    for (const Probe& p : probes) {
        const DraughtsAnimationFrame frame = draughtsAnimationFrame(a, DraughtsVariant::english, kGeometry, p.ms / total);
        EXPECT_EQ(frame.hop, p.hop) << p.ms;
        EXPECT_EQ(pieceOn(frame.captured, first), nullptr) << p.ms;
        ASSERT_NE(pieceOn(frame.captured, third), nullptr) << p.ms;
        EXPECT_DOUBLE_EQ(pieceOn(frame.captured, third)->look.alpha, 1) << p.ms;
        const DraughtsAnimatedPiece* piece = pieceOn(frame.captured, second);
        if (p.secondAlpha < 0) {
            EXPECT_EQ(piece, nullptr) << p.ms;
            continue;
        }
        ASSERT_NE(piece, nullptr) << p.ms;
        EXPECT_NEAR(piece->look.alpha, p.secondAlpha, 1e-9) << p.ms;
        EXPECT_NEAR(piece->look.scale, 1 - 0.35 * (1 - p.secondAlpha), 1e-9) << p.ms;
    }
    // The pieces this move does not take stay in the still part; the travelling piece is lifted mid-hop.
    const DraughtsAnimationFrame mid = draughtsAnimationFrame(a, DraughtsVariant::english, kGeometry, 107.5 / total);
    EXPECT_NE(pieceOn(mid.standing, sq8(0, 1)), nullptr);
    EXPECT_EQ(pieceOn(mid.standing, sq8(7, 0)), nullptr);
    EXPECT_NEAR(mid.traveller.look.lift, 1, 1e-9);
    EXPECT_LT(mid.traveller.centre.y(), (kGeometry.centre(sq8(7, 0)).y() + kGeometry.centre(sq8(5, 2)).y()) / 2);
    const DraughtsAnimationFrame done = draughtsAnimationFrame(a, DraughtsVariant::english, kGeometry, 1);
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.traveller.centre, kGeometry.centre(sq8(1, 6)));
    EXPECT_TRUE(done.captured.empty());
}

TEST(DraughtsAnimationFrameTest, ALaterStartHop)
{
    const DraughtsAnimationFrame frame = draughtsAnimationFrame(threeHops(2), DraughtsVariant::english, kGeometry, 0);
    EXPECT_EQ(frame.hop, 2);
    EXPECT_EQ(pieceOn(frame.captured, sq8(6, 1)), nullptr);
    EXPECT_EQ(pieceOn(frame.captured, sq8(4, 3)), nullptr);
    EXPECT_EQ(pieceOn(frame.standing, sq8(6, 1)), nullptr);
    EXPECT_EQ(pieceOn(frame.standing, sq8(4, 3)), nullptr);
    EXPECT_NE(pieceOn(frame.captured, sq8(2, 5)), nullptr);
    EXPECT_EQ(frame.traveller.centre, kGeometry.centre(sq8(3, 4)));
}

TEST(DraughtsAnimationFrameTest, CrownedMidCaptureOnlyWhereMenGoOn)
{
    // A white man takes (1,2) landing on the far row, then flies over (2,5) as a king.
    DraughtsAnimation a;
    a.id = 3;
    a.before = boardOf(DraughtsVariant::russian, {{2, 1, W}, {1, 2, B}, {2, 5, B}});
    a.move = moveOf(sq8(2, 1), {sq8(0, 3), sq8(3, 6)}, {sq8(1, 2), sq8(2, 5)}, true);
    const double total = 215 + 240 + 280;
    const auto codeAt = [&](DraughtsVariant variant, double ms) {
        return draughtsAnimationFrame(a, variant, kGeometry, ms / total).traveller.code;
    };
    EXPECT_EQ(codeAt(DraughtsVariant::russian, 100), W);
    EXPECT_EQ(codeAt(DraughtsVariant::russian, 300), WK);
    EXPECT_EQ(codeAt(DraughtsVariant::brazilian, 300), W);
    EXPECT_EQ(codeAt(DraughtsVariant::international, 300), W);
    // At the end every variant shows the king, the crown popping with an elastic overshoot.
    const DraughtsAnimationFrame popping = draughtsAnimationFrame(a, DraughtsVariant::brazilian, kGeometry, (455 + 56) / total);
    EXPECT_TRUE(popping.done);
    EXPECT_EQ(popping.traveller.code, WK);
    EXPECT_GT(popping.traveller.look.crown, 1);
    ASSERT_TRUE(popping.burst.has_value());
    const DraughtsAnimationFrame end = draughtsAnimationFrame(a, DraughtsVariant::brazilian, kGeometry, 1);
    EXPECT_NEAR(end.traveller.look.crown, 1, 0.01);
    EXPECT_NEAR(draughtsElasticOut(0), 0, 1e-9);
}
