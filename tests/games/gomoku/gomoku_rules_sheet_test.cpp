// The gomoku texts and rules sheet: the language columns and placeholders, the card heights and diagram
// widths, the seven pages with "done" on the last, and the registration under "gomoku".
#include "games/gomoku/gomoku_rules_sheet.h"

#include "games/gomoku/gomoku_registration.h"
#include "games/gomoku/gomoku_strings.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::gomoku;

namespace {

// Turns the sheet's void task into one with a result, so its end can be seen through test::caught.
// The task is taken by value and moved from, so the coroutine's frame keeps it alive while it
// waits.
QCoro::Task<bool> sheetClosed(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

TEST(GomokuTextsTest, LanguagesKeysAndPlaceholders)
{
    QWidget context;
    // Regional locales map to their language's column, so Brazilian Portuguese reads the
    // Portuguese text. A language without a column falls back to English, as Italian does here and
    // "xx" below.
    context.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(gomokuText(&context, QStringLiteral("rule_set")), QStringLiteral("Regras"));
    context.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    EXPECT_EQ(gomokuText(&context, QStringLiteral("gomoku")), QStringLiteral("五子棋"));
    context.setLocale(QLocale(QLocale::Italian));
    EXPECT_EQ(gomokuText(&context, QStringLiteral("rule_renju")), QStringLiteral("Renju"));
    EXPECT_EQ(gomokuText(nullptr, QStringLiteral("board_label")), QStringLiteral("Gomoku board"));
    EXPECT_EQ(gomokuTextFor(u"ru", QStringLiteral("gomoku")), QStringLiteral("Гомоку"));
    EXPECT_EQ(gomokuTextFor(u"xx", QStringLiteral("rule_set")), QStringLiteral("Rules"));
    // An unknown key comes back unchanged in every language instead of as an empty text.
    for (const char16_t* language : {u"en", u"zh", u"ja", u"ko", u"es", u"fr", u"de", u"pt", u"ru"})
        EXPECT_EQ(gomokuTextFor(language, QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(gomokuTextFor(u"en", QStringLiteral("move_n"), {{QStringLiteral("n"), 12}}), QStringLiteral("Move 12"));
    // The text has no {n} to fill, so the extra argument is ignored.
    EXPECT_EQ(gomokuTextFor(u"en", QStringLiteral("hint"), {{QStringLiteral("n"), 3}}), QStringLiteral("Hint"));
    EXPECT_EQ(gomokuTextFor(u"de", QStringLiteral("seat_wins"), {{QStringLiteral("name"), QStringLiteral("Ada")}}),
              QStringLiteral("Ada gewinnt"));
    // Every row has its nine texts, and the keys built at run time exist.
    for (const QString& key : gomokuTexts().table().keys()) EXPECT_EQ(gomokuTexts().table().row(key).size(), 9) << key.toStdString();
    for (const char* key : {"rule_freestyle_hint", "rule_renju_hint", "forbidden_33_body", "forbidden_44_body", "forbidden_long_body"})
        EXPECT_TRUE(gomokuTexts().table().contains(QString::fromLatin1(key))) << key;
    // The keys come in table order and not sorted: "rule_set" stands before "rule_freestyle".
    EXPECT_EQ(gomokuTexts().table().keys().mid(0, 8),
              (QStringList{"gomoku", "rule_set", "rule_freestyle", "rule_renju", "rule_freestyle_hint", "rule_renju_hint",
                           "play_black", "play_white"}));
}

TEST(GomokuRulesTest, CardHeightsDiagramWidthsAndTheDiagramTable)
{
    for (const auto& [screen, card] : {std::pair(500, 440), std::pair(600, 480), std::pair(1000, 700)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(gomokuRulesOptions(), screen), card) << screen;
    // The width is the window less 68, held between 200 and 330: 240 gives 172 and is raised to
    // 200, 300 gives 232, and 500 gives 432 and is cut to 330.
    for (const auto& [window, width] : {std::pair(240, 200.0), std::pair(300, 232.0), std::pair(500, 330.0)})
        EXPECT_DOUBLE_EQ(gomokuDiagramWidth(window), width) << window;
    const auto& diagrams = gomokuRuleDiagrams();
    ASSERT_EQ(diagrams.size(), 7u);
    QStringList keys;
    for (const auto& [key, diagram] : diagrams) keys.append(key);
    EXPECT_EQ(keys, (QStringList{"goal", "play", "rules", "r33", "r44", "long", "end"}));
    // A width of 330 over nine cells gives 36.67 a cell, and five cells of height give 183.33.
    const GomokuDiagram goal(diagrams[0].second, 330, false);
    EXPECT_NEAR(goal.cell(), 36.67, 0.01);
    EXPECT_NEAR(goal.diagramHeight(), 183.33, 0.01);
    EXPECT_EQ(diagrams[6].second.rings, (std::set<GomokuRuleDiagram::Point>{{8, 6}}));
    EXPECT_EQ(gomokuRulesTable().keys().size(), 14);
    EXPECT_EQ(gomokuRulesText(nullptr, QStringLiteral("goal_t")), QStringLiteral("Five in a row"));
}

class GomokuRulesSheetTest : public test::GameShellTest {
protected:
    // Every frame of a turn lays out all the pages: frames of the screen's pace keep the test quick.
    GomokuRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Null until a sheet has been shown. diagrams() uses the result directly, so the test checks
    // for a sheet first.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
    // Walks all widgets below the sheet and keeps those that are diagrams, on whichever page they
    // lie, so the count covers pages that are not in view.
    std::vector<GomokuDiagram*> diagrams() const
    {
        std::vector<GomokuDiagram*> found;
        for (QWidget* widget : sheet()->findChildren<QWidget*>())
            if (auto* diagram = dynamic_cast<GomokuDiagram*>(widget)) found.push_back(diagram);
        return found;
    }
};

TEST_F(GomokuRulesSheetTest, SevenPagesAndDoneOnTheLast)
{
    // Declared before games, which is built on it, so it is also destroyed after it.
    WorkerPools workers;
    GameServices games(clock, workers);
    registerGomokuGame(games);
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("gomoku"));
    ASSERT_NE(registered, nullptr);
    // Renju has no sheet of its own under its game id.
    EXPECT_FALSE(games.rulesSheets.contains(QStringLiteral("renju")));
    // Starts the sheet and keeps its task. Nothing waits for it here: the test moves the clock on
    // by hand and looks at done at the end.
    auto closed = test::caught(sheetClosed((*registered)(&window, GameRulesRequest{})));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 7);
    ASSERT_EQ(diagrams().size(), 7u);
    // The window is 420 wide: diagrams of 352 clamp to 330.
    EXPECT_DOUBLE_EQ(diagrams().front()->diagramWidth(), 330);
    // Six presses lead from page 0 to page 6. Each is given 400 ms, so the turn is over before the
    // label is read again.
    for (int page = 0; page < 6; ++page) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << page;
        sheet()->press();
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 6);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    // Going back brings the arrow back, so the label depends on the page shown and not on whether
    // the last page was reached before.
    sheet()->turnTo(5);
    advance(400);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    sheet()->turnTo(6);
    advance(400);
    // On the last page the same button closes the sheet, and the task ends once the closing has
    // run its course.
    sheet()->press();
    advance(600);
    EXPECT_TRUE(closed->done);
}

} // namespace
