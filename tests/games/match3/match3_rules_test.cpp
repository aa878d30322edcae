// The match-3 rules sheet: the seven pages from the hall's registration, opened at the challenge page with
// its dot and "Done", the arrow on the page before, the card's heights and the diagrams' widths, the boards
// the diagrams read (gaps, ice without gems, jelly, specials), their theme, and the fixed sample scores.
#include "games/match3/match3_registration.h"
#include "games/match3/match3_rules_sheet.h"

#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"
#include "verad/verad_scope.h"

#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::match3;

namespace {

// Wraps a task without a value into one that yields true once the sheet has closed. It takes the
// task by value, so the coroutine owns it for as long as the sheet stays open.
QCoro::Task<bool> closedAfter(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

class Match3Rules : public test::GameShellTest {
protected:
    Match3Rules() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Searches the window anew on each call and gives null when no sheet is open, so tests assert
    // it once before they use it.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

TEST_F(Match3Rules, OpenedAtTheChallengePageItShowsItsDotAndDoneAndCloses)
{
    // Pages count from 0, so 6 is the last of the seven. The result must be kept while the sheet
    // is open, as it tells at the end whether the task finished.
    auto closed = test::caught(closedAfter(showMatch3Rules(&window, 6)));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 7);
    EXPECT_EQ(sheet()->page(), 6);
    // The dot of the page shown is drawn wide, at 18, and the others keep a width of 7.
    EXPECT_DOUBLE_EQ(sheet()->dotWidth(6), 18);
    EXPECT_DOUBLE_EQ(sheet()->dotWidth(0), 7);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    sheet()->turnTo(5);
    advance(400);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    // One button does two things: on any page before the last it turns one page on, and on the
    // last it closes the sheet.
    sheet()->press();
    advance(400);
    EXPECT_EQ(sheet()->page(), 6);
    sheet()->press();
    // The task ends only after the closing animation, so time must pass before done is read.
    advance(600);
    EXPECT_TRUE(closed->done);
}

TEST_F(Match3Rules, TheHallsSheetOpensAtTheFirstPage)
{
    WorkerPools workers;
    GameServices games(clock, workers);
    registerMatch3Game(games, {});
    // The hall knows the sheet only by this key, and find() gives null when nothing is registered
    // under it.
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("match3"));
    ASSERT_NE(registered, nullptr);
    // A request with nothing set opens the first page, where the test above asked for page 6 by
    // number.
    auto closed = test::caught(closedAfter((*registered)(&window, GameRulesRequest{})));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->page(), 0);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    sheet()->close();
    advance(600);
}

TEST_F(Match3Rules, HeightsWidthsAndTheLanguage)
{
    // The card's share of the screen shrinks as the screen grows: 460 of 500, 588 of 700, 760 of
    // 1000.
    for (const auto& [screen, card] : {std::pair(1000, 760), std::pair(500, 460), std::pair(700, 588)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(match3RulesOptions(0), screen), card) << screen;
    // The diagram is 68 narrower than the screen, held between 220 and 330: 300 gives 232 and 398
    // gives 330, while 200 would give 132 and is raised to 220.
    for (const auto& [screen, width] : {std::pair(300, 232.0), std::pair(398, 330.0), std::pair(1200, 330.0), std::pair(200, 220.0)})
        EXPECT_DOUBLE_EQ(match3DiagramWidth(screen), width) << screen;
    window.setLocale(QLocale(QLocale::German));
    EXPECT_EQ(match3RulesText(&window, QStringLiteral("block_t")), QStringLiteral("Gelee und Eis"));
    window.setLocale(QLocale(QLocale::Italian));
    // For Italian this title reads in English, where German has its own words.
    EXPECT_EQ(match3RulesText(&window, QStringLiteral("duel_t")), QStringLiteral("Score challenge"));
}

TEST_F(Match3Rules, TheDiagramsReadTheirBoards)
{
    // Only five of the seven pages have a diagram. Each is a board of 5 columns and 4 rows, so 20
    // cells.
    const auto& diagrams = match3RuleDiagrams();
    ASSERT_EQ(diagrams.size(), 5u);
    for (const auto& [page, diagram] : diagrams) {
        EXPECT_EQ(diagram.cols(), 5) << page.toStdString();
        EXPECT_EQ(diagram.tiles().size(), 20u) << page.toStdString();
    }
    const Match3RuleDiagram& block = diagrams.at(QStringLiteral("block"));
    // Cells are numbered row by row, five to a row: 3 lies in the top row, 7 and 12 in the middle
    // column below it, and 16 in the last row.
    const std::vector<bool> mask = block.mask();
    EXPECT_FALSE(mask[3]) << "the gap of the top row is no cell";
    EXPECT_EQ(std::count(mask.begin(), mask.end(), false), 1);
    // A cell with ice and no gem stays part of the mask. Only its tile value tells that it holds
    // no gem.
    EXPECT_EQ(block.tiles()[7], 255) << "ice without a gem";
    EXPECT_EQ(block.tiles()[12], 255);
    EXPECT_EQ(block.ice.at(12), 3);
    EXPECT_EQ(block.jelly.at(16), 2);
    EXPECT_FALSE(block.swap.has_value());
    const Match3RuleDiagram& combo = diagrams.at(QStringLiteral("combo"));
    EXPECT_EQ(combo.tiles()[6], 32);
    EXPECT_EQ(combo.tiles()[7], 27);
    EXPECT_EQ(diagrams.at(QStringLiteral("match")).tiles()[0], 0) << "r is the first colour";
    // Cells 6 to 9 are the last four of the second row.
    EXPECT_EQ(diagrams.at(QStringLiteral("make")).highlight, (std::set<int>{6, 7, 8, 9}));
}

TEST_F(Match3Rules, ADiagramTakesTheBoardColoursOfItsThemeAndTheSampleScoresStay)
{
    const auto paintAt = [](bool dark) {
        // At 330 by 264 each of the 5 by 4 cells is 66 wide and high, so the centre of the gap,
        // cell 3, falls at x 231, y 33.
        QImage image(QSize(330, 264), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        M3GemArt gems;
        paintMatch3Diagram(painter, match3RuleDiagrams().at(QStringLiteral("block")), QSizeF(330, 264), dark, gems);
        return image;
    };
    const QImage light = paintAt(false);
    const QImage dark = paintAt(true);
    // The gap's cell is empty in both; a cell's ground differs.
    EXPECT_EQ(light.pixelColor(3 * 66 + 33, 33).alpha(), 0);
    EXPECT_EQ(dark.pixelColor(3 * 66 + 33, 33).alpha(), 0);
    // The point 4, 4 lies near the corner of the first cell, where the ground shows and not the
    // gem.
    EXPECT_NE(light.pixelColor(4, 4), dark.pixelColor(4, 4));

    window.setLocale(QLocale(QLocale::Japanese));
    // The illustration has no parent here, so the pointer has to delete it.
    std::unique_ptr<QWidget> duel(match3RulesIllustration(QStringLiteral("duel"), 330));
    // The two cards, named by player and score; the scores read the same in every language.
    QStringList names;
    // Only the accessible names that join a player and a score hold a comma followed by a space.
    // The comma inside 14,010 has no space after it.
    for (const QWidget* child : duel->findChildren<QWidget*>())
        if (child->accessibleName().contains(QStringLiteral(", "))) names << child->accessibleName();
    EXPECT_EQ(names, (QStringList{"A, 14,010", "B, 12,340"}));
}

} // namespace
