// The guandan hand's geometry: rows and columns for hands of every size, the lift and hit rules, the card
// rows' lines and the hand's display order in columns.
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_hand_layout.h"
#include "games/guandan/guandan_cards.h"
#include "tests/games/guandan/gd_hand_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::GdHand;

namespace {

std::vector<int> firstIds(int n)
{
    std::vector<int> ids(std::size_t(n), 0);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

TEST_F(GdHand, RowsForEveryHandSize)
{
    struct Case {
        int count;
        double width;
        double largest;
        double perWidth;
        double cardWidth;
        int rows;
    };
    const std::vector<Case> cases = {
        {0, 400, 80, 5, 80, 1},
        {27, 400, 80, 5, 80, 2},
        {2, 100, 80, 5, 40, 1},   // W / p = 20 still gives cards 40 wide
        {27, 900, 30, 6.1, 30, 2}, // a largest width below 40 is the card width: the clamp never crosses
        {10, 1000, 96, 6.1, 96, 1},
    };
    for (const Case& c : cases) {
        const GdHandLayout layout = GdHandLayout::rows(c.count, c.width, c.largest, c.perWidth);
        EXPECT_EQ(layout.mode, GdHandMode::rows);
        EXPECT_DOUBLE_EQ(layout.cardWidth, c.cardWidth) << c.count << " " << c.width;
        EXPECT_EQ(layout.rowCount, c.rows) << c.count << " " << c.width;
        EXPECT_EQ(layout.offsets.size(), std::size_t(c.count));
        EXPECT_EQ(layout.lineOf.size(), std::size_t(c.count));
        EXPECT_DOUBLE_EQ(layout.lift, 0.2 * c.cardWidth / 0.7);
        EXPECT_DOUBLE_EQ(layout.size.width(), c.width);
    }
    const GdHandLayout empty = GdHandLayout::rows(0, 400, 80, 5);
    EXPECT_DOUBLE_EQ(empty.size.height(), empty.lift + 80 / 0.7);

    const GdHandLayout two = GdHandLayout::rows(27, 400, 80, 5);
    for (int i = 0; i < 27; ++i) EXPECT_EQ(two.lineOf[std::size_t(i)], i >= 14 ? 1 : 0) << i;
    EXPECT_DOUBLE_EQ(two.offsets[14].y() - two.offsets[0].y(), 0.46 * 80 / 0.7);
    EXPECT_DOUBLE_EQ(two.liftOf(14), 0.55 * two.lift);
    EXPECT_DOUBLE_EQ(two.liftOf(13), two.lift);
}

TEST_F(GdHand, ColumnsShrinkByWholePixelsAndStack)
{
    // A single column takes cards 40 wide and is centred.
    const GdHandLayout single = GdHandLayout::columns({{1, 2, 3}}, 600, 84, 300);
    EXPECT_DOUBLE_EQ(single.cardWidth, 40);
    EXPECT_DOUBLE_EQ(single.offsets[0].x(), 280);
    const GdHandLayout one = GdHandLayout::columns({{5}}, 600, 64, 300);
    EXPECT_DOUBLE_EQ(one.size.height(), one.lift + 40 / 0.7);

    // Thirteen columns in 300: 64 falls to 51, the first width whose step reaches 0.4 c.
    std::vector<std::vector<int>> thirteen(13, std::vector<int>{0, 1});
    const GdHandLayout narrow = GdHandLayout::columns(thirteen, 300, 64, 300);
    EXPECT_DOUBLE_EQ(narrow.cardWidth, 51);
    const double step = narrow.offsets[2].x() - narrow.offsets[0].x();
    EXPECT_DOUBLE_EQ(step, (300 - 51) / 12.0);
    EXPECT_EQ(narrow.lineOf[2], 1);

    // Twenty columns in 300 stop at 40 with a step under 0.4 c.
    std::vector<std::vector<int>> twenty(20, std::vector<int>{0});
    const GdHandLayout crowded = GdHandLayout::columns(twenty, 300, 64, 300);
    EXPECT_DOUBLE_EQ(crowded.cardWidth, 40);
    EXPECT_LT(crowded.offsets[1].x() - crowded.offsets[0].x(), 16);

    // A tall column in a low area keeps the 0.38 c step and overflows; the short column sits on the same
    // bottom line.
    const GdHandLayout tall = GdHandLayout::columns({firstIds(9), {50}}, 600, 64, 100);
    EXPECT_DOUBLE_EQ(tall.cardWidth, 64);
    const double h = 64 / 0.7;
    EXPECT_DOUBLE_EQ(tall.lift, std::max(0.12 * h, 8.0));
    EXPECT_DOUBLE_EQ(tall.offsets[1].y() - tall.offsets[0].y(), 0.38 * 64);
    EXPECT_DOUBLE_EQ(tall.size.height(), tall.lift + 8 * 0.38 * 64 + h);
    EXPECT_DOUBLE_EQ(tall.offsets[9].y() + h, tall.offsets[8].y() + h);
    EXPECT_DOUBLE_EQ(tall.offsets[9].x() - tall.offsets[0].x(), 1.04 * 64);
    EXPECT_EQ(tall.rowCount, 1);
    EXPECT_EQ(tall.mode, GdHandMode::columns);

    const GdHandLayout none = GdHandLayout::columns({}, 600, 64, 300);
    EXPECT_TRUE(none.offsets.empty());
    EXPECT_DOUBLE_EQ(none.size.height(), none.lift + 40 / 0.7);
}

TEST_F(GdHand, HitTakesTheTopmostCardWhereItIsDrawn)
{
    const GdHandLayout layout = GdHandLayout::columns({{1, 2}, {3}}, 400, 64, 300);
    const double h = layout.cardHeight();
    const auto none = [](int) { return false; };
    const QPointF a = layout.offsets[0];
    const QPointF b = layout.offsets[1];
    EXPECT_EQ(layout.hit(a + QPointF(5, 2), none), 0);
    EXPECT_EQ(layout.hit(b + QPointF(5, 2), none), 1); // overlap: the later card wins
    EXPECT_EQ(layout.hit(QPointF(a.x() + 64, a.y() + 2), none), std::nullopt); // the gap right of column 0
    EXPECT_EQ(layout.hit(QPointF(a.x(), b.y() + h), none), std::nullopt); // bottom edge excluded
    const auto second = [](int i) { return i == 1; };
    EXPECT_EQ(layout.hit(QPointF(b.x() + 5, b.y() + h - 2), second), std::nullopt); // below a raised card: where it rested is free
    EXPECT_EQ(layout.hit(QPointF(b.x() + 5, b.y() - layout.lift + 1), second), 1);
}

TEST_F(GdHand, CardRowsAlignShorterLines)
{
    const QSizeF size = GdCardRow::sizeOf(7, 50, 0.36, 6);
    EXPECT_DOUBLE_EQ(size.width(), 5 * 0.36 * 50 + 50);
    EXPECT_DOUBLE_EQ(size.height(), 50 / 0.7 * 1.42);
    const auto places = GdCardRow::placesOf(7, 50, 0.36, 6, cards::DdzRowAlign::end);
    EXPECT_DOUBLE_EQ(places[6].x(), size.width() - 50);
    EXPECT_DOUBLE_EQ(places[6].y(), 0.42 * 50 / 0.7);
    EXPECT_DOUBLE_EQ(places[0].x(), 0);
    EXPECT_EQ(GdCardRow::sizeOf(0, 50, 0.36, 6), QSizeF(0, 0));
}

TEST_F(GdHand, ColumnsOfAHandAtLevelSeven)
{
    // The sevens are ids 24..27 and 78..81; the hearts 26 and 80 are wild.
    const std::vector<int> hand = {24, 25, 26, 27, 78, 79, 80, 81, 28, 32, 36, 40, 0, 52, 53, 4, 9, 13};
    const std::vector<std::vector<int>> groups = {{40, 36, 32, 28, 24}, {99}, {28}};
    const auto columns = gdHandColumns(hand, 7, groups);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0].size(), 5u); // the straight keeps its seven; the group of a gone card and the emptied one vanish
    EXPECT_NE(std::find(columns[0].begin(), columns[0].end(), 24), columns[0].end());
    std::size_t total = 0;
    for (const auto& column : columns) total += column.size();
    EXPECT_EQ(total, hand.size());
    const auto level = std::find_if(columns.begin() + 1, columns.end(), [](const std::vector<int>& column) {
        return gdRank(column.front()) == 7;
    });
    ASSERT_NE(level, columns.end());
    ASSERT_EQ(level->size(), 7u);
    EXPECT_TRUE(gdIsWild((*level)[5], 7));
    EXPECT_TRUE(gdIsWild((*level)[6], 7));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(gdIsWild((*level)[i], 7));
    EXPECT_TRUE(gdHandColumns({}, 7, groups).empty());
}

} // namespace
