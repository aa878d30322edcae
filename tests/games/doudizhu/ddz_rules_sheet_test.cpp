// The doudizhu rules sheet: the cards of rank tokens, the ten pages with their button, the order row and
// the felt under every illustration in both themes.
#include "games/doudizhu/ddz_registration.h"
#include "games/doudizhu/ddz_rules_sheet.h"

#include "base/errors.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/virtual_clock.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::doudizhu;

namespace {

// The tests check the sheet's helpers by value, then open the sheet and page through it, and paint
// the illustrations on their own to read their pixels.
class DdzRules : public test::GameShellTest {
protected:
    DdzRules() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Null while no rules sheet is open in the window.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

TEST_F(DdzRules, RuleCardsTakeTheSuitsInTurn)
{
    // The suit follows the token's place in the row, counted modulo four. The 3 is fifth and takes
    // the first suit, card 8; the K is sixth and takes the second, card 49.
    EXPECT_EQ(ddzRuleCards(QStringLiteral("10 10 10 10 3 K")), (std::vector<int>{36, 37, 38, 39, 8, 49}));
    EXPECT_EQ(ddzRuleCards(QStringLiteral("Q Q Q 5")), (std::vector<int>{44, 45, 46, 19}));
    EXPECT_EQ(ddzRuleCards(QStringLiteral("SJ BJ")), (std::vector<int>{52, 53}));
    // A rank has only four cards, so a fifth 10 throws instead of repeating one.
    EXPECT_THROW((void)ddzRuleCards(QStringLiteral("10 10 10 10 10")), StateError);
    try {
        (void)ddzRuleCards(QStringLiteral("10 10 10 10 10"));
    } catch (const StateError& error) {
        // The text may be found through either accessor, and one match is enough.
        EXPECT_EQ(std::string(error.what()).find("no more 10") != std::string::npos ||
                      error.message().find("no more 10") != std::string::npos,
                  true);
    }
}

TEST_F(DdzRules, TheOrderRowNeverTakesCardsWiderThanFortyFour)
{
    // At 600 the formula would give about 83.7, so the limit of 44 applies. At 300 it gives about
    // 40.1 and is used as it is.
    EXPECT_DOUBLE_EQ(DdzRulesIllustration::orderCardWidth(600), 44);
    EXPECT_DOUBLE_EQ(DdzRulesIllustration::orderCardWidth(300), (300 - 24) / 6.88);
}

TEST_F(DdzRules, TenPagesTheArrowAndDoneOnTheLast)
{
    window.resize(420, 800);
    auto shown = test::caught(showDdzRules(&window));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 10);
    EXPECT_EQ(RulesSheetFrame::cardHeight(ddzRulesOptions(), 800), 656);
    // Nine presses lead from page 0 to page 9, each given time to settle before the next. The
    // tenth press, on Done, closes the sheet.
    for (int page = 0; page < 9; ++page) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << page;
        sheet()->press();
        advance(300);
    }
    EXPECT_EQ(sheet()->page(), 9);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    EXPECT_FALSE(shown->done);
    sheet()->press();
    advance(400);
    EXPECT_TRUE(shown->done);
}

TEST_F(DdzRules, EveryIllustrationStandsOnTheFeltInBothThemes)
{
    // Light comes first because the switch to dark stays on for the rest of the test.
    for (const bool dark : {false, true}) {
        if (dark) useDark();
        for (const QString& id : ddzRulePageIds()) {
            DdzRulesIllustration felt(id, &window);
            // No layout sizes the illustration here, so it gets a fixed size before it is painted.
            felt.resize(380, 220);
            const QImage image = snapshot(felt);
            const QColor corner = probe(image, QPointF(4, 110)); // inside the felt's margin
            // A green felt: more green than red, darker in the dark theme.
            EXPECT_GT(corner.green(), corner.red()) << id.toStdString();
            if (dark) EXPECT_LT(corner.green(), 110) << id.toStdString();
            else EXPECT_GT(corner.green(), 70) << id.toStdString();
        }
    }
}

TEST_F(DdzRules, TheSheetIsRegisteredForDoudizhu)
{
    // The clock and the workers are declared before the services that receive them, so they are
    // destroyed after them.
    test::VirtualClock virtualClock;
    WorkerPools workers;
    GameServices games(virtualClock, workers, nullptr);
    registerDoudizhuGame(games);
    EXPECT_TRUE(games.rulesSheets.contains(QStringLiteral("doudizhu")));
}

} // namespace
