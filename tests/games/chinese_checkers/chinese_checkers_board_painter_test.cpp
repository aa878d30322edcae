// The Chinese checkers painters' pure parts: the screen geometry under every rotation, the hit test, the
// camp corners, the palette and its names, the animation timings, and the kept glow of the camp to move.
#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QImage>
#include <QPainter>

using namespace kavo;
using namespace kavo::chinese_checkers;

namespace {

// Width and height both come to exactly 30 pixels per unit, so neither side limits the scale and
// the expected values below can be written as multiples of 30.
const QSizeF kBox(kCcPlateUnits * 30, 17 * 30); // u = 30

TEST(CcBoardGeometryTest, EveryHoleRoundTripsAtEveryRotation)
{
    // Six rotations cover the full turn in steps of 60 degrees, which map the star onto itself.
    for (int rotation = 0; rotation < 6; ++rotation) {
        const CcBoardGeometry g(kBox, rotation);
        EXPECT_DOUBLE_EQ(g.unit(), 30);
        EXPECT_DOUBLE_EQ(g.marbleRadius(), 0.43 * 30);
        int holes = 0;
        for (const int h : CcGeo::instance().holes) {
            ++holes;
            EXPECT_EQ(g.holeAt(g.hole(h)), h) << rotation << " " << h;
            // An offset of 0.3 u both ways is about 0.42 u long. That is under half the spacing of
            // 1 u, so the same hole stays the nearest at each rotation.
            EXPECT_EQ(g.holeAt(g.hole(h) + QPointF(0.3 * g.unit(), 0.3 * g.unit())), h) << rotation << " " << h;
        }
        EXPECT_EQ(holes, 121);
        // The centre is the fixed point of the rotation and must not drift, hence the exact
        // comparison.
        EXPECT_EQ(g.hole(kCcCentre), g.centre());
    }
}

TEST(CcBoardGeometryTest, PointsFarFromEveryHoleAndTies)
{
    const CcBoardGeometry g(kBox);
    // The middle of three neighbouring holes is 0.577 u from each.
    const QPointF middle = (g.hole(144) + g.hole(145) + g.hole(161)) / 3;
    EXPECT_EQ(g.holeAt(middle), std::nullopt);
    // The corner of the box lies outside the star's points, so a click there hits nothing.
    EXPECT_EQ(g.holeAt(QPointF(0, 0)), std::nullopt);
    // Just outside an edge hole: 0.57 u beyond the top of the star.
    EXPECT_EQ(g.holeAt(g.hole(12) - QPointF(0, 0.57 * g.unit())), std::nullopt);
    // Together with the check above, this pins the reach of a hole between 0.55 and 0.57 u. It
    // exceeds half the spacing, so neighbouring reaches overlap and the nearest hole has to win.
    EXPECT_EQ(g.holeAt(g.hole(12) - QPointF(0, 0.55 * g.unit())), 12);
    // Equally near two holes: the earlier one.
    EXPECT_EQ(g.holeAt((g.hole(144) + g.hole(145)) / 2), 144);
    // Rows are 0.866 u apart, neighbours in a row 1 u.
    EXPECT_NEAR(g.hole(145).x() - g.hole(144).x(), 30, 1e-9);
    // Cell 161 is 144 + 17, one row further down; the row distance is half the square root of 3,
    // times the unit.
    EXPECT_NEAR(g.hole(161).y() - g.hole(144).y(), 0.8660254 * 30, 1e-6);
}

TEST(CcBoardGeometryTest, RotationBringsACampToTheBottom)
{
    for (int camp = 0; camp < 6; ++camp) {
        const CcBoardGeometry g(kBox, ccRotationFor(camp));
        const int apex = CcGeo::instance().apex[std::size_t(camp)];
        double lowest = 0;
        // Screen y grows downwards, so the lowest hole on screen is the one with the largest y.
        for (const int h : CcGeo::instance().holes) lowest = std::max(lowest, g.hole(h).y());
        EXPECT_NEAR(g.hole(apex).y(), lowest, 1e-6) << camp;
    }
    // The three values fit (3 - camp) modulo 6: camp 5 gives -2, which wraps to 4. Camps 0 and 3
    // would come out the same if the turn ran the other way, so camp 5 is the case that fixes the
    // direction.
    EXPECT_EQ(ccRotationFor(0), 3);
    EXPECT_EQ(ccRotationFor(3), 0);
    EXPECT_EQ(ccRotationFor(5), 4);
}

TEST(CcBoardGeometryTest, CampCorners)
{
    // Corners come in ascending cell order, not by role: the tip 12 is first in camp 0, while the
    // tip 276 is last in camp 3. Callers cannot take the tip from a fixed position, which is why
    // the loop below searches for it.
    EXPECT_EQ(ccCampCorners(0), (std::array<int, 3>{12, 60, 63}));
    EXPECT_EQ(ccCampCorners(3), (std::array<int, 3>{225, 228, 276}));
    for (int camp = 0; camp < 6; ++camp) {
        const auto corners = ccCampCorners(camp);
        EXPECT_TRUE(std::is_sorted(corners.begin(), corners.end()));
        for (const int h : corners) EXPECT_EQ(CcGeo::instance().camp[std::size_t(h)], camp);
        EXPECT_NE(std::find(corners.begin(), corners.end(), CcGeo::instance().apex[std::size_t(camp)]), corners.end());
    }
}

TEST(CcPaletteTest, NamesKeysColoursAndAccent)
{
    // Unknown names and the empty string both map to -1 instead of falling back to a colour.
    const std::pair<const char*, int> names[] = {{"red", 0},  {"orange", 1}, {"yellow", 2}, {"green", 3}, {"blue", 4},
                                                 {"purple", 5}, {"black", 6},  {"white", 7},  {"grey", -1}, {"", -1}};
    for (const auto& [name, index] : names) EXPECT_EQ(ccColorIndex(name), index) << name;
    // Out-of-range indices still give a usable key: -3 becomes red and 9 becomes purple, index 5,
    // although 6 and 7 have keys of their own.
    EXPECT_EQ(ccColorKey(-3), QStringLiteral("color_red"));
    EXPECT_EQ(ccColorKey(9), QStringLiteral("color_purple"));
    EXPECT_EQ(ccColorKey(6), QStringLiteral("color_black"));
    EXPECT_EQ(ccColorKey(7), QStringLiteral("color_white"));
    EXPECT_EQ(ccColorKey(2), QStringLiteral("color_yellow"));
    EXPECT_EQ(ccMarbleColor(12), 0xFFEFEBE2u);
    EXPECT_EQ(ccMarbleColor(-1), 0xFFE23A3Fu);
    EXPECT_EQ(ccAccent(std::nullopt), 0xFF4F46E5u);
    EXPECT_EQ(ccAccent(7), 0xFF8A7E68u);
    EXPECT_EQ(ccAccent(4), 0xFF2F78E0u);
}

TEST(CcTimingTest, MovesAndAnimations)
{
    // The path lists landing cells without the start, so a single step has one entry. The last
    // value is what the landing cell holds once the move is done.
    const CcAnimatedMove step{144, {145}, 0};
    EXPECT_EQ(ccMoveMs(step, false), 190);
    EXPECT_EQ(ccMoveMs(step, true), 135);
    // 93 → 127 → 159 → 193: three hops.
    const CcAnimatedMove chain{93, {127, 161, 195}, 0};
    EXPECT_EQ(ccMoveMs(chain, false), 560);
    EXPECT_EQ(ccMoveMs(chain, true), 375);
    CcBoardAnimation animation{1, std::vector<int>(kCcCells, -1), {step, chain}, false};
    // The moves play one after another with no pause between them: 190 + 560 = 750, and when quick
    // 135 + 375 = 510.
    EXPECT_EQ(ccAnimationMs(animation), 750);
    animation.quick = true;
    EXPECT_EQ(ccAnimationMs(animation), 510);
}

TEST(CcTimingTest, AnimationStateWalksTheMoves)
{
    // -1 marks an empty cell; other values are the marble's colour.
    std::vector<int> before(kCcCells, -1);
    before[144] = 0;
    before[60] = 3;
    const CcBoardAnimation animation{1, before, {{144, {145}, 0}, {60, {76}, 3}}, false};
    const CcAnimationState start = ccAnimationState(animation, 0);
    ASSERT_TRUE(start.moving);
    EXPECT_EQ(start.moving->first.from, 144);
    // The marble in flight is taken out of the cells, or it would be drawn twice. The one whose
    // move comes later still rests on 60.
    EXPECT_EQ(start.cells[144], -1);
    EXPECT_EQ(start.cells[60], 3);
    // Past the first move (190 of 380 ms): applied, the second in flight.
    const CcAnimationState half = ccAnimationState(animation, 0.6);
    // At 0.6 of 380 ms, 228 ms have passed: the first move took 190, and the second is 38 ms under
    // way.
    EXPECT_EQ(half.cells[145], 0);
    ASSERT_TRUE(half.moving);
    EXPECT_EQ(half.moving->first.from, 60);
    const CcAnimationState end = ccAnimationState(animation, 1);
    EXPECT_FALSE(end.moving);
    EXPECT_EQ(end.cells[145], 0);
    EXPECT_EQ(end.cells[76], 3);
    // A finished move leaves its start cell empty as well as filling its target.
    EXPECT_EQ(end.cells[60], -1);
}

TEST(CcPlateTest, KeyNamesEveryInput)
{
    CcPlateLook look;
    look.campColors = {0, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt};
    look.rotation = 3;
    // The camps go in as 3, 0 and come out as 0,3, so two looks that differ only in this order
    // share one key.
    look.activeCamps = {3, 0};
    look.goalCamp = 3;
    EXPECT_EQ(ccPlateKey(look), QStringLiteral("cc-plate|3|0,null,null,3,null,null|0,3|3|false"));
    look.goalCamp.reset();
    look.dark = true;
    // Absent values are written as null rather than dropped, so each field keeps its place and
    // different looks cannot run together.
    EXPECT_EQ(ccPlateKey(look), QStringLiteral("cc-plate|3|0,null,null,3,null,null|0,3|null|true"));
}

// The kept glow of the camp to move: each part of its key changed alone paints as a fresh cache does.
TEST(CcPaintCacheTest, TheKeptCampGlowFollowsTheCampItsColourTheBreathTheSizeAndTheRatio)
{
    struct Board {
        CcPiecesPaint paint;
        double unit;
        double ratio;
    };
    const auto turn = [](double unit, double ratio) {
        Board board{CcPiecesPaint{}, unit, ratio};
        board.paint.turnCamp = 1;
        board.paint.turnColor = 1;
        board.paint.pulse = 0.1;
        return board;
    };
    const auto painted = [](const Board& board, CcPaintCache& cache) {
        // The box is in logical pixels, and the image is larger by the ratio: at 20 and 2 it is 17
        // * 20 * 2 = 680 pixels high. Setting the ratio on the image lets the painter keep working
        // in logical units.
        const QSizeF box(kCcPlateUnits * board.unit, 17 * board.unit);
        QImage image((box * board.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(board.ratio);
        // A new QImage has undefined contents; without the fill, comparing two images would
        // compare leftover memory.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintCcPieces(p, CcBoardGeometry(box), CcLayer::under, board.paint, &cache);
        return image;
    };
    const Board before = turn(20, 2);
    // Works on a copy, so each row of the table differs from `before` in one property only.
    const auto with = [&before](const std::function<void(CcPiecesPaint&)>& change) {
        Board now = before;
        change(now.paint);
        return now;
    };
    const struct {
        const char* name;
        Board now;
    } changes[] = {
        {"camp", with([](CcPiecesPaint& p) { p.turnCamp = 4; })},
        {"colour", with([](CcPiecesPaint& p) { p.turnColor = 3; })},
        {"breath", with([](CcPiecesPaint& p) { p.pulse = 0.3; })},
        {"size", turn(24, 2)},
        {"ratio", turn(20, 1.5)},
    };
    for (const auto& change : changes) {
        // This cache has already seen `before` when the changed board is painted, so a stale glow
        // would show up against the image from the fresh cache.
        CcPaintCache kept;
        (void)painted(before, kept);
        CcPaintCache fresh;
        const QImage expected = painted(change.now, fresh);
        CcPaintCache other;
        // Guards the next check: if the change made no visible difference, a reused glow would
        // pass unnoticed. For size and ratio the image dimensions alone already differ.
        EXPECT_NE(expected, painted(before, other)) << change.name;
        EXPECT_EQ(painted(change.now, kept), expected) << change.name;
        // One image for each of the two looks; serving the second from the first would not bring
        // the count to 2.
        EXPECT_EQ(kept.areaImages(), 2) << change.name;
    }
}

} // namespace
