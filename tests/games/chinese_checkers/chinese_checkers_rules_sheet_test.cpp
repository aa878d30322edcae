// The Chinese checkers texts and rules sheet: the nine columns and placeholders, the pictures built from
// the game's own geometry and move finder, the sizes, and the sheet opened through the registry.
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"

#include "games/chinese_checkers/chinese_checkers_registration.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using namespace kavo;
using namespace kavo::chinese_checkers;

namespace {

// Turns a task without a result into one that yields true once the sheet has closed, so that the
// test can watch it as a value. The task is taken by value to live in this coroutine's frame while
// it waits. If it throws, the exception passes through and no true is returned.
QCoro::Task<bool> ccSheetClosed(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

TEST(CcTextsTest, LanguagesKeysAndPlaceholders)
{
    // The widget is there only for its locale, which chooses the language. Without a widget the
    // text is English.
    QWidget context;
    EXPECT_EQ(ccText(nullptr, QStringLiteral("title")), QStringLiteral("Chinese Checkers"));
    // A locale in traditional script gets this title in simplified characters too.
    context.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    EXPECT_EQ(ccText(&context, QStringLiteral("title")), QStringLiteral("中国跳棋"));
    // Italian has no texts of its own here and falls back to English.
    context.setLocale(QLocale(QLocale::Italian));
    EXPECT_EQ(ccText(&context, QStringLiteral("hint")), QStringLiteral("Hint"));
    EXPECT_EQ(ccTextFor(u"en", QStringLiteral("players_n"), {{QStringLiteral("n"), 3}}), QStringLiteral("3 players"));
    // A placeholder without a value stays in the text as written, so a forgotten argument shows up
    // on screen as {n}.
    EXPECT_EQ(ccTextFor(u"en", QStringLiteral("players_n")), QStringLiteral("{n} players"));
    EXPECT_EQ(ccTextFor(u"en", QStringLiteral("wins_n"), {{QStringLiteral("n"), 5}}), QStringLiteral("5 wins"));
    EXPECT_EQ(ccTextFor(u"en", QStringLiteral("wins_n"), {{QStringLiteral("n"), 1}}), QStringLiteral("1 win"));
    // An unknown key comes back as the key itself, not as an empty text. A missing entry would
    // thus go unnoticed by the caller, which is why the keys are checked against the table below.
    EXPECT_EQ(ccTextFor(u"en", QStringLiteral("state_paused"), {{QStringLiteral("n"), 1}}), QStringLiteral("state_paused"));
    EXPECT_EQ(ccTextFor(u"de", QStringLiteral("seat_wins"), {{QStringLiteral("name"), QStringLiteral("Ada")}}),
              QStringLiteral("Ada gewinnt"));
    const GameTextTable& table = ccTexts().table();
    EXPECT_GE(table.keys().size(), 123);
    const QRegularExpression placeholder(QStringLiteral("\\{\\w+\\}"));
    for (const QString& key : table.keys()) {
        // One row holds a key's text in all nine languages, with English in column 0 as the
        // measure for the others.
        const QStringList row = table.row(key);
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        QStringList english;
        for (const auto& m : placeholder.globalMatch(row[0])) english << m.captured();
        // A text in plural forms names its count once per form.
        english.removeDuplicates();
        // Languages order their words differently, so the names are sorted before comparing: what
        // counts is which placeholders a text has, not where they stand.
        english.sort();
        for (const QString& text : row) {
            QStringList found;
            for (const auto& m : placeholder.globalMatch(text)) found << m.captured();
            found.removeDuplicates();
            found.sort();
            EXPECT_EQ(found, english) << key.toStdString();
        }
    }
    // The keys built at run time.
    for (const int n : {2, 3, 4, 6}) EXPECT_TRUE(table.contains(QStringLiteral("layout_%1").arg(n)));
    for (const int n : {1, 2, 3, 4}) EXPECT_TRUE(table.contains(QStringLiteral("level_sub_%1").arg(n)));
    // Colour keys come from a function, so each of the eight colours is asked for by number.
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(table.contains(ccColorKey(c)));
    for (const char* state : {"finished", "active", "retired"}) EXPECT_TRUE(table.contains(QStringLiteral("state_") + state));
    // Each page needs a title under _t and a body under _b, so a new page id has to bring both
    // texts.
    for (const QString& id : ccRulesPageIds()) {
        EXPECT_TRUE(table.contains(QStringLiteral("r_") + id + QStringLiteral("_t")));
        EXPECT_TRUE(table.contains(QStringLiteral("r_") + id + QStringLiteral("_b")));
    }
}

TEST(CcRulesPicturesTest, StepHopAndChain)
{
    const auto step = ccRulesDiagram(QStringLiteral("step"), false);
    ASSERT_TRUE(step);
    // All five marks are neighbours of the centre hole 144; of its six neighbours only 128 is left
    // out.
    EXPECT_EQ(step->marks, (std::set<int>{127, 143, 145, 160, 161}));
    EXPECT_EQ(step->rotation, 3);
    const auto hop = ccRulesDiagram(QStringLiteral("hop"), false);
    ASSERT_TRUE(hop);
    // Both landings lie two holes from 127 in a straight line: 125 over 126, and 161 over 144. The
    // route drawn is the second.
    EXPECT_EQ(hop->marks, (std::set<int>{125, 161}));
    ASSERT_EQ(hop->routes.size(), 1u);
    EXPECT_EQ(hop->routes[0].first, 127);
    EXPECT_EQ(hop->routes[0].second, (std::vector<int>{161}));
    const CcChainExample example = ccChainExample();
    EXPECT_EQ(example.start, 93);
    // From 93 four steps are open: 76, 77, 92 and 109. The hop over 94 lands on 95 and the one
    // over 110 on 127, from where the chain goes on to 159, 193 and 195. That makes nine holes.
    EXPECT_EQ(example.reachable, (std::set<int>{76, 77, 92, 109, 95, 127, 159, 193, 195}));
    EXPECT_EQ(example.longest, (std::vector<int>{127, 159, 193, 195}));
    const auto chain = ccRulesDiagram(QStringLiteral("chain"), true);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->marks.size(), 9u);
    ASSERT_EQ(chain->routes.size(), 1u);
    // A route keeps its start apart from its landings, so the chain of four hops has four entries
    // and ends on 195.
    EXPECT_EQ(chain->routes[0].second.size(), 4u);
    EXPECT_EQ(chain->routes[0].second.back(), 195);
    EXPECT_TRUE(chain->dark);
    // The page about time shows a clock instead of a board, so it gets no diagram, just as an
    // unknown id does.
    EXPECT_FALSE(ccRulesDiagram(QStringLiteral("time"), false));
    EXPECT_FALSE(ccRulesDiagram(QStringLiteral("nothing"), false));
}

TEST(CcRulesPicturesTest, GoalCampsAndRank)
{
    const auto goal = ccRulesDiagram(QStringLiteral("goal"), false);
    ASSERT_TRUE(goal);
    EXPECT_EQ(std::count(goal->cells.begin(), goal->cells.end(), 0), 10);
    EXPECT_EQ(std::count(goal->cells.begin(), goal->cells.end(), 3), 10);
    EXPECT_EQ(goal->goalCamp, 3);
    EXPECT_EQ(goal->activeCamps, (std::set<int>{0, 3}));
    const std::pair<int, const char*> captions[] = {{2, "2 players · Opposite points"},
                                                    {3, "3 players · Every other point"},
                                                    {4, "4 players · Two pairs across"},
                                                    {6, "6 players · Every point full"}};
    for (const auto& [players, caption] : captions) {
        EXPECT_EQ(ccMiniCaption(nullptr, players), QString::fromUtf8(caption));
        const CcBoardDiagram mini = ccMiniDiagram(players, false);
        EXPECT_EQ(mini.rotation, 0);
        EXPECT_EQ(int(mini.activeCamps.size()), players);
        // The small boards show each layout fully set up, ten marbles to a player, so the one for
        // three players has 30.
        EXPECT_EQ(std::count_if(mini.cells.begin(), mini.cells.end(), [](int c) { return c >= 0; }), 10 * players);
    }
    const auto rank = ccRulesDiagram(QStringLiteral("rank"), false);
    ASSERT_TRUE(rank);
    int red = 0;
    int green = 0;
    // The target camp is full but mixed: eight marbles of 0 and two of 3, which still sit on the
    // tip 276 and on 259. The marbles of 0 on 178 and 162 stand outside the camp and bring that
    // side to ten.
    for (const int h : CcGeo::instance().camps[3]) {
        red += rank->cells[std::size_t(h)] == 0;
        green += rank->cells[std::size_t(h)] == 3;
    }
    EXPECT_EQ(red, 8);
    EXPECT_EQ(green, 2);
    EXPECT_EQ(rank->cells[276], 3);
    EXPECT_EQ(rank->cells[259], 3);
    EXPECT_EQ(rank->cells[178], 0);
    EXPECT_EQ(rank->cells[162], 0);
    EXPECT_EQ(rank->goalCamp, 3);
}

TEST(CcRulesPicturesTest, WidthsAndHeights)
{
    // The first pair is an ordinary screen, the other two reach the limits: the picture is 200
    // wide on a screen of 200 and stops at 330 on one of 500.
    for (const auto& [screen, width] : {std::pair(360, 292.0), std::pair(200, 200.0), std::pair(500, 330.0)})
        EXPECT_DOUBLE_EQ(ccRulesPictureWidth(screen), width) << screen;
    // The middle value is 84 percent of the screen height. The same share would be 420 and 840 for
    // the other two, where the card is held at 480 and 760.
    for (const auto& [screen, card] : {std::pair(500, 480), std::pair(800, 672), std::pair(1000, 760)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(ccRulesOptions(), screen), card) << screen;
    const CcDiagramView board(*ccRulesDiagram(QStringLiteral("goal"), false), 0.9 * 292);
    EXPECT_EQ(board.width(), 263);
    // The height comes from the exact width 262.8 and not from the rounded 263, so rounding
    // happens once for each side.
    EXPECT_EQ(board.height(), int(std::lround(262.8 / kCcAspect)));
}

class CcRulesSheetTest : public test::GameShellTest {
protected:
    CcRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Searches the window afresh on each call and gives null while no sheet is open, so the test
    // checks it once before using it.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

TEST_F(CcRulesSheetTest, SevenPagesWithCountersAndBack)
{
    // Declared before games, which is built from it, so it is destroyed after games.
    WorkerPools workers;
    GameServices games(clock, workers);
    registerChineseCheckersGame(games);
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("chinese_checkers"));
    ASSERT_NE(registered, nullptr);
    // The task stays open as long as the sheet does. It is kept in closed so that the end of the
    // test can see that pressing the last button finished it.
    auto closed = test::caught(ccSheetClosed((*registered)(&window, GameRulesRequest{})));
    // The sheet has to be given time to open before it can be looked up, and each turn of a page
    // below needs the same.
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 7);
    QStringList counters;
    for (QLabel* label : sheet()->findChildren<QLabel*>(QStringLiteral("cc-rules-counter"))) counters << label->text();
    EXPECT_TRUE(counters.contains(QStringLiteral("3 of 7")));
    QStringList captions;
    for (QLabel* caption : sheet()->findChildren<QLabel*>(QStringLiteral("cc-rules-caption"))) {
        captions << caption->text();
        // Each reads whole under its board: no line of it is cut at the side.
        EXPECT_TRUE(caption->wordWrap()) << caption->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("2 players · Opposite points"), QStringLiteral("3 players · Every other point"),
                                     QStringLiteral("4 players · Two pairs across"), QStringLiteral("6 players · Every point full")}));
    int boards = 0;
    int clocks = 0;
    for (QWidget* widget : sheet()->findChildren<QWidget*>()) {
        // A failed cast gives null and adds 0, so one pass over all widgets counts both kinds of
        // picture.
        boards += dynamic_cast<CcDiagramView*>(widget) != nullptr;
        clocks += dynamic_cast<CcTimePicture*>(widget) != nullptr;
    }
    // Five pages of one board, the camps page of four, and the clock.
    EXPECT_EQ(boards, 9);
    EXPECT_EQ(clocks, 1);
    // Pages count from 0, so this is the third page, and going back has to show page 1.
    sheet()->turnTo(2);
    advance(400);
    EXPECT_EQ(sheet()->page(), 2);
    auto* back = sheet()->findChild<QWidget*>(QStringLiteral("rules-back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    advance(400);
    EXPECT_EQ(sheet()->page(), 1);
    // The last of the seven pages, where the button reads Done and pressing it closes the sheet.
    sheet()->turnTo(6);
    advance(400);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    sheet()->press();
    advance(600);
    EXPECT_TRUE(closed->done);
}

} // namespace
