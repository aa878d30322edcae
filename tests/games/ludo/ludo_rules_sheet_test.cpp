// The ludo rules sheet and its diagrams: the page lists and text keys of both rule sets, the set asked
// for, the tabs (the shown one does nothing, the other lands on its first page), the button's "→" and
// "done", and the diagrams' pieces, die, shared cells and heights.
#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_table.h"
#include "games/ludo/ludo_registration.h"
#include "games/ludo/ludo_rules_sheet.h"
#include "games/ludo/ludo_strings.h"
#include "games/shell/game_services.h"
#include "games/shell/rules_sheet_frame.h"
#include "tests/games/support/vs_computer_driver.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

// Opens the ludo rules sheet for one rule, or for none, on a driver of its own. Each test makes
// its own run, so an open sheet or a turned page never carries over into the next case.
struct RulesRun {
    explicit RulesRun(std::optional<QString> rule)
    {
        // The run finishes only when the sheet closes, so its flag is kept in done for the test
        // that presses the last button. The 300 ms that follow let the sheet open before anything
        // is looked up.
        done = driver.run(showLudoRules(driver.home(), std::move(rule)));
        driver.settle(300ms);
    }
    // Looks the sheet up by object name on each call, so the result follows what is on screen; it
    // is null while no sheet is found.
    RulesSheetFrame* sheet() const { return driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet")); }
    void tab(const char* rule) { driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-rules-") + QLatin1String(rule))); }
    test::VsComputerDriver driver;
    std::shared_ptr<bool> done;
};

} // namespace

TEST(LudoRules, ThePageListsAndTheirTextKeys)
{
    EXPECT_EQ(ludoRulesPages("flight"), (std::vector<std::string>{"goal", "takeoff", "jump", "fly", "stack", "home", "time"}));
    EXPECT_EQ(ludoRulesPages("ludo"), (std::vector<std::string>{"lgoal", "enter", "capture", "bonus", "time"}));
    // An unknown rule falls back to the flight pages instead of an empty list.
    EXPECT_EQ(ludoRulesPages("chess"), ludoRulesPages("flight"));
    // The title key drops the "l" but the body key does not: page "lgoal" takes its title from
    // "goal_t" and its body from "lgoal_b".
    EXPECT_EQ(ludoRulesTitleKey("lgoal"), QStringLiteral("goal_t"));
    EXPECT_EQ(ludoRulesTitleKey("jump"), QStringLiteral("jump_t"));
    // Every page of both sets has its title and body.
    for (const char* rule : {"flight", "ludo"})
        for (const std::string& page : ludoRulesPages(rule)) {
            EXPECT_FALSE(ludoRulesTexts().text(u"en", ludoRulesTitleKey(page)).isEmpty()) << page;
            // A body counts as present when the lookup gives something other than the key itself,
            // so "enter_b" must not come back as "enter_b".
            EXPECT_NE(ludoRulesTexts().text(u"en", QString::fromStdString(page) + QStringLiteral("_b")), QString::fromStdString(page) + QStringLiteral("_b"));
        }
}

TEST(LudoRules, TheSetAskedForOpensOnItsFirstPage)
{
    struct Case {
        std::optional<QString> rule;
        int pages;
    };
    // The page count tells which set opened, seven for flight and five for ludo. No rule and an
    // unknown one both land on flight.
    for (const Case& c : {Case{std::nullopt, 7}, Case{QStringLiteral("flight"), 7}, Case{QStringLiteral("draughts"), 7}, Case{QStringLiteral("ludo"), 5}}) {
        SCOPED_TRACE(c.rule.value_or(QStringLiteral("none")).toStdString());
        RulesRun run(c.rule);
        ASSERT_NE(run.sheet(), nullptr);
        EXPECT_EQ(run.sheet()->pageCount(), c.pages);
        EXPECT_EQ(run.sheet()->page(), 0);
    }
}

TEST(LudoRules, TheShownTabDoesNothingAndTheOtherLandsOnItsFirstPage)
{
    RulesRun run(QStringLiteral("flight"));
    // Leaves the first page on purpose: from page 0, a tab that does nothing and a tab that goes
    // back to the start would look the same.
    run.sheet()->turnTo(2);
    run.driver.settle(400ms);
    ASSERT_EQ(run.sheet()->page(), 2);
    run.tab("flight");
    run.driver.settle(400ms);
    EXPECT_EQ(run.sheet()->page(), 2);
    EXPECT_EQ(run.sheet()->pageCount(), 7);
    run.tab("ludo");
    run.driver.settle(400ms);
    EXPECT_EQ(run.sheet()->pageCount(), 5);
    // Page 2 exists in the five-page set as well, so landing on 0 shows a real return to the start
    // and not a clamp to the shorter list.
    EXPECT_EQ(run.sheet()->page(), 0);
    EXPECT_NE(run.driver.find(QStringLiteral("ludo-rule-art-lgoal")), nullptr);
}

TEST(LudoRules, TheButtonTurnsUntilTheLastPageThenCloses)
{
    RulesRun run(QStringLiteral("ludo"));
    // Fetched once and pressed through the whole run, so the sheet has to keep the same button
    // object from page to page.
    QPushButton* button = run.sheet()->button();
    // Five pages need four turns, 0 to 4. Each turn gets 400 ms to finish before the label is read
    // again.
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(button->text(), QStringLiteral("→"));
        run.driver.click(button);
        run.driver.settle(400ms);
    }
    EXPECT_EQ(run.sheet()->page(), 4);
    EXPECT_EQ(button->text(), QStringLiteral("Done"));
    run.driver.click(button);
    run.driver.settle(400ms);
    EXPECT_TRUE(*run.done);
}

TEST(LudoRules, TheGameRegistersItsSheetUnderLudo)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    registerLudoGame(games, LudoAiServices{driver.store(), nullptr, ludoSeededRandom(3)});
    const GameRulesSheet* sheet = games.rulesSheets.find(QStringLiteral("ludo"));
    ASSERT_NE(sheet, nullptr);
    (void)driver.run((*sheet)(driver.home(), GameRulesRequest{gameFamilyMember(QStringLiteral("ludo")), QStringLiteral("ludo")}));
    driver.settle(300ms);
    ASSERT_NE(driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet")), nullptr);
    // Five pages show that the request's rule reached the sheet; had it been lost, the fallback
    // would give seven.
    EXPECT_EQ(driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet"))->pageCount(), 5);
}

TEST(LudoRules, TheDiagrams)
{
    // One dice object serves all the diagrams; declared first, it outlives each of them.
    LudoRuleDice dice;
    {
        LudoRuleArt time("time", "flight", dice);
        EXPECT_FALSE(time.hasDie());
        EXPECT_EQ(time.heightForWidth(420), 150);
    }
    {
        LudoRuleArt goal("goal", "flight", dice);
        EXPECT_EQ(goal.art().pieces.size(), 16u);
        EXPECT_EQ(goal.art().pieces.back().progress, 0);
        EXPECT_EQ(goal.art().routes.front().from, 0);
        // The route runs from progress 0 to 57, the goal.
        EXPECT_EQ(goal.art().routes.front().cells.back(), 57);
        EXPECT_EQ(goal.heightForWidth(420), 420);
        EXPECT_EQ(LudoRuleArt("lgoal", "ludo", dice).art().pieces.back().progress, 1);
    }
    {
        LudoRuleArt jump("jump", "flight", dice);
        EXPECT_TRUE(jump.hasDie());
        EXPECT_EQ(jump.heightForWidth(420), 294);
        // Between 420 and 900 of width the height stays at 294, so a wide window doesn't stretch
        // the diagram.
        EXPECT_EQ(jump.heightForWidth(900), 294);
    }
    for (const char* page : {"stack", "capture"}) {
        SCOPED_TRACE(page);
        LudoRuleArt art(page, "flight", dice);
        const auto placed = art.placements();
        ASSERT_EQ(placed.size(), 5u);
        // The faded "before" plane keeps its size; the mover and the colour-3 plane share (3, 6).
        EXPECT_EQ(placed[0].second, 1.0);
        EXPECT_EQ(placed[3].second, 0.78);
        EXPECT_EQ(placed[4].second, 0.78);
        // Cell (3, 6) is row 3, column 6, with its centre at x 6.5, y 3.5. Two pieces sharing it
        // shrink to 0.78 and move apart: the first to (6.3, 3.38), the second to x 6.7.
        EXPECT_NEAR(placed[3].first.x(), 6.5 - 0.2, 1e-9);
        EXPECT_NEAR(placed[3].first.y(), 3.5 - 0.12, 1e-9);
        EXPECT_NEAR(placed[4].first.x(), 6.5 + 0.2, 1e-9);
        EXPECT_EQ(ludoArtCellOf(3, 21), (LudoCell{3, 6}));
    }
    EXPECT_EQ(LudoRuleArt("stack", "flight", dice).placements()[1].second, 0.78);
    // An unknown page still gets a usable window, 8 by 5 from the origin.
    EXPECT_EQ(ludoRuleArtOf("nothing", "flight").window, QRectF(0, 0, 8, 5));
}

TEST(LudoRules, TheTabsAreReachedWithTabPressedWithEnterAndNamedByTheirTexts)
{
    RulesRun run(std::nullopt);
    auto* ludoTab = run.driver.find<LudoRulesTab>(QStringLiteral("ludo-rules-ludo"));
    ASSERT_NE(ludoTab, nullptr);
    // The focus policy is a set of bits, so the mask also accepts policies that add click or wheel
    // focus.
    EXPECT_EQ(ludoTab->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(ludoTab->accessibleName(), QStringLiteral("Ludo"));
    ludoTab->setFocus();
    run.driver.press(ludoTab, Qt::Key_Return);
    run.driver.settle(400ms);
    EXPECT_EQ(run.sheet()->pageCount(), 5);
}

TEST(LudoRules, TheTablesRulesButtonShowsTheRulesOfItsMatch)
{
    test::VsComputerDriver driver;
    LudoLocalGame game(1, "ludo", driver.clock, ludoSeededRandom(2));
    LudoTableInputs in;
    // Besides a title the table is given only the match's view, so the five pages expected at the
    // end come from the match's own rule.
    in.position = game.view();
    in.title = QStringLiteral("Ludo");
    auto* table = new LudoTableView(std::move(in), driver.clock, driver.home());
    table->resize(420, 760);
    table->show();
    driver.settle(100ms);
    driver.click(table->findChild<QAbstractButton*>(QStringLiteral("game-rules")));
    driver.settle(300ms);
    ASSERT_NE(driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet")), nullptr);
    EXPECT_EQ(driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet"))->pageCount(), 5);
}

TEST(LudoRules, OnAWideWindowTheVeilCoversItAllAndTheCardStaysCentredWithin620)
{
    test::VsComputerDriver driver;
    // The window has to be wider than 620, or the card's limit would never come into play.
    driver.window().resize(900, 760);
    driver.settle(50ms);
    // The sheet stays open while the test measures it.
    static_cast<void>(driver.run(showLudoRules(driver.home(), std::nullopt)));
    driver.settle(300ms);
    auto* sheet = driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->parentWidget(), nullptr);
    EXPECT_EQ(sheet->width(), sheet->parentWidget()->width());
    const QRect card = sheet->panelRect();
    EXPECT_LE(card.width(), 620);
    // QRect::center() works in whole pixels: a rect 900 wide starting at 0 centres on 449.
    EXPECT_EQ(card.center().x(), sheet->rect().center().x());
}
