// The connect four texts and the rules sheet: languages, placeholders, the reason and refusal words, the
// sheet's size and diagrams.
#include "games/connect4/connect4_rules_sheet.h"
#include "games/connect4/connect4_strings.h"

#include "games/shell/game_texts.h"

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::connect4;

TEST(Connect4Texts, LanguagesPlaceholdersAndUnknownKeys)
{
    EXPECT_EQ(connect4TextFor(u"pt", QStringLiteral("column_full")), QStringLiteral("Essa coluna está cheia"));
    // Italian has no texts of its own here, so the English one is returned.
    EXPECT_EQ(connect4TextFor(u"it", QStringLiteral("column_full")), QStringLiteral("That column is full"));
    EXPECT_EQ(connect4TextFor(u"en", QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), 5)}), QStringLiteral("Move 5"));
    // An unknown key comes back as it stands, which makes a mistyped key visible on screen instead
    // of leaving a blank.
    EXPECT_EQ(connect4TextFor(u"en", QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    // Every key has its nine languages.
    for (const char* key : {"connect4", "tip", "classic_board", "watch_only", "discs_n"})
        for (const char* language : {"zh", "ja", "ko", "es", "fr", "de", "pt", "ru"})
            EXPECT_NE(connect4TextFor(QString::fromLatin1(language), QString::fromLatin1(key)), QString::fromLatin1(key)) << key << language;
}

TEST(Connect4Texts, ReasonsAndRefusals)
{
    // A known reason wins over the flags: "resign" stays a resignation although full and four are
    // both set. Without a known reason, a full board is named before four in a row, and with
    // neither flag set the text is the resignation. The unknown word "other" therefore falls
    // through to the four flag.
    const struct {
        bool full;
        bool four;
        std::optional<QString> reason;
        const char* text;
    } cases[] = {
        {false, false, std::nullopt, "Resignation"},
        {true, true, QStringLiteral("resign"), "Resignation"},
        {false, true, QStringLiteral("timeout"), "Out of time"},
        {false, false, QStringLiteral("agreement"), "Agreed draw"},
        {false, true, QStringLiteral("full"), "Board full"},
        {true, false, QStringLiteral("line"), "Four in a row"},
        {true, true, std::nullopt, "Board full"},
        {false, true, QStringLiteral("other"), "Four in a row"},
    };
    // With nullptr as the first argument the texts come out in English.
    for (const auto& c : cases) EXPECT_EQ(connect4ReasonText(nullptr, c.full, c.four, c.reason), QString::fromUtf8(c.text)) << c.text;
    const BoardRejectionText full = connect4RejectionText(nullptr, Connect4TapRejection::full);
    EXPECT_EQ(full.title, QStringLiteral("That column is full"));
    EXPECT_EQ(full.body, QStringLiteral("Pick a column with room at the top."));
    // The body is optional, and this refusal has a title alone, so callers must check before
    // showing it.
    EXPECT_FALSE(connect4RejectionText(nullptr, Connect4TapRejection::notYourTurn).body);
}

TEST(Connect4RulesSheet, SizesAndTexts)
{
    // The card's height follows the room it is given up to a point: 500 gives 460, while 1000
    // gives 720, so the card does not fill a tall window.
    EXPECT_EQ(RulesSheetFrame::cardHeight(connect4RulesOptions(), 500), 460);
    EXPECT_EQ(RulesSheetFrame::cardHeight(connect4RulesOptions(), 1000), 720);
    // The diagram likewise stays narrower than its space, 200 of 240 and 300 of 400.
    EXPECT_EQ(connect4DiagramWidth(240), 200);
    EXPECT_EQ(connect4DiagramWidth(400), 300);
    // The rules table falls back to English for Italian in the same way as the game's other texts,
    // and the German line shows that a language it holds is used.
    EXPECT_EQ(gameTableText(connect4RulesTable(), u"it", QStringLiteral("goal_t")), QStringLiteral("Four in a row"));
    EXPECT_EQ(gameTableText(connect4RulesTable(), u"de", QStringLiteral("end_t")), QStringLiteral("Remis und Partieende"));
}

TEST(Connect4RulesSheet, TheDropPageAimsColumnFourWithItsGhostInRowThree)
{
    const auto& diagrams = connect4RuleDiagrams();
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(diagrams.size(), 5u);
    EXPECT_EQ(diagrams[1].first, QStringLiteral("drop"));
    // The diagram is laid out for a width of 300, the value connect4DiagramWidth gives for 400,
    // and the cell size of 40 checked below belongs to that width.
    const Connect4Paint paint = connect4DiagramPaint(diagrams[1].second, 300, false);
    EXPECT_EQ(paint.aim, 4);
    EXPECT_EQ(paint.aimDisc, 1);
    EXPECT_EQ(paint.aimRow, 3);
    EXPECT_DOUBLE_EQ(paint.geometry.cell, 40);
    // The goal page's line runs across Red's four, standing whole.
    const Connect4Paint goal = connect4DiagramPaint(diagrams[0].second, 300, false);
    // The paint takes just the two end cells of the line, whereas the position's winning line
    // lists each cell. On seven columns, 36 and 39 are columns 1 and 4 of the bottom row.
    EXPECT_EQ(goal.winningLine, (std::vector<int>{36, 39}));
    EXPECT_EQ(goal.line, 1);
    // The goal page shows a finished picture, with the line at its full length of 1 and no disc in
    // the air.
    EXPECT_FALSE(goal.dropping);
}
