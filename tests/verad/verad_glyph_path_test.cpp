// The path-data parser: every command in absolute and relative form, the tokeniser's rules, and a clear
// format error for each kind of malformed data.
#include "verad/verad_glyph_path.h"

#include "tests/verad/path_points.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <vector>

namespace kavo {
namespace {

void expectPoints(const QString& data, const std::vector<QPointF>& expected)
{
    test::expectPathPoints(veradSvgPath(data), expected, data.toStdString());
}

TEST(VeradSvgPath, LinesInAbsoluteAndRelativeForm)
{
    // A closed quadrilateral; the close adds the line back to the start.
    expectPoints("M4 20h4L19 9l-4-4L4 16z", {{4, 20}, {8, 20}, {19, 9}, {15, 5}, {4, 16}, {4, 20}});
    // Pairs after a move are lines of the same form.
    expectPoints("m1 1 2 2", {{1, 1}, {3, 3}});
    expectPoints("M1 1 2 2", {{1, 1}, {2, 2}});
    expectPoints("M1 1h3v4H0V2", {{1, 1}, {4, 1}, {4, 5}, {0, 5}, {0, 2}});
    expectPoints("M10 10v-2h-3", {{10, 10}, {10, 8}, {7, 8}});
    // Repeated numbers repeat the command.
    expectPoints("M0 0h1 1 1", {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    expectPoints("M0 0l1 1 1 1", {{0, 0}, {1, 1}, {2, 2}});
    // Numbers before any command belong to a move.
    expectPoints("5 6 7 8", {{5, 6}, {7, 8}});
}

TEST(VeradSvgPath, RelativeCommandsAfterACloseStartFromTheSubpathStart)
{
    expectPoints("M2 2h10v10zl1 1", {{2, 2}, {12, 2}, {12, 12}, {2, 2}, {2, 2}, {3, 3}});
    expectPoints("M2 2h10Zm1 1", {{2, 2}, {12, 2}, {2, 2}, {3, 3}});
}

TEST(VeradSvgPath, CubicCurves)
{
    expectPoints("M1 1C2 2 3 3 4 1", {{1, 1}, {2, 2}, {3, 3}, {4, 1}});
    // All three points of a relative curve are relative to its start.
    expectPoints("M1 1c1 1 2 2 3 0", {{1, 1}, {2, 2}, {3, 3}, {4, 1}});
    expectPoints("M0 0c1 0 1 1 1 1c0 1 1 1 1 1", {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 2}});
}

TEST(VeradSvgPath, Arcs)
{
    // A half circle of radius 5 from (0, 10) to (10, 10), clockwise on the y-down grid goes over the top.
    const QPainterPath upper = veradSvgPath("M0 10A5 5 0 0 1 10 10");
    EXPECT_NEAR(upper.currentPosition().x(), 10, 1e-9);
    EXPECT_NEAR(upper.currentPosition().y(), 10, 1e-9);
    EXPECT_NEAR(upper.boundingRect().top(), 5, 1e-3);
    EXPECT_NEAR(upper.pointAtPercent(0.5).y(), 5, 1e-3);
    // The other sweep goes under; the relative form is the same arc.
    EXPECT_NEAR(veradSvgPath("M0 10A5 5 0 0 0 10 10").pointAtPercent(0.5).y(), 15, 1e-3);
    EXPECT_NEAR(veradSvgPath("M0 10a5 5 0 0 0 10 0").pointAtPercent(0.5).y(), 15, 1e-3);
    // Radii too small grow to fit: the same half circle.
    EXPECT_NEAR(veradSvgPath("M0 10A1 1 0 0 1 10 10").pointAtPercent(0.5).y(), 5, 1e-3);
    // The large arc of a circle of radius 8.5 through two points of a vertical chord.
    const QPainterPath ring = veradSvgPath("M20 11.5a8.5 8.5 0 1 1 0 1");
    EXPECT_GT(ring.boundingRect().width(), 16.5);
    // A zero radius draws a straight line; an arc to its own start draws nothing.
    expectPoints("M1 1A0 5 0 0 1 4 5", {{1, 1}, {4, 5}});
    expectPoints("M1 1A5 5 0 0 1 1 1", {{1, 1}});
    // A rotated ellipse still ends on its end point.
    const QPainterPath rotated = veradSvgPath("M2 2A6 3 30 1 0 12 8");
    EXPECT_NEAR(rotated.currentPosition().x(), 12, 1e-9);
    EXPECT_NEAR(rotated.currentPosition().y(), 8, 1e-9);
    // Flags are ordinary numbers: "11" written together is one number (a set large-arc flag), so the
    // sweep flag is then read from the next token.
    EXPECT_NO_THROW((void)veradSvgPath("M0 0a5 5 0 11 10 0 0"));
}

TEST(VeradSvgPath, Tokeniser)
{
    // 1.5.5 is 1.5 then .5; -4-2 is -4 then -2; an exponent is part of the number.
    expectPoints("M1.5.5L-4-2", {{1.5, 0.5}, {-4, -2}});
    expectPoints("M1e1 2E-1", {{10, 0.2}});
    expectPoints("M2. +3", {{2, 3}});
    // A number too small for a double is zero, not an error.
    expectPoints("M1e-400 4", {{0, 4}});
    expectPoints("M-0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001 4", {{0, 4}});
    // A stray e between numbers and any other character are separators.
    expectPoints("M1 e 2 , ; 3#4", {{1, 2}, {3, 4}});
    // A round point: a 0.01 stroke, a real line of zero area.
    expectPoints("M6 12h.01", {{6, 12}, {6.01, 12}});
    EXPECT_TRUE(veradSvgPath("").isEmpty());
    EXPECT_TRUE(veradSvgPath("   ").isEmpty());
}

struct MalformedCase {
    const char* data;
    const char* message;
};

TEST(VeradSvgPath, MalformedDataFailsWithAFormatError)
{
    const MalformedCase cases[] = {
        {"M1 1Q2 2 3 3", "Unsupported SVG command Q"},
        {"M1 1s2 2 3 3", "Unsupported SVG command s"},
        {"M1 1S2 2 3 3", "Unsupported SVG command S"},
        {"M1 1T2 2", "Unsupported SVG command T"},
        {"X", "Unsupported SVG command X"},
        {"M1 L2 3", "Invalid number \"L\" in path data"},
        {"M1 1C1 1 2 2 3", "Path data ends before the numbers of its last command"},
        {"M1", "Path data ends before the numbers of its last command"},
        {"M1 1A5 5 0 0 1 4", "Path data ends before the numbers of its last command"},
        {"M1 1h", "Path data ends before the numbers of its last command"},
        {"M1 1L1e999 2", "Number out of range \"1e999\" in path data"},
        {"M1 1A1e400 5 0 0 1 4 4", "Number out of range \"1e400\" in path data"},
        {"M1 1h2z3 4", "Numbers after the close command z"},
        {"M1 1L0.0001e99999999999999999999 2", "Number out of range \"0.0001e99999999999999999999\" in path data"},
    };
    for (const MalformedCase& c : cases) {
        try {
            (void)veradSvgPath(QString::fromLatin1(c.data));
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const VeradPathError& error) {
            EXPECT_EQ(error.message(), c.message) << c.data;
            EXPECT_STREQ(error.typeName(), "FormatError");
            EXPECT_EQ(error.source(), QString::fromLatin1(c.data));
        }
    }
    EXPECT_THROW((void)veradSvgPath("M1 1Q2 2 3 3"), FormatError);
}

TEST(VeradSvgPath, HostileInputNeverCrashes)
{
    // Extreme but finite numbers, many commands, and noise are all handled without failure or hang.
    EXPECT_NO_THROW((void)veradSvgPath("M0 0A1e300 1e-300 1e300 1 1 1e300 -1e300"));
    EXPECT_NO_THROW((void)veradSvgPath("M0 0A1e-300 1e-300 0 1 1 1e300 1e300"));
    EXPECT_NO_THROW((void)veradSvgPath("M1.7976931348623157e308 0L-1.7976931348623157e308 1e308"));
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("l1 1a2 2 0 0 1 1 1");
    EXPECT_EQ(veradSvgPath(QStringLiteral("M0 0") + many).currentPosition(), QPointF(40000, 40000));
    EXPECT_NO_THROW((void)veradSvgPath(QString(1000, QChar(0x00e9)) + QStringLiteral("\u0663 M1 1")));
}

} // namespace
} // namespace kavo
