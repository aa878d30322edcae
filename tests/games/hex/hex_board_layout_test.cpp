// The hex board geometry: the orientation chosen by the area, the cell under every centre, the rounding
// between two cells, the bands that hit nothing, and the outline's spans.
#include "games/hex/hex_board_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kavo::hex;

TEST(HexLayoutTest, TheAreaChoosesTheOrientationUnlessOneIsGiven)
{
    struct Case {
        QSizeF area;
        std::optional<bool> forced;
        bool upright;
    };
    for (const Case& c : {Case{{1000, 1000}, std::nullopt, false}, Case{{400, 413}, std::nullopt, true},
                          Case{{400, 900}, std::nullopt, true}, Case{{900, 400}, std::nullopt, false},
                          Case{{400, 900}, false, false}, Case{{1000, 1000}, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        EXPECT_EQ(HexLayout(11, c.area, c.forced).upright(), c.upright);
    }
    // Just under the 3 % the board keeps lying.
    EXPECT_FALSE(HexLayout(11, QSizeF(400, 411)).upright());
}

TEST(HexLayoutTest, EveryCentreHitsItsCellInBothOrientations)
{
    for (int n : {9, 11, 13, 19})
        for (bool upright : {false, true}) {
            const HexLayout layout(n, QSizeF(800, 700), upright);
            for (int i = 0; i < n * n; ++i) ASSERT_EQ(layout.hit(layout.cell(i)), i) << n << " " << upright << " " << i;
        }
}

TEST(HexLayoutTest, APointBetweenTwoCellsFollowsTheRounding)
{
    const HexLayout layout(11, QSizeF(800, 500), false);
    // Halfway between (row 5, column 5) and (row 5, column 6): q = 5.5 rounds away from zero to 6.
    const QPointF between = (layout.cell(5 * 11 + 5) + layout.cell(5 * 11 + 6)) / 2;
    EXPECT_EQ(layout.hit(between), 5 * 11 + 6);
    // Halfway between (5, 5) and (6, 5) below it: r = 5.5 keeps q and rounds r to 6.
    const QPointF below = (layout.cell(5 * 11 + 5) + layout.cell(6 * 11 + 5)) / 2;
    EXPECT_EQ(layout.hit(below), 6 * 11 + 5);
}

TEST(HexLayoutTest, TheBandsAndTheOutsideHitNothing)
{
    for (bool upright : {false, true}) {
        const HexLayout layout(11, QSizeF(800, 800), upright);
        for (int k = 0; k < 4; ++k) {
            const QRectF band = layout.band(k).boundingRect();
            // The middle of each band's outer side, 1 unit past the outer cells.
            const auto inner = layout.rhombusUnits(1.0);
            const QPointF mid = layout.toScreen((inner[k] + inner[(k + 1) % 4]) / 2);
            EXPECT_TRUE(band.contains(mid)) << k;
            EXPECT_EQ(layout.hit(mid), std::nullopt) << k << " " << upright;
        }
        EXPECT_EQ(layout.hit(QPointF(-500, -500)), std::nullopt);
    }
}

TEST(HexLayoutTest, TheLyingSpansOfTheFourSizes)
{
    struct Span {
        int n;
        double x;
        double y;
    };
    for (const Span& s : {Span{9, 16.573, 9.568}, Span{11, 19.573, 11.300}, Span{13, 22.573, 13.032}, Span{19, 31.573, 18.228}}) {
        const QSizeF span = HexLayout(s.n, QSizeF(100, 100)).outlineSpan(false);
        EXPECT_NEAR(span.width(), s.x, 0.001) << s.n;
        EXPECT_NEAR(span.height(), s.y, 0.001) << s.n;
        EXPECT_NEAR(span.width() / span.height(), std::numbers::sqrt3, 1e-9);
    }
}

TEST(HexLayoutTest, TheCornersAndTheirOffsets)
{
    const HexLayout layout(5, QSizeF(340, 200), false, 1.0);
    const auto plain = layout.rhombusUnits(0);
    EXPECT_EQ(plain[0], QPointF(0, 0));
    EXPECT_NEAR(plain[2].x(), 6, 1e-9);
    // The 60° corners move 2m along their bisector, the 120° ones 2m/√3.
    const auto out = layout.rhombusUnits(1);
    EXPECT_NEAR(std::hypot(out[0].x() - plain[0].x(), out[0].y() - plain[0].y()), 2, 1e-9);
    EXPECT_NEAR(std::hypot(out[1].x() - plain[1].x(), out[1].y() - plain[1].y()), 2 / std::numbers::sqrt3, 1e-9);
    // The outline fills the area at fit 1.
    EXPECT_NEAR(layout.scale() * layout.outlineSpan(false).width(), 340, 1e-6);
}
