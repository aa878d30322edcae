// The jigsaw generator, the seeded cut with its outlines and hash, and the grid and crop choices.
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavo::jigsaw {
namespace {

// An edge's text lists sign, centre, neck, head, height, sagStart and sagEnd in that order, so
// "1,458,91,160,201,21,12" has its centre at 458 and a height of 201.
std::vector<std::string> texts(const std::vector<JigsawEdge>& edges)
{
    std::vector<std::string> out;
    for (const auto& e : edges) out.push_back(e.text());
    return out;
}

// Every point a path passes through or steers by, in picture units once shifted by the piece's cell.
std::vector<JigsawPoint> pathPoints(const JigsawPath& path, double dx, double dy)
{
    std::vector<JigsawPoint> out;
    for (const auto& el : path.elements()) {
        // A cubic uses three points, a close none, and a move or line one. Entries of the point
        // array beyond that count are not part of the path and must not be collected.
        const int used = el.verb == JigsawPath::Verb::cubic ? 3 : el.verb == JigsawPath::Verb::close ? 0 : 1;
        for (int i = 0; i < used; ++i) out.push_back({el.points[i].x + dx, el.points[i].y + dy});
    }
    return out;
}

TEST(JigsawRng, SeedsAndDraws)
{
    JigsawRng one(1);
    // These are the values of a 32-bit xorshift with shifts 13, 17 and 5. From 1 the first step
    // gives 8193, the second changes nothing, and 8193 xor 262176 is 270369.
    EXPECT_EQ(one.next(), 270369u);
    EXPECT_EQ(one.next(), 67634689u);
    EXPECT_EQ(one.next(), 2647435461u);

    JigsawRng zero(0);
    // The seed 4294967296 is 2^32 and keeps no low bits, so it counts as 0. A xorshift at 0 would
    // stay there for good, so 0 is replaced by 2654435769 and all three generators run alike.
    JigsawRng wrapped(4294967296ull);
    JigsawRng golden(2654435769u);
    for (int i = 0; i < 5; ++i) {
        const auto n = zero.next();
        EXPECT_EQ(n, wrapped.next());
        EXPECT_EQ(n, golden.next());
    }

    JigsawRng a(7);
    JigsawRng b(7);
    for (int i = 0; i < 200; ++i) {
        // The second generator moves one step per round, so each helper of the first must use
        // exactly one draw. A helper that took two would put all later rounds out of step.
        const std::uint32_t n = b.next();
        const double u = n / 4294967296.0;
        switch (i % 4) {
        case 0: EXPECT_DOUBLE_EQ(a.unit(), u); break;
        case 1: EXPECT_DOUBLE_EQ(a.range(-3, 5), -3 + 8 * u); break;
        case 2: EXPECT_EQ(a.chance(0.5), u < 0.5); break;
        // Both ends are included, which makes 51 values: a draw of 270369 leaves 18 and gives -7.
        // The cast matters, since -25 added to an unsigned 18 would wrap to 4294967289.
        default: EXPECT_EQ(a.uni(-25, 25), -25 + static_cast<std::int64_t>(n % 51)); break;
        }
    }
    EXPECT_THROW(a.uni(3, 2), ArgumentError);
}

TEST(JigsawCut, TwoByTwoWithSeedOne)
{
    const JigsawCut cut(2, 2, 1);
    // A cut has rows * (cols - 1) right edges and (rows - 1) * cols bottom edges, here two of
    // each.
    EXPECT_EQ(texts(cut.rightEdges()), (std::vector<std::string>{"1,458,91,160,201,21,12", "-1,486,76,140,207,-9,16"}));
    EXPECT_EQ(texts(cut.bottomEdges()), (std::vector<std::string>{"1,484,86,125,235,15,-11", "1,431,91,143,206,-6,-12"}));
    EXPECT_EQ(cut.order(), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ(cut.rotations(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(texts(cut.edges()).size(), 4u);
    // The joined list holds the right edges first, so index 2 is the first bottom edge.
    EXPECT_EQ(cut.edges()[2], cut.bottomEdges()[0]);
    const std::string input = cut.hashInput();
    EXPECT_EQ(input.rfind("jigsaw-cut-v1|2|2|1|1,458,91,160,201,21,12;", 0), 0u) << input;
    // The text ends with the order and then the rotations, where a single dash stands for a cut
    // without turned pieces.
    EXPECT_TRUE(input.ends_with("|2,1,0,3|-")) << input;
    // The hash covers the whole text above, so a change in the draws, their sequence or the
    // formatting shows up here even when the cut still looks right.
    EXPECT_EQ(cutHash(cut), "e99bf35a4b04c4ad");

    const JigsawCut turned(2, 2, 1, true);
    // Turning pieces must leave the edges and the order as they were, so the draws for the
    // rotations may not come ahead of the others or shift them.
    EXPECT_EQ(texts(turned.edges()), texts(cut.edges()));
    EXPECT_EQ(turned.order(), cut.order());
    EXPECT_EQ(turned.rotations(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_TRUE(turned.hashInput().ends_with("|2,1,0,3|0,1,0,0"));
    EXPECT_EQ(cutHash(turned), "1ae1a4b38e55d351");
}

TEST(JigsawCut, SeedIsStoredReducedAndEdgesAreValues)
{
    EXPECT_EQ(JigsawCut(2, 2, 0).hashInput().rfind("jigsaw-cut-v1|2|2|0|", 0), 0u);
    // 4294967297 is 2^32 + 1, which reduces to 1. The reduced seed is also what goes into the hash
    // text, so both numbers name the same cut.
    EXPECT_EQ(JigsawCut(2, 2, 4294967297ull).seed(), 1u);
    EXPECT_EQ(JigsawCut(2, 2, 4294967297ull).hashInput(), JigsawCut(2, 2, 1).hashInput());
    // Seed 0 cuts with the generator's start value but keeps 0 in its name.
    EXPECT_EQ(texts(JigsawCut(2, 2, 0).edges()), texts(JigsawCut(2, 2, 2654435769u).edges()));

    const JigsawEdge a = JigsawCut(2, 2, 1).rightEdges()[0];
    JigsawEdge b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<JigsawEdge>()(a), std::hash<JigsawEdge>()(b));
    // The edge was copied with a sagEnd of 12, so this changes a single field by one and is enough
    // to make the two unequal.
    b.sagEnd = 13;
    EXPECT_NE(a, b);
    EXPECT_THROW(JigsawCut(0, 3, 1), ArgumentError);
}

TEST(JigsawCut, EdgesStayInTheirRangesAndOrderIsAPermutation)
{
    const JigsawCut cut(9, 13, 424242, true);
    // Nine rows of twelve inner seams make 108 right edges, and eight rows of thirteen make 104
    // bottom edges.
    EXPECT_EQ(cut.rightEdges().size(), 9u * 12u);
    EXPECT_EQ(cut.bottomEdges().size(), 8u * 13u);
    for (const JigsawEdge& e : cut.edges()) {
        EXPECT_TRUE(e.sign == 1 || e.sign == -1);
        EXPECT_TRUE(e.centre >= 420 && e.centre <= 580);
        EXPECT_TRUE(e.neck >= 70 && e.neck <= 95);
        EXPECT_TRUE(e.head >= 125 && e.head <= 160);
        EXPECT_TRUE(e.height >= 190 && e.height <= 240);
        EXPECT_TRUE(e.sagStart >= -25 && e.sagStart <= 25);
        EXPECT_TRUE(e.sagEnd >= -25 && e.sagEnd <= 25);
    }
    // Sorts a copy, because the cut keeps its own order. If each index from 0 to 116 occurs once,
    // the sorted value equals its position.
    std::vector<int> sorted = cut.order();
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < cut.count(); ++i) EXPECT_EQ(sorted[i], i);
    for (const int r : cut.rotations()) EXPECT_TRUE(r >= 0 && r <= 3);
}

TEST(JigsawCut, SegmentsFollowTheSeamShape)
{
    const JigsawEdge e = JigsawCut(2, 2, 1).rightEdges()[0]; // 1,458,91,160,201,21,12
    // Six cubics run from 0 to 1000 along the side, with the second coordinate measured across it.
    // Here the neck starts at 458 - 91 = 367, the tip is at (458, 201), and the neck ends at 549.
    // The sign is not applied yet; that happens when the seam is placed on the board.
    const auto s = e.segments();
    EXPECT_EQ(s[0].control1, (JigsawPoint{0.5 * (458 - 91), 21}));
    EXPECT_EQ(s[0].end, (JigsawPoint{458 - 91, 0}));
    EXPECT_EQ(s[2].end, (JigsawPoint{458, 201}));
    EXPECT_EQ(s[4].end, (JigsawPoint{458 + 91, 0}));
    EXPECT_EQ(s[5].control2, (JigsawPoint{458 + 91 + 0.5 * (1000 - 458 - 91), 12}));
    // The last cubic must end exactly on the corner at 1000, since the next side of the outline
    // starts there.
    EXPECT_EQ(s[5].end, (JigsawPoint{1000, 0}));
}

TEST(JigsawCut, OutlinesAreCachedClosedAndShareTheirSeams)
{
    const JigsawCut cut(3, 4, 99);
    const JigsawPath& first = cut.outline(0);
    // Compares addresses, not contents: asking twice must return the same stored path.
    EXPECT_EQ(&first, &cut.outline(0));

    // Top-left: straight along the top, straight up the left side, clockwise.
    const auto& els = first.elements();
    // Guards the indexing below, which reads the second element and the one before the last.
    ASSERT_GE(els.size(), 4u);
    EXPECT_EQ(els.front().verb, JigsawPath::Verb::move);
    EXPECT_EQ(els.front().points[0], (JigsawPoint{0, 0}));
    EXPECT_EQ(els[1].verb, JigsawPath::Verb::line);
    EXPECT_EQ(els[1].points[0], (JigsawPoint{1000, 0}));
    EXPECT_EQ(els[els.size() - 2].verb, JigsawPath::Verb::line);
    EXPECT_EQ(els[els.size() - 2].points[0], (JigsawPoint{0, 0}));
    EXPECT_EQ(els.back().verb, JigsawPath::Verb::close);
    // One straight side per border: the top-left piece has 2 lines and 12 cubics, an inner piece 24 cubics.
    EXPECT_EQ(els.size(), 1u + 1 + 6 + 6 + 1 + 1);
    // Piece 5 of a 3 by 4 cut is in row 1, column 1, so all four sides are seams of six cubics,
    // between one move and one close.
    EXPECT_EQ(cut.outline(5).elements().size(), 1u + 24 + 1);

    // Both pieces beside a seam pass through every placed point of it, so their outlines fit exactly.
    const auto contains = [&](int piece, JigsawPoint p) {
        // Outlines are kept relative to their own cell of 1000 units. Piece 5 is shifted by (1000,
        // 1000) to bring it onto the board.
        const auto points = pathPoints(cut.outline(piece), (piece % cut.cols()) * 1000.0, (piece / cut.cols()) * 1000.0);
        // The match is exact, without tolerance, so neighbours must arrive at identical
        // coordinates. One of them runs the seam backwards, but a reversed cubic still has the
        // same points.
        return std::find(points.begin(), points.end(), p) != points.end();
    };
    for (int r = 0; r < cut.rows(); ++r) {
        for (int c = 0; c < cut.cols(); ++c) {
            const int piece = r * cut.cols() + c;
            if (c + 1 < cut.cols()) {
                // A row has one right seam fewer than it has columns, hence the stride of cols -
                // 1: row 1, column 2 is seam 1 * 3 + 2 = 5.
                const JigsawEdge seam = cut.rightEdges()[r * (cut.cols() - 1) + c];
                for (const JigsawSegment& s : seam.segments())
                    for (const JigsawPoint q : {s.control1, s.control2, s.end}) {
                        // A right seam runs downwards, so its length becomes y and its height
                        // becomes x. With sign 1 a tip at (458, 201) in the first cell lands at
                        // (1201, 458), inside the right neighbour; with sign -1 it would be at x
                        // 799.
                        const JigsawPoint p{(c + 1) * 1000.0 + seam.sign * q.y, r * 1000.0 + q.x};
                        EXPECT_TRUE(contains(piece, p) && contains(piece + 1, p)) << piece << " right " << p.x << "," << p.y;
                    }
            }
            if (r + 1 < cut.rows()) {
                // Here the stride is the full number of columns, because each column has a seam to
                // the row below.
                const JigsawEdge seam = cut.bottomEdges()[r * cut.cols() + c];
                for (const JigsawSegment& s : seam.segments())
                    for (const JigsawPoint q : {s.control1, s.control2, s.end}) {
                        // A bottom seam runs along x, so the coordinates keep their places, and
                        // sign 1 pushes the tab down into the piece below.
                        const JigsawPoint p{c * 1000.0 + q.x, (r + 1) * 1000.0 + seam.sign * q.y};
                        EXPECT_TRUE(contains(piece, p) && contains(piece + cut.cols(), p)) << piece << " bottom " << p.x << "," << p.y;
                    }
            }
        }
    }
}

TEST(JigsawCut, OneRowOrColumnHasStraightBorders)
{
    const JigsawCut row(1, 3, 5);
    EXPECT_TRUE(row.bottomEdges().empty());
    EXPECT_EQ(row.rightEdges().size(), 2u);
    const JigsawCut column(3, 1, 5);
    EXPECT_TRUE(column.rightEdges().empty());
    // The single-column middle piece: top seam, straight right, bottom seam, straight left.
    const auto& els = column.outline(1).elements();
    EXPECT_EQ(els.size(), 1u + 6 + 1 + 6 + 1 + 1);
    // Index 0 is the move and 1 to 6 are the top seam, so the straight right side comes at 7 and
    // ends in the lower right corner.
    EXPECT_EQ(els[7].verb, JigsawPath::Verb::line);
    EXPECT_EQ(els[7].points[0], (JigsawPoint{1000, 1000}));
}

TEST(JigsawGrid, ChoosesColumnsAndRows)
{
    struct Case {
        int pieces, width, height, cols, rows;
    };
    // The number of pieces asked for is a target, not a promise: 12 on 16:9 becomes 5 by 2, which
    // is 10, and 150 on a square becomes 156. Even 0 pieces on a picture without size give 2 by 2.
    const Case cases[] = {
        {12, 1, 1, 3, 4},    {12, 4, 3, 4, 3},     {24, 1, 1, 5, 5},   {48, 1, 1, 7, 7},   {96, 1, 1, 10, 10},
        {150, 1, 1, 12, 13}, {150, 4, 3, 14, 11},  {12, 16, 9, 5, 2},  {0, 0, 0, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jigsawGrid(c.pieces, c.width, c.height), (JigsawGridSize{c.cols, c.rows})) << c.pieces << " on " << c.width << ":" << c.height;
    // Shapes longer than 2:1 are treated as 2:1 in both directions, so a panorama gets the same
    // grid as a picture twice as wide as high.
    for (const int pieces : {12, 48, 150}) {
        EXPECT_EQ(jigsawGrid(pieces, 3, 1), jigsawGrid(pieces, 2, 1));
        EXPECT_EQ(jigsawGrid(pieces, 1, 3), jigsawGrid(pieces, 1, 2));
    }
    EXPECT_EQ(jigsawGrid(100000, 1, 1).cols, 40);
}

TEST(JigsawGrid, CropsToTheGridShape)
{
    // The rows come first here, unlike in the grid size, which starts with the columns. Three rows
    // of four need a 4:3 shape, so a square of 1000 keeps 750 of its height and loses 125 at the
    // top and at the bottom.
    const JigsawCropRect tall = jigsawCrop(3, 4, 1000, 1000);
    EXPECT_DOUBLE_EQ(tall.left, 0);
    EXPECT_DOUBLE_EQ(tall.top, 125);
    EXPECT_DOUBLE_EQ(tall.right, 1000);
    EXPECT_DOUBLE_EQ(tall.bottom, 875);
    const JigsawCropRect wide = jigsawCrop(3, 4, 2000, 1000);
    // Now the width is too large: 1000 high needs 1333.3 wide, so a third of 1000 goes from each
    // side.
    EXPECT_NEAR(wide.left, 1000.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(wide.top, 0);
    EXPECT_NEAR(wide.right, 5000.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(wide.bottom, 1000);
}

} // namespace
} // namespace kavo::jigsaw
