// The piece-set path parser: each command absolute and relative, the reflections of the smooth curves,
// arcs against hand-computed points, the tokens it skips and the data it refuses.
#include "games/shell/game_svg_path.h"

#include "base/errors.h"
#include "tests/verad/path_points.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <vector>

namespace kavo {
namespace {

using test::pathPointsOf;

void expectPoints(const char* data, const std::vector<QPointF>& expected)
{
    test::expectPathPoints(parseSvgPath(QString::fromLatin1(data)), expected, data);
}

TEST(SvgPath, LinesMovesAndCloses)
{
    expectPoints("M10 20 30 40", {{10, 20}, {30, 40}});
    expectPoints("m10 20 l5 5", {{10, 20}, {15, 25}});
    expectPoints("M0 0 H5 V5 Z", {{0, 0}, {5, 0}, {5, 5}, {0, 0}});
    expectPoints("M1 1h3v4H0V2", {{1, 1}, {4, 1}, {4, 5}, {0, 5}, {0, 2}});
    // After a close the current point is the subpath start, so a relative move starts there.
    expectPoints("M2 2 L6 2 z m1 1 l1 0", {{2, 2}, {6, 2}, {2, 2}, {3, 3}, {4, 3}});
}

TEST(SvgPath, TokensOtherLettersAndSeparators)
{
    // 1.5.5 is two numbers; commas, plus signs and unknown letters separate.
    expectPoints("M1.5.5L2,3", {{1.5, 0.5}, {2, 3}});
    expectPoints("M+1+2 L 3 x 4", {{1, 2}, {3, 4}});
    expectPoints("M1e1-2E0", {{10, -2}});
    expectPoints("M0 0 B L4 4", {{0, 0}, {4, 4}});
}

TEST(SvgPath, CubicAndSmoothCubicCurves)
{
    // The S control is the last C control mirrored about the current point (10, 0): (10,0)*2 - (8,-4).
    expectPoints("M0 0 C2 -4 8 -4 10 0 S18 4 20 0", {{0, 0}, {2, -4}, {8, -4}, {10, 0}, {12, 4}, {18, 4}, {20, 0}});
    // Relative forms give the same curve.
    expectPoints("M0 0 c2 -4 8 -4 10 0 s8 4 10 0", {{0, 0}, {2, -4}, {8, -4}, {10, 0}, {12, 4}, {18, 4}, {20, 0}});
    // Without a cubic before, S starts at the current point.
    expectPoints("M0 0 L10 0 S18 4 20 0", {{0, 0}, {10, 0}, {10, 0}, {18, 4}, {20, 0}});
    // S after S mirrors the S's own second control point.
    expectPoints("M0 0 S4 4 10 0 S16 -4 20 0", {{0, 0}, {0, 0}, {4, 4}, {10, 0}, {16, -4}, {16, -4}, {20, 0}});
}

TEST(SvgPath, QuadraticAndSmoothQuadraticCurves)
{
    // Qt stores quadratics as cubics: controls at 2/3 of the way to the quadratic's control point.
    const QPainterPath q = parseSvgPath(QStringLiteral("M0 0 Q5 10 10 0 T20 0"));
    const auto points = pathPointsOf(q);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_NEAR(points[3].x(), 10, 1e-9);
    // T's control is (15, -10), the mirror of (5, 10) about (10, 0): its first cubic control is
    // (10,0) + 2/3 * ((15,-10) - (10,0)).
    EXPECT_NEAR(points[4].x(), 10 + 2.0 / 3 * 5, 1e-9);
    EXPECT_NEAR(points[4].y(), -2.0 / 3 * 10, 1e-9);
    EXPECT_NEAR(points[6].x(), 20, 1e-9);
    EXPECT_NEAR(q.pointAtPercent(0.25).y(), 5, 1e-3); // the first arch peaks at 5 (half its control)
    // T with no quadratic before is a straight segment; T after T mirrors the T's control.
    const auto straight = pathPointsOf(parseSvgPath(QStringLiteral("M0 0 T10 0")));
    EXPECT_NEAR(straight[1].y(), 0, 1e-9);
    const auto chained = pathPointsOf(parseSvgPath(QStringLiteral("m0 0 q5 10 10 0 t10 0 t10 0")));
    ASSERT_EQ(chained.size(), 10u);
    EXPECT_NEAR(chained[9].x(), 30, 1e-9);
    EXPECT_NEAR(chained[7].y(), 2.0 / 3 * 10, 1e-9); // back up: (25, 10) mirrors (15, -10) about (20, 0)
}

TEST(SvgPath, ArcsEndWhereTheyShouldAndBulgeTheRightWay)
{
    // Half circles of radius 5 from (0, 10) to (10, 10): sweep 1 goes over the top, sweep 0 below.
    const QPainterPath upper = parseSvgPath(QStringLiteral("M0 10A5 5 0 0 1 10 10"));
    EXPECT_NEAR(upper.currentPosition().x(), 10, 1e-9);
    EXPECT_NEAR(upper.pointAtPercent(0.5).y(), 5, 1e-3);
    EXPECT_NEAR(parseSvgPath(QStringLiteral("M0 10a5 5 0 0 0 10 0")).pointAtPercent(0.5).y(), 15, 1e-3);
    // The large-arc flag picks three quarters of the circle around (5, 5) from (5, 0) to (10, 5).
    const QPainterPath large = parseSvgPath(QStringLiteral("M5 0 A5 5 0 1 0 10 5"));
    EXPECT_NEAR(large.currentPosition().x(), 10, 1e-9);
    EXPECT_NEAR(large.currentPosition().y(), 5, 1e-9);
    EXPECT_NEAR(large.boundingRect().left(), 0, 1e-2);
    // A line after an arc starts at its end; the arc leaves the smooth-curve control alone.
    expectPoints("M0 0 A0 5 0 0 1 10 0 l0 5", {{0, 0}, {10, 0}, {10, 5}});
}

TEST(SvgPath, DataThatEndsInsideACommandIsAFormatError)
{
    for (const char* data : {"M10", "M0 0 L5", "M0 0 C1 1 2 2 3", "M0 0 S1 1 2", "M0 0 Q1 1", "M0 0 T1", "M0 0 A1 1 0 0 1 5",
                             "M0 0 Z 5 5", "M1e999 0"})
        EXPECT_THROW((void)parseSvgPath(QString::fromLatin1(data)), FormatError) << data;
    EXPECT_TRUE(parseSvgPath(QString()).isEmpty());
}

} // namespace
} // namespace kavo
