// The hall layout: the column wish under a large text scale, the art from the cell, rows as tall as their
// longest name, a wrapping summary raising every row, and the bounded text-height cache.
#include "games/hall/game_hall_layout.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const GameHallTextStyle kName{16, 600, std::nullopt};
const GameHallTextStyle kMeta{12, 400, std::nullopt};

// Measures with a height cache of its own on each call, so no case depends on what another has
// measured. Only the width, the text scale, the names and the summaries vary; the rest stays
// fixed.
GameHallLayout measure(double width, double scale, std::vector<std::pair<QString, QString>> names,
                       std::vector<QString> summaries = {QStringLiteral("2 players")})
{
    GameHallTextHeights heights;
    return GameHallLayout::measureWith(heights, kName, kMeta, scale, QStringLiteral("en"), names, summaries, QStringLiteral("Creating a room…"),
                                       std::nullopt, width, 20, 1280);
}

const std::vector<std::pair<QString, QString>> kShort{{"a", "Chess"}, {"b", "Go"}, {"c", "Hex"}};

TEST(HallLayout, ANameSizeOf30GivesOneColumnAt580AndTheUsualCountAt600)
{
    // Scales the name's size of 16 to exactly 30.
    const double scale = 30.0 / 16;
    EXPECT_EQ(measure(580, scale, kShort).columns, 1);
    EXPECT_EQ(measure(600, scale, kShort).columns, 4);
    // The same 580 that holds one column at the large scale holds three at scale 1, so it is the
    // text and not the width alone that reduces the count.
    EXPECT_EQ(measure(580, 1, kShort).columns, 3);
}

TEST(HallLayout, TheArtFollowsTheCellWithin88And150)
{
    // A width of 100 would give less art than the lower limit, so it stops at 88. At 300 and scale
    // 2 a single cell takes the whole width and the art stops at 150.
    EXPECT_EQ(measure(100, 1, kShort).artHeight, 88);
    EXPECT_EQ(measure(300, 2, kShort).gridSlots.cellWidth(), 300);
    EXPECT_EQ(measure(300, 2, kShort).artHeight, 150);
}

TEST(HallLayout, RowsAreAsTallAsTheirLongestNameAndAWrappingSummaryRaisesEveryRow)
{
    const std::vector<std::pair<QString, QString>> names{
        {"a", "Chess"}, {"b", "Go"}, {"c", "A very long game name that surely wraps onto more lines"}, {"d", "Hex"}, {"e", "Ludo"}};
    // Five names in two columns make three rows: a and b, c and d, and e alone. Only the middle
    // one holds the long name.
    const GameHallLayout layout = measure(320, 1, names);
    ASSERT_EQ(layout.columns, 2);
    const std::vector<double> rows = layout.rowHeights({"a", "b", "c", "d", "e"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_LT(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
    // The tile height is that of the tallest row, here the one with the wrapping name.
    EXPECT_EQ(layout.tileHeight, rows[1]);

    const GameHallLayout wrapped = measure(320, 1, names, {QStringLiteral("2 players"),
                                                             QStringLiteral("A summary line so long that it has to wrap onto a second line")});
    const double extra = wrapped.fixedHeight - layout.fixedHeight;
    // Makes sure that the long summary really wrapped; with no difference the comparison below
    // would prove nothing.
    EXPECT_GT(extra, 5);
    const std::vector<double> raised = wrapped.rowHeights({"a", "b", "c", "d", "e"});
    // The summary's extra height belongs to the fixed part of a tile, so it is added to each row,
    // whichever game it comes from. One pixel of tolerance is allowed.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(raised[i] - rows[i], extra, 1.0) << i;
}

TEST(HallLayout, The601stHeightEvictsTheOldestAndAFontChangeEmptiesTheCache)
{
    GameHallTextHeights heights;
    // Six hundred different texts fill the cache exactly to its bound, with "0" as the oldest.
    for (int i = 0; i < 600; ++i) (void)heights.height(QString::number(i), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100);
    EXPECT_EQ(heights.size(), 600);
    EXPECT_TRUE(heights.contains(QStringLiteral("0"), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100));
    (void)heights.height(QStringLiteral("new"), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100);
    EXPECT_EQ(heights.size(), 600);
    EXPECT_FALSE(heights.contains(QStringLiteral("0"), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100));
    // "1" is still there: one new height pushes out one old one, not a whole batch.
    EXPECT_TRUE(heights.contains(QStringLiteral("1"), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100));
    // The signal is emitted by hand, and the cache has to be empty as soon as the emit returns.
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(heights.size(), 0);
    // Another hall's heights are its own.
    GameHallTextHeights other;
    (void)other.height(QStringLiteral("new"), kName, 1, Qt::LeftToRight, QStringLiteral("en"), 100);
    EXPECT_EQ(heights.size(), 0);
}

} // namespace

// Heights of many widths and styles share the one bound: the oldest goes whatever its width, and a text
// measured again where its height went gets the same height.
TEST(HallLayout, HeightsOfEveryWidthAndStyleShareTheBoundOldestFirst)
{
    GameHallTextHeights heights;
    const QString en = QStringLiteral("en");
    const QString text = QStringLiteral("International Draughts");
    const double first = heights.height(text, kName, 1, Qt::LeftToRight, en, 90);
    // With the text measured above this makes 600 entries, spread over two styles and the widths
    // 100 to 106. A bound kept per style or width would not be reached by them.
    for (int i = 0; i < 599; ++i)
        (void)heights.height(QString::number(i), i % 2 == 0 ? kName : kMeta, 1, Qt::LeftToRight, en, 100 + i % 7);
    EXPECT_EQ(heights.size(), 600);
    EXPECT_TRUE(heights.contains(text, kName, 1, Qt::LeftToRight, en, 90));
    // Style and width are both part of the key: the same text with the other style, or one pixel
    // wider, is not found.
    EXPECT_FALSE(heights.contains(text, kMeta, 1, Qt::LeftToRight, en, 90));
    EXPECT_FALSE(heights.contains(text, kName, 1, Qt::LeftToRight, en, 91));
    (void)heights.height(QStringLiteral("new"), kMeta, 1, Qt::LeftToRight, en, 300);
    EXPECT_EQ(heights.size(), 600);
    // Asking `contains` a moment ago did not make the entry younger; it is still the first to go.
    EXPECT_FALSE(heights.contains(text, kName, 1, Qt::LeftToRight, en, 90));
    EXPECT_TRUE(heights.contains(QStringLiteral("0"), kName, 1, Qt::LeftToRight, en, 100));
    // Measuring the evicted text again puts it in as the newest entry, which in turn pushes out
    // "0", by now the oldest. The size stays at 600.
    EXPECT_EQ(heights.height(text, kName, 1, Qt::LeftToRight, en, 90), first);
    EXPECT_FALSE(heights.contains(QStringLiteral("0"), kName, 1, Qt::LeftToRight, en, 100));
    EXPECT_EQ(heights.size(), 600);
    // A wider width lays the same name on fewer lines: the heights of two widths are apart.
    EXPECT_LT(heights.height(text, kName, 1, Qt::LeftToRight, en, 1000), first);
}
} // namespace kavo::test
