// The ludo board painter and plane token, and the pieces painter: pictures probed at points computed from
// the board geometry, the stack layout, the headings and the repaint tests.
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_pieces_painter.h"
#include "games/ludo/ludo_plane.h"
#include "tests/support/image_difference.h"
#include "games/ludo/ludo_scene.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_easing.h"
#include "tests/games/ludo/ludo_screens_support.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_blur.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kavo::ludo_tests {
namespace {

using namespace kavo::ludo;
using namespace kavo::ludo::screens_test;

// The board is 15 cells wide, so 450 / 15 = 30. Many probes below multiply by a literal 30 and
// must change along with this side.
constexpr int kSide = 450; // 30 pixels a cell

// The position in the list is the colour's index: red is 0 and blue is 3, the same numbers the
// active sets and the spots use.
const QStringList kLudoNames{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"), QStringLiteral("blue")};

// Paints onto a fully transparent image, so a probe with alpha 0 means that the painter left that
// pixel untouched. It takes any painter with a paint method for a canvas and a size.
template <typename Painter>
QImage drawn(const Painter& painter, QSize size = QSize(kSide, kSide))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(size));
    return image;
}

// Truncates to the pixel that holds the point. The point must lie inside the image.
QColor at(const QImage& image, QPointF point)
{
    return image.pixelColor(int(point.x()), int(point.y()));
}

// Builds a painter without a raster, so the pictures come from direct drawing. The raster and
// ratio cases call the constructor themselves.
LudoBoardPainter board(const char* rule, std::set<int> active = {0, 1, 2, 3}, int turns = 0, bool legacy = false,
                       bool dark = false, QStringList colours = kLudoNames)
{
    return LudoBoardPainter(rule, std::move(colours), std::move(active), LudoBoardTheme{dark}, turns, legacy);
}

// Takes a point in cells, as (0.5, 0.5) for the middle of the first cell, to its pixel after the
// given quarter turns.
QPointF screenOf(QPointF board, int turns)
{
    return LudoGeometry{double(kSide), turns}.toScreen(board);
}

TEST(LudoBoard, HuesAndTheme)
{
    EXPECT_EQ(ludoHue(QStringLiteral("blue")).base, 0xFF2F7DF6u);
    // A colour name that is not known takes the red hue.
    EXPECT_EQ(ludoHue(QStringLiteral("purple")).base, ludoHue(QStringLiteral("red")).base);
    EXPECT_EQ(LudoBoardTheme{true}.rim().rgba(), 0xFF3A4558u);
    EXPECT_EQ(LudoBoardTheme{false}.frameTop().rgba(), 0xFFFFFDF8u);
    // One turn takes (x, y) to (15 - y, x): the top left plate from 0.18 to 5.82 lands between 15
    // - 5.82 = 9.18 and 15 - 0.18 = 14.82 across, at the same height.
    EXPECT_EQ(ludoTurnRect(QRectF(QPointF(0.18, 0.18), QPointF(5.82, 5.82)), 1), QRectF(QPointF(9.18, 0.18), QPointF(14.82, 5.82)));
    // Turns count modulo four, so one turn back is three forward.
    EXPECT_EQ(ludoTurnRect(QRectF(QPointF(0.18, 0.18), QPointF(5.82, 5.82)), -1), ludoTurnRect(QRectF(QPointF(0.18, 0.18), QPointF(5.82, 5.82)), 3));
}

TEST(LudoBoard, LegacyFlightDrawsExactlyTheLudoTrack)
{
    EXPECT_EQ(drawn(board("flight", {0, 1, 2, 3}, 0, true)), drawn(board("ludo")));
    // Without this the equality above would also hold if the rule had no influence on the picture.
    EXPECT_NE(drawn(board("flight")), drawn(board("ludo")));
}

TEST(LudoBoard, ATwoPlayerBoardMutesColoursOneAndThreeButNotTheFlightTrack)
{
    for (const char* rule : {"ludo", "flight"}) {
        SCOPED_TRACE(rule);
        const QImage four = drawn(board(rule));
        const QImage two = drawn(board(rule, {0, 2}));
        // A point of each plate between its pad and the board's edge; a centre triangle; a lane cell.
        for (int k = 0; k < 4; ++k) {
            // The small square's centre is (0.8, 0.8) cells, pixel (24, 24) for colour 0; one turn
            // takes it to (14.2, 0.8), pixel (426, 24), on the plate of colour 1.
            const QRectF plate = ludoTurnRect(QRectF(QPointF(0.6, 0.6), QPointF(1.0, 1.0)), k);
            const QPointF p = plate.center() * 30;
            // Progress 53 lies in the colour's own lane. The probe sits low in the cell, at 0.8 of
            // its height.
            const QPointF lane = QPointF(ludoPos(k, 0, 53).col + 0.5, ludoPos(k, 0, 53).row + 0.8) * 30;
            const bool muted = k == 1 || k == 3;
            // Comparing the inequality with muted checks both directions: colours 1 and 3 must
            // change, and colours 0 and 2 must keep the very same pixel.
            EXPECT_EQ(at(four, p) != at(two, p), muted) << k;
            EXPECT_EQ(at(four, lane) != at(two, lane), muted) << k;
            if (muted) {
                // A changed pixel alone could also be a stronger colour, so the muted plate must
                // be less saturated as well.
                EXPECT_LT(at(two, p).hsvSaturation(), at(four, p).hsvSaturation()) << k;
            }
        }
        // Track cell 18, five past colour 1's start at 13, must not change when colours 1 and 3
        // are absent, under either rule.
        const LudoCell cell = ludoTrackCell(13 + 5);
        const QPointF track = QPointF(cell.col + 0.5, cell.row + 0.7) * 30;
        EXPECT_EQ(at(four, track), at(two, track));
    }
    // Under "ludo" the start cell of colour 1 is muted too.
    const LudoCell start = ludoTrackCell(13);
    // Probed near the lower left corner, away from the middle of the cell, where the start arrow
    // is drawn.
    const QPointF corner = QPointF(start.col + 0.2, start.row + 0.8) * 30;
    EXPECT_NE(at(drawn(board("ludo")), corner), at(drawn(board("ludo", {0, 2})), corner));
}

TEST(LudoBoard, EveryStartCellsArrowPointsToTheNextCellAtEveryTurn)
{
    // The value -1 is included because a board may be turned backwards.
    for (int turns : {0, 1, 2, 3, -1}) {
        const QImage image = drawn(board("ludo", {0, 1, 2, 3}, turns));
        for (int t : {0, 13, 26, 39}) {
            SCOPED_TRACE(testing::Message() << "turns " << turns << " cell " << t);
            const LudoCell cell = ludoTrackCell(t);
            const LudoCell next = ludoTrackCell(t + 1);
            // Both centres are turned to the screen before the direction is taken, so the expected
            // direction turns along with the picture.
            const QPointF c = screenOf(QPointF(cell.col + 0.5, cell.row + 0.5), turns);
            const QPointF n = screenOf(QPointF(next.col + 0.5, next.row + 0.5), turns);
            const QPointF u = (n - c) / std::hypot(n.x() - c.x(), n.y() - c.y());
            // 0.15 of a cell is 4.5 pixels. The pixel that far towards the next cell must be
            // clearly lighter than the one as far behind, which an arrow pointing the wrong way
            // would reverse.
            const QColor ahead = at(image, c + u * 0.15 * 30);
            const QColor behind = at(image, c - u * 0.15 * 30);
            EXPECT_GT(ahead.lightness(), behind.lightness() + 40);
        }
    }
}

TEST(LudoBoard, OneTableAtEveryQuarterTurn)
{
    // Colour 0's plate (red), its lane (ludo) and the flight line's plane follow the turn.
    for (int turns : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(turns);
        const QImage image = drawn(board("ludo", {0, 1, 2, 3}, turns));
        // The probe stays in board cells and goes through the turn: after one quarter turn (0.7,
        // 0.7) is looked up at (14.3, 0.7), pixel (429, 21), and must still be red.
        const QColor plate = at(image, screenOf(QPointF(0.7, 0.7), turns));
        EXPECT_GT(plate.red(), plate.green() + 60);
        const QColor far = at(image, screenOf(QPointF(14.3, 14.3), turns)); // colour 2: yellow
        // Yellow is told from the other colours by its green standing well above its blue.
        EXPECT_GT(far.green(), far.blue() + 60);
    }
    EXPECT_EQ(drawn(board("flight", {0, 1, 2, 3}, -1)), drawn(board("flight", {0, 1, 2, 3}, 3)));
}

TEST(LudoBoard, ANonSquareSizeDrawsInTheTopLeftSquareAndAnEmptyListDrawsTheRulesNames)
{
    // The image is 510 by 450, so the shorter side decides the board and the 60 columns on the
    // right stay free.
    const QImage wide = drawn(board("ludo"), QSize(kSide + 60, kSide));
    EXPECT_EQ(wide.copy(0, 0, kSide, kSide), drawn(board("ludo")));
    // Pixel (480, 200) lies in the strip beside the square, where nothing may be painted.
    EXPECT_EQ(at(wide, QPointF(kSide + 30, 200)).alpha(), 0);
    EXPECT_EQ(drawn(board("ludo", {0, 1, 2, 3}, 0, false, false, {})), drawn(board("ludo")));
}

TEST(LudoBoard, RepaintTestAndLayerKey)
{
    const LudoBoardPainter base = board("flight", {0, 2});
    struct Case {
        const char* what;
        LudoBoardPainter next;
        bool repaint;
    };
    kavo::test::VirtualClock clock;
    // Used by the "raster" case only, where a painter that differs in nothing but its raster must
    // still ask for a repaint.
    BoardRaster raster(clock);
    // Each case changes one argument against base, so a field left out of the comparison fails
    // under its own name. The active seats are a set, which makes {2, 0} equal to {0, 2}.
    const Case cases[] = {
        {"equal", board("flight", {2, 0}), false},
        {"equal colours", board("flight", {0, 2}, 0, false, false, QStringList(kLudoNames)), false},
        {"rule", board("ludo", {0, 2}), true},
        {"turn", board("flight", {0, 2}, 1), true},
        {"dark", board("flight", {0, 2}, 0, false, true), true},
        {"legacy", board("flight", {0, 2}, 0, true), true},
        {"active", board("flight", {0, 1, 2}), true},
        {"colours", board("flight", {0, 2}, 0, false, false, {QStringLiteral("blue")}), true},
        {"raster", LudoBoardPainter("flight", kLudoNames, {0, 2}, LudoBoardTheme{}, 0, false, &raster), true},
        {"ratio", LudoBoardPainter("flight", kLudoNames, {0, 2}, LudoBoardTheme{}, 0, false, nullptr, 2.0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.next.shouldRepaint(base), c.repaint) << c.what;
    // The key lists the seats in ascending order, as the set holds them. It names neither the
    // raster nor the ratio, although a change of either repaints.
    EXPECT_EQ(base.layerKey(), QStringLiteral("ludo|flight|red,green,yellow,blue|0,2|false|0|false"));
}

TEST(LudoBoard, TheBoardIsDrawnThroughItsRasterOnce)
{
    kavo::test::VirtualClock clock;
    BoardRaster raster(clock);
    const LudoBoardPainter painter("ludo", kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{}, 0, false, &raster, 1.0);
    const QImage first = drawn(painter);
    // The first paint has to leave its picture in the raster under "board", so that the second can
    // be drawn from it.
    EXPECT_TRUE(raster.hasImage(QStringLiteral("board")));
    const QImage second = drawn(painter);
    EXPECT_EQ(first, second);
    // The raster draws the same picture as the direct drawing (within a rounding of the blit).
    const QImage direct = drawn(board("ludo"));
    // The probe is the middle of the cell in column 7, row 1, pixel (225, 45).
    const QPointF probe(7.5 * 30, 1.5 * 30);
    EXPECT_NEAR(at(first, probe).red(), at(direct, probe).red(), 3);
}

// Draws one blue token of size 200 around the image's centre. The style's values are, in order,
// alpha, dim, lift and scale, which is how the short brace lists below are to be read.
QImage token(const LudoPlaneStyle& style, double heading = 0)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    paintLudoPlane(canvas, QPointF(100, 100), ludoHue(QStringLiteral("blue")), false, 200, heading, style);
    return image;
}

TEST(LudoBoard, ThePlaneTokenLiftsTurnsDimsAndFades)
{
    // The token's radius is 0.43 of its size, here 86 pixels. The probes are multiples of it, so
    // they follow the token's shape and not the image.
    const double r = 0.43 * 200;
    // The shadow stops shrinking at lift 2; the token keeps rising.
    const QPointF shadowEdge(100 + 0.98 * r, 100 + 0.42 * r);
    // The point is about (184, 136), near the rim of the shadow of a resting token. Lifting the
    // token by 1 must leave less there.
    EXPECT_GT(at(token({1, false, 0, 1}), shadowEdge).alpha(), at(token({1, false, 1, 1}), shadowEdge).alpha());
    // At heading π/2 the wing that pointed right points down: body there, face where the nose was not.
    const QPointF wing = QPointF(100, 100) + QPointF(-0.27, 0.7) * 0.8 * r;
    // Roughly the mirror of the wing's point across the centre, at about (121, 52) against (81,
    // 148). After the quarter turn the first must be pale face and the second saturated body.
    const QPointF face = QPointF(100, 100) + QPointF(0.3, -0.7) * 0.8 * r;
    const QImage turned = token({}, std::numbers::pi / 2);
    EXPECT_GT(at(turned, wing).hsvSaturation(), 120);
    EXPECT_LT(at(turned, face).hsvSaturation(), 60);
    // Dim greys the face and plane but the edge crescent keeps its hue.
    const QImage dim = token({1, true, 0, 1});
    // The same point is probed at two headings, as it lies on the face at one and on the aeroplane
    // at the other; both must be grey.
    EXPECT_LT(at(dim, wing).hsvSaturation(), 20);
    EXPECT_LT(at(token({1, true, 0, 1}, std::numbers::pi / 2), wing).hsvSaturation(), 20);
    // 1.1 radii below the centre, at about y = 195, is past the face and on the coloured edge.
    const QPointF crescent(100, 100 + 1.1 * r);
    EXPECT_GT(at(dim, crescent).hsvSaturation(), 80);
    // Alpha 0.5 halves the shadow too.
    const int full = at(token({}), shadowEdge).alpha();
    const int half = at(token({0.5, false, 0, 1}), shadowEdge).alpha();
    // The shadow's alpha must scale with the token's, within a few levels of rounding. A shadow
    // drawn at full strength under a fading token would fail here.
    EXPECT_NEAR(half, full / 2.0, 3);
}

TEST(LudoBoard, ThePlaneIconsRepaintTest)
{
    // The icon painter takes its hue by pointer, so the hues are held as references to what
    // ludoHue returns and not as local copies.
    const LudoHue& blue = ludoHue(QStringLiteral("blue"));
    const LudoHue& red = ludoHue(QStringLiteral("red"));
    const LudoPlaneIconPainter base(&blue, 0, false, false);
    EXPECT_FALSE(LudoPlaneIconPainter(&blue, 0, false, false).shouldRepaint(base));
    EXPECT_TRUE(LudoPlaneIconPainter(&red, 0, false, false).shouldRepaint(base));
    EXPECT_TRUE(LudoPlaneIconPainter(&blue, 1, false, false).shouldRepaint(base));
    EXPECT_TRUE(LudoPlaneIconPainter(&blue, 0, true, false).shouldRepaint(base));
    EXPECT_TRUE(LudoPlaneIconPainter(&blue, 0, false, true).shouldRepaint(base));
}

// Pieces sharing a cell shrink and move apart by offsets fixed on the screen. If the offsets were
// turned with the board, a stack would look different from each player's side.
TEST(LudoPieces, StacksSpreadInScreenAxesWhateverTheTurn)
{
    const LudoSpot cell = spotOf(0, 0, 5);
    struct Case {
        int count;
        double scale;
        std::vector<QPointF> offsets;
    };
    // Offsets are in cells: with two pieces the first stands 0.2 × 30 = 6 pixels left and 3.6
    // above the cell's centre. A fifth piece shares the fourth's place instead of getting one of
    // its own.
    const Case cases[] = {
        {1, 1.0, {{0, 0}}},
        {2, 0.76, {{-0.2, -0.12}, {0.2, 0.12}}},
        {3, 0.66, {{0, -0.22}, {-0.22, 0.14}, {0.22, 0.14}}},
        {4, 0.66, {{-0.21, -0.21}, {0.21, -0.21}, {-0.21, 0.21}, {0.21, 0.21}}},
        {5, 0.66, {{-0.21, -0.21}, {0.21, -0.21}, {-0.21, 0.21}, {0.21, 0.21}, {0.21, 0.21}}},
    };
    for (int turns : {0, 1, 2, 3, -1}) {
        const LudoGeometry g{double(kSide), turns};
        const QPointF centre = g.toScreen(ludoCell(cell));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "turns " << turns << " pieces " << c.count);
            std::map<int, LudoSpot> spots;
            // Keys 4, 5, 6, 7 and 8: a fifth piece of another seat on the same cell.
            for (int i = 0; i < c.count; ++i) spots[4 + i] = cell;
            // Key 0 stands on another cell and is passed to layout as a key to leave out, so the
            // result must hold the stack alone.
            spots[0] = spotOf(0, 0, 20);
            const std::vector<LudoLaidPiece> laid = LudoPiecesPainter::layout(g, spots, {0});
            // Asserted because the loop below indexes up to this count.
            ASSERT_EQ(laid.size(), std::size_t(c.count));
            for (int i = 0; i < c.count; ++i) {
                EXPECT_EQ(laid[std::size_t(i)].key, 4 + i);
                EXPECT_DOUBLE_EQ(laid[std::size_t(i)].scale, c.scale);
                EXPECT_NEAR(laid[std::size_t(i)].centre.x(), centre.x() + c.offsets[std::size_t(i)].x() * 30, 1e-9);
                EXPECT_NEAR(laid[std::size_t(i)].centre.y(), centre.y() + c.offsets[std::size_t(i)].y() * 30, 1e-9);
            }
        }
    }
}

TEST(LudoPieces, RestingHeadings)
{
    // The expected angle is taken from the piece's own cell to the point it should look at, so
    // each check names just the target.
    const auto heading = [](const LudoSpot& from, QPointF to) { return ludoHeading(ludoCell(from), to); };
    const LudoSpot base = spotOf(0, 2, -1);
    // In the base a piece looks at progress 1, whichever of the four places it waits on.
    EXPECT_DOUBLE_EQ(ludoRestHeading(base, 0), heading(base, ludoCell(spotOf(0, 0, 1))));
    // At the goal, progress 57, there is no next cell, so the piece looks at the board's centre.
    EXPECT_DOUBLE_EQ(ludoRestHeading(spotOf(1, 0, 57), 1), heading(spotOf(1, 0, 57), QPointF(7.5, 7.5)));
    // With the last argument true a piece on the track looks at the centre too; the next line is
    // the same piece without it, looking at the following cell.
    EXPECT_DOUBLE_EQ(ludoRestHeading(spotOf(2, 0, 10), 2, true), heading(spotOf(2, 0, 10), QPointF(7.5, 7.5)));
    EXPECT_DOUBLE_EQ(ludoRestHeading(spotOf(2, 0, 10), 2), heading(spotOf(2, 0, 10), ludoCell(spotOf(2, 0, 11))));
    // Progress 56 still looks ahead, to the goal cell, so the turn to the centre starts at 57 and
    // not before.
    EXPECT_DOUBLE_EQ(ludoRestHeading(spotOf(3, 0, 56), 3), heading(spotOf(3, 0, 56), ludoCell(spotOf(3, 0, 57))));
}

TEST(LudoPieces, LabelsStayInsideTheBoardsEdges)
{
    const QEasingCurve easeOut = gameEaseOut();
    const double c = kSide / 15.0;
    struct Case {
        QPointF point;
        double r;
        QPointF centre;
    };
    // With c = 30, (5, 5) is pushed to the least allowed (42, 36), and x = 447 is held at 450 - 42
    // = 408. In free space the label sits 0.9 c above the point and at r = 1 rises to 2.2 c. In
    // the last case even the lowest label, 45 - 27 = 18, is above the limit of 36, so the easing
    // does not matter.
    const Case cases[] = {
        {{5, 5}, 0, {1.4 * c, 1.2 * c}},
        {{kSide - 3.0, 200}, 0, {kSide - 1.4 * c, 200 - 0.9 * c}},
        {{200, 200}, 1, {200, 200 - 2.2 * c}},
        {{200, 1.5 * c}, 0.5, {200, 1.2 * c}},
    };
    for (const Case& k : cases) {
        const QPointF got = LudoPiecesPainter::labelCentre(k.point, k.r, kSide, easeOut);
        EXPECT_NEAR(got.x(), k.centre.x(), 1e-9);
        EXPECT_NEAR(got.y(), k.centre.y(), 1e-9);
    }
}

TEST(LudoPieces, PreviewsAndCrashStars)
{
    // The scene holds no pieces, so whatever appears in these pictures comes from the preview.
    ludo::LudoScene scene;
    const auto painter = [&scene](LudoPiecesInputs inputs) {
        return LudoPiecesPainter(LudoPiecesLayer::pieces, scene, 0, kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{}, nullptr,
                                 std::nullopt, std::move(inputs));
    };
    const QImage empty = drawn(painter({}));
    // A crash without steps has no place for its star, and its end in the base is not marked
    // either: the picture must equal the empty one.
    LudoChoice crash = moveOf(0, 0, 5, {});
    crash.crash = true;
    crash.to = spotOf(0, 0, -1);
    LudoPiecesInputs noPath;
    noPath.preview = crash;
    noPath.previewSeat = 0;
    EXPECT_EQ(drawn(painter(noPath)), empty);

    LudoChoice step = moveOf(0, 0, 5, {{6, "step"}});
    // A preview without its seat draws nothing, even with a complete path.
    LudoPiecesInputs withoutSeat;
    withoutSeat.preview = step;
    EXPECT_EQ(drawn(painter(withoutSeat)), empty);

    // One ordinary step: the ghost and ring at the target, no dot.
    LudoPiecesInputs one;
    one.preview = step;
    one.previewSeat = 0;
    const QImage shown = drawn(painter(one));
    const QPointF target = ludoCell(spotOf(0, 0, 6)) * 30;
    EXPECT_GT(at(shown, target).alpha(), 0);
    // A crash with a path: the star at its last step, no ghost ring elsewhere.
    LudoChoice crashing = moveOf(0, 0, 5, {{6, "step"}});
    crashing.crash = true;
    crashing.to = spotOf(0, 0, -1);
    LudoPiecesInputs star;
    star.preview = crashing;
    star.previewSeat = 0;
    const QImage starred = drawn(painter(star));
    // Half a cell, 15 pixels, above the centre of the last step lies inside the star, which is
    // told by its strong red and weak green.
    const QColor centre = at(starred, target + QPointF(0, -0.5 * 30));
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 120);
    // The crashed piece ends in the base, at progress -1, but the preview must not mark that
    // place.
    EXPECT_EQ(at(starred, ludoCell(spotOf(0, 0, -1)) * 30).alpha(), 0);
}

TEST(LudoPieces, AMovableStackedPieceGetsTheWiderRing)
{
    ludo::LudoScene scene;
    const LudoSpot cell = spotOf(0, 0, 10);
    // Three pieces on one cell give the stacked layout, where the first one sits 0.22 of a cell
    // above the centre; that is the apex probed below.
    scene.snap({{0, 0, cell}, {0, 1, cell}, {0, 2, cell}});
    const double c = 30;
    const QPointF apex = ludoCell(cell) * c + QPointF(0, -0.22 * c);
    // 0.54 × 30 × 0.85 × 1.1 is about 15.1 pixels, the distance from the apex to the ring.
    // Straight up from there no other piece of the stack is in the way.
    const double ring = 0.54 * c * 0.85 * 1.1;
    for (const bool movable : {true, false}) {
        LudoPiecesInputs inputs;
        if (movable) inputs.movable = {0};
        const QImage image = drawn(LudoPiecesPainter(LudoPiecesLayer::pieces, scene, 0, kLudoNames, {0, 1, 2, 3},
                                                     LudoBoardTheme{}, nullptr, std::nullopt, inputs));
        // The same pixel is checked both ways: strongly covered when piece 0 can move, not so when
        // it cannot.
        EXPECT_EQ(at(image, apex + QPointF(0, -ring)).alpha() > 200, movable);
    }
}

TEST(LudoPieces, AMovingPieceIsDrawnOnlyFromItsSprite)
{
    kavo::test::VirtualClock clock;
    ludo::LudoScene scene;
    scene.snap({{0, 0, spotOf(0, 0, 5)}});
    const auto picture = [&scene] {
        return drawn(LudoPiecesPainter(LudoPiecesLayer::pieces, scene, 0, kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{},
                                       nullptr, std::nullopt));
    };
    const QPointF rest = ludoCell(spotOf(0, 0, 5)) * 30;
    // Shows that the resting piece is visible here, so that its absence after the move starts
    // means something.
    EXPECT_GT(at(picture(), rest).alpha(), 0);
    scene.enqueue(moveEvent(0, moveOf(0, 0, 5, {{6, "step"}, {7, "step"}, {8, "step"}, {9, "step"}})));
    // The tick must leave the four-step move unfinished: the sprite is asserted next, and it has
    // to be clear of the starting cell for the last probe to find nothing.
    scene.tick(200);
    ASSERT_EQ(scene.sprites().count(0), 1u);
    EXPECT_EQ(at(picture(), rest).alpha(), 0);
}

TEST(LudoPieces, RepaintTests)
{
    ludo::LudoScene scene;
    const auto glow = [&scene](std::optional<int> active, int turns = 0, bool dark = false) {
        return LudoPiecesPainter(LudoPiecesLayer::turnGlow, scene, turns, kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{dark},
                                 nullptr, active);
    };
    const LudoPiecesPainter base = glow(1);
    // The glow layer compares its inputs, so an equal painter is spared; the active colour, the
    // turn and the theme each force a repaint.
    EXPECT_FALSE(glow(1).shouldRepaint(base));
    EXPECT_TRUE(glow(2).shouldRepaint(base));
    EXPECT_TRUE(glow(1, 1).shouldRepaint(base));
    EXPECT_TRUE(glow(1, 0, true).shouldRepaint(base));
    const LudoPiecesPainter pieces(LudoPiecesLayer::pieces, scene, 0, kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{}, nullptr, 1);
    // The pieces layer repaints even against its own copy, unlike the glow.
    EXPECT_TRUE(LudoPiecesPainter(pieces).shouldRepaint(pieces));
    // Without movable pieces the layer has nothing that pulses, so it does not listen. One movable
    // piece is enough to change that.
    EXPECT_FALSE(pieces.listensToPulse());
    LudoPiecesInputs movable;
    movable.movable = {0};
    EXPECT_TRUE(LudoPiecesPainter(LudoPiecesLayer::pieces, scene, 0, kLudoNames, {0, 1, 2, 3}, LudoBoardTheme{}, nullptr, 1, movable)
                    .listensToPulse());
}

// The kept turn glow, drawn without its clear middle, against a fresh paint of the whole blurred stroke, one
// key part changed at a time: the size, the corner, the width, the blur, the colour, the ratio, the opacity.
TEST(LudoPieces, TheKeptTurnGlowFollowsEachKeyPart)
{
    struct Case {
        QRectF rect;
        double radius;
        double width;
        double sigma;
        QRgb colour;
        double ratio;
        double opacity;
    };
    const Case base{{40, 30, 280, 280}, 36, 11, 7.7, 0xFFE04040, 2, 0.6};
    std::vector<Case> cases{base};
    // Each case differs from base in one part only. Since base is painted first, a key that
    // ignored that part would find base's image and show it.
    for (int part = 0; part < 7; ++part) {
        Case c = base;
        switch (part) {
        case 0: c.rect = {30, 50, 200, 150}; break;
        case 1: c.radius = 4; break;
        case 2: c.width = 24; break;
        case 3: c.sigma = 20; break;
        case 4: c.colour = 0xFF40A0E0; break;
        case 5: c.ratio = 1; break;
        default: c.opacity = 1; break;
        }
        cases.push_back(c);
    }
    // Shared by all the cases on purpose: a fresh cache for each would hide a missing key part.
    LudoGlowImages kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width() << "x" << c.rect.height() << " r " << c.radius << " w " << c.width
                                        << " s " << c.sigma << " ratio " << c.ratio);
        const QSize pixels(int(400 * c.ratio), int(400 * c.ratio));
        QImage viaKept(pixels, QImage::Format_ARGB32_Premultiplied);
        viaKept.setDevicePixelRatio(c.ratio);
        // An opaque background makes the blend of glow and opacity part of the comparison.
        viaKept.fill(QColor(0xFF203040));
        QImage fresh = viaKept;
        {
            // Each painter has a block of its own, so it has ended before its image is read or
            // compared.
            QPainter p(&viaKept);
            kept.paint(p, c.rect, c.radius, c.width, c.sigma, QColor::fromRgba(c.colour), c.opacity);
        }
        {
            // The blur is taken to reach three sigmas past the stroke's outer edge. For base that
            // is 5.5 + 23.1 = 28.6 on each side, so the box of 280 grows to 337.2.
            const double reach = c.width / 2 + 3 * c.sigma;
            const QRectF box = c.rect.adjusted(-reach, -reach, reach, reach);
            QImage whole((box.size() * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            {
                QPainter q(&whole);
                q.setRenderHint(QPainter::Antialiasing);
                q.scale(c.ratio, c.ratio);
                q.setPen(QPen(QColor::fromRgba(c.colour), c.width));
                q.setBrush(Qt::NoBrush);
                q.drawRoundedRect(QRectF(QPointF(reach, reach), c.rect.size()), c.radius, c.radius);
            }
            // The image is in device pixels, so sigma is scaled too: 7.7 at ratio 2 blurs by 15.4.
            // The ratio is set on the image only afterwards, so that the drawing above could scale
            // by hand.
            veradBlurImage(whole, c.sigma * c.ratio);
            whole.setDevicePixelRatio(c.ratio);
            // On whole device pixels, as a kept piece lands.
            QPainter p(&fresh);
            p.setOpacity(c.opacity);
            ASSERT_TRUE(paintBoardImageCopy(p, box.topLeft(), whole, c.ratio));
        }
        // No tolerance here: pieces with the clear middle left out must give the same pixels as
        // the whole blurred stroke.
        EXPECT_EQ(viaKept, fresh);
        // One unit inside the left edge, halfway down, the stroke must have changed the
        // background. Otherwise two pictures without any glow would pass as equal.
        EXPECT_NE(viaKept.pixel(int((c.rect.left() + 1) * c.ratio), int(c.rect.center().y() * c.ratio)), qRgba(0x20, 0x30, 0x40, 0xFF));
    }
}

} // namespace
} // namespace kavo::ludo_tests


namespace kavo::ludo_tests {
namespace {

TEST(LudoPieces, AMovingTokenFromItsKeptImagesIsTheLiveTokenWhateverPartOfItsLookChanges)
{
    // Lifts, scales and headings on whole device pixels and whole steps, where only the blend's rounding
    // may differ; one cache across the cases, so a key that missed a part would show the old look.
    struct Case {
        QString hue;
        bool dark;
        double size;
        double heading;
        LudoPlaneStyle style;
        double ratio;
    };
    // At ratio 2 the lift of 0.5 raises a token of 40 by 0.55 × 40 × 0.5 = 11 units, which is 22
    // whole device pixels.
    const Case base{QStringLiteral("blue"), false, 40, std::numbers::pi / 2, {1, false, 0.5, 1.25}, 2};
    std::vector<Case> cases{base};
    for (int part = 0; part < 9; ++part) {
        Case c = base;
        switch (part) {
        case 0: c.hue = QStringLiteral("red"); break;
        case 1: c.dark = true; break;
        case 2: c.size = 60; break;
        case 3: c.heading = std::numbers::pi; break;
        case 4: c.style.alpha = 0.5; break;
        case 5: c.style.dim = true; break;
        case 6: c.style.lift = 1; break;
        case 7: c.style.scale = 1.5; break;
        default: c.ratio = 1; break;
        }
        cases.push_back(c);
    }
    LudoTokenImages kept;
    GameBlurredOvals shadows;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue.toStdString() << " dark " << c.dark << " size " << c.size << " heading " << c.heading
                                        << " alpha " << c.style.alpha << " dim " << c.style.dim << " lift " << c.style.lift
                                        << " scale " << c.style.scale << " ratio " << c.ratio);
        QImage viaKept(int(200 * c.ratio), int(200 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        viaKept.setDevicePixelRatio(c.ratio);
        viaKept.fill(QColor(0xFF5A7040));
        QImage live = viaKept;
        {
            QPainter p(&viaKept);
            // The shadows are one shared object for the kept and the live drawing, so a difference
            // can only come from the token's own images.
            kept.paintMoving(p, QPointF(100, 110), ludoHue(c.hue), c.dark, c.size, c.heading, c.style, &shadows);
        }
        {
            QPainter p(&live);
            paintLudoPlane(p, QPointF(100, 110), ludoHue(c.hue), c.dark, c.size, c.heading, c.style, &shadows);
        }
        EXPECT_LE(test::largestDifference(viaKept, live), 3);
        // The probe follows the lifted token: for base it is x = 200, y = (110 - 11) × 2 = 198. It
        // must differ from the background, so that two empty pictures cannot pass.
        EXPECT_NE(viaKept.pixel(int(100 * c.ratio), int((110 - 0.55 * c.size * c.style.lift) * c.ratio)), QColor(0xFF5A7040).rgba());
    }
    // A disc and an aeroplane for the first look and for each part changed alone, but the heading (an
    // aeroplane alone) and the lift, which only moves them.
    EXPECT_EQ(kept.movingSize(), 2 + 2 * 7 + 1);
}

// A layer twice its size draws the board through the painter's own scale into an image of ratio 1: a resting
// token kept at that scale is the live token, not a picture of ratio 1 blown up.
TEST(LudoPieces, ARestingTokenDrawnThroughThePaintersOwnScaleIsTheLiveToken)
{
    const LudoPlaneStyle style{1, false, 0, 1};
    // The kept picture's corner (2 r left of and 1.2 r above the centre, r = 0.43 × 40) on a whole pixel.
    const QPointF centre(100.4, 110.64);
    for (const double own : {1.0, 2.0}) {
        SCOPED_TRACE(own);
        LudoTokenImages kept;
        // The image grows with the scale but its device pixel ratio stays 1, so the painter's
        // transform is the only sign of the real resolution.
        QImage viaKept(int(200 * own), int(200 * own), QImage::Format_ARGB32_Premultiplied);
        viaKept.fill(QColor(0xFF5A7040));
        QImage live = viaKept;
        {
            QPainter p(&viaKept);
            p.scale(own, own);
            kept.paint(p, centre, ludoHue(QStringLiteral("blue")), false, 40, std::numbers::pi / 2, style);
        }
        {
            QPainter p(&live);
            p.scale(own, own);
            paintLudoPlane(p, centre, ludoHue(QStringLiteral("blue")), false, 40, std::numbers::pi / 2, style);
        }
        EXPECT_LE(test::largestDifference(viaKept, live), 3);
    }
}

// The turn glow drawn through the painter's own scale into an image of ratio 1 (a layer twice its size) is the
// glow drawn on an image of that ratio: kept at the pixels it lands on, not a picture of ratio 1 blown up.
TEST(LudoPieces, TheTurnGlowDrawnThroughThePaintersOwnScaleIsTheGlowAtThatRatio)
{
    const QRectF rect(40, 30, 280, 280);
    QImage layer(800, 800, QImage::Format_ARGB32_Premultiplied);
    layer.fill(QColor(0xFF203040));
    QImage device = layer;
    // Both images have 800 pixels a side. One reaches 400 logical units through its ratio, the
    // other through the painter's scale of 2.
    device.setDevicePixelRatio(2);
    LudoGlowImages kept;
    {
        QPainter p(&layer);
        p.scale(2, 2);
        kept.paint(p, rect, 21, 6, 3, QColor(0xFFFFD54A), 1);
    }
    {
        QPainter p(&device);
        kept.paint(p, rect, 21, 6, 3, QColor(0xFFFFD54A), 1);
    }
    // Set back so that the two images are compared pixel for pixel under the same ratio.
    device.setDevicePixelRatio(1);
    EXPECT_LE(test::largestDifference(layer, device), 3);
}

TEST(LudoPieces, TheKeptTurnRimIsTheLiveStrokeWhateverPartOfItChanges)
{
    struct Case {
        QRectF rect;
        double radius;
        double width;
        QRgb colour;
        double ratio;
        // Drawn through the painter's own scale into an image of ratio 1, as a layer twice its size is.
        bool layer = false;
    };
    // The colour is slightly translucent, so the rim's blend with the background is compared as
    // well.
    const Case base{{40, 30, 280, 280}, 21, 4, 0xF2FFFFFF, 2};
    std::vector<Case> cases{base};
    for (int part = 0; part < 7; ++part) {
        Case c = base;
        switch (part) {
        case 0: c.rect = {30, 50, 200, 150}; break;
        // At ratio 2 this corner falls on device position (80.6, 61.6), between pixels, which is
        // the case the wider tolerance below is for.
        case 5: c.rect = {40.3, 30.8, 280, 280}; break;
        case 1: c.radius = 6; break;
        case 2: c.width = 6; break;
        case 3: c.colour = 0xFF40A0E0; break;
        case 4: c.ratio = 1; break;
        case 6: c.layer = true; break;
        }
        cases.push_back(c);
    }
    LudoGlowImages kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height() << " r "
                                        << c.radius << " w " << c.width << " ratio " << c.ratio << " layer " << c.layer);
        QImage viaKept(int(400 * c.ratio), int(400 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        // A layer case keeps the larger image but declares ratio 1; the missing factor is put on
        // both painters below, so the rim covers the same pixels either way.
        viaKept.setDevicePixelRatio(c.layer ? 1 : c.ratio);
        viaKept.fill(QColor(0xFF203040));
        QImage live = viaKept;
        const double own = c.layer ? c.ratio : 1;
        {
            QPainter p(&viaKept);
            p.scale(own, own);
            kept.paintRim(p, c.rect, c.radius, c.width, QColor::fromRgba(c.colour));
        }
        {
            QPainter p(&live);
            p.scale(own, own);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgba(c.colour), c.width));
            p.drawRoundedRect(c.rect, c.radius, c.radius);
        }
        // Off whole pixels the stroke lands on another part of the rasteriser's sub-pixel grid: a few levels.
        EXPECT_LE(test::largestDifference(viaKept, live), 6);
        // The stroke is centred on the rectangle's edge, so the pixel at the left edge, halfway
        // down, must be covered: (80, 340) for base. This rules out two pictures without a rim.
        EXPECT_NE(viaKept.pixel(int(c.rect.left() * c.ratio), int(c.rect.center().y() * c.ratio)), qRgba(0x20, 0x30, 0x40, 0xFF));
    }
}

} // namespace
} // namespace kavo::ludo_tests
