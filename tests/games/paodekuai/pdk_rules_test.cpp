// The paodekuai rules sheet: the cards of rank labels, the nine pages with their button and keys, its
// own text table, the sheet's height and the deck row's card width.
#include "games/paodekuai/pdk_rules_sheet.h"

#include "base/errors.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

class PdkRules : public test::GameShellTest {
protected:
    PdkRules() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Searched anew at each call, so it gives null while no sheet is open.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

// The expected ids follow 4 × (rank − 1) + suit, with the ace as rank 1 and the suits in the order
// spade, club, heart, diamond.
TEST_F(PdkRules, RankLabelsTakeTheFreeSuitsInTurn)
{
    // Queens of spades, clubs and hearts, then the five of diamonds.
    EXPECT_EQ(pdkRuleCards(QStringLiteral("Q Q Q 5")), (std::vector<int>{44, 45, 46, 19}));
    EXPECT_EQ(pdkRuleCards(QStringLiteral("9 9")), (std::vector<int>{32, 33}));
    // The spade two is the only two; the ace of spades is out of the deck.
    EXPECT_EQ(pdkRuleCards(QStringLiteral("2")), (std::vector<int>{4}));
    EXPECT_EQ(pdkRuleCards(QStringLiteral("A A A")), (std::vector<int>{1, 2, 3}));
    // The suit moves on from card to card even when the rank changes: 5 takes spades (16), 6 clubs
    // (21), 7 hearts (26), 8 diamonds (31), and 9 is back at spades (32).
    EXPECT_EQ(pdkRuleCards(QStringLiteral("5 6 7 8 9")), (std::vector<int>{16, 21, 26, 31, 32}));
    // Asking for more cards of a rank than the deck holds is an error and never yields a repeated
    // card.
    EXPECT_THROW((void)pdkRuleCards(QStringLiteral("2 2")), StateError);
    try {
        (void)pdkRuleCards(QStringLiteral("A A A A"));
        // Reached only if nothing was thrown.
        ADD_FAILURE();
    } catch (const StateError& error) {
        EXPECT_NE(std::string(error.what()).find("no more A"), std::string::npos);
    }
}

TEST_F(PdkRules, TheSheetsOwnTableIsWholeAndAMissingKeyIsAnError)
{
    const GameTextTable& table = pdkRulesTexts().table();
    // Nine pages with a title and a body make 18 keys; two more, such as `last_play`, belong to
    // the illustrations.
    EXPECT_EQ(table.keys().size(), 20);
    for (const QString& id : pdkRulePageIds())
        for (const char* suffix : {"_t", "_b"}) {
            const QStringList row = table.row(id + QLatin1String(suffix));
            // One text for each of the nine languages. A row of another length would shift or lack
            // a language, and the empty check finds a missing translation.
            ASSERT_EQ(row.size(), 9) << id.toStdString() << suffix;
            for (const QString& text : row) EXPECT_FALSE(text.isEmpty());
        }
    // Without a widget to take the locale from, the text is English.
    EXPECT_EQ(pdkRulesText(nullptr, QStringLiteral("deck_t")), QStringLiteral("48 cards"));
    EXPECT_THROW((void)pdkRulesText(nullptr, QStringLiteral("nope_t")), StateError);
    // "iw" becomes "he", which is not one of the nine: English.
    window.setLocale(QLocale(QStringLiteral("iw")));
    EXPECT_EQ(pdkRulesText(&window, QStringLiteral("goal_t")), QStringLiteral("Be the first to run out"));
    window.setLocale(QLocale(QLocale::Japanese));
    EXPECT_EQ(pdkRulesText(&window, QStringLiteral("last_play")), QStringLiteral("最後の一手"));
}

TEST_F(PdkRules, HeightsAndDeckCardWidths)
{
    // The card's height follows a low window, 460 of 500, and stops at 720 in a high one.
    EXPECT_EQ(RulesSheetFrame::cardHeight(pdkRulesOptions(), 500), 460);
    EXPECT_EQ(RulesSheetFrame::cardHeight(pdkRulesOptions(), 1000), 720);
    // The row loses 24 to its margins and the rest is shared by 6.04 card widths: 176 / 6.04 is
    // about 29.14. At 400 the same sum gives about 62, so the upper limit of 44 applies.
    EXPECT_NEAR(PdkRulesIllustration::deckCardWidth(200), (200 - 24) / 6.04, 1e-12);
    EXPECT_NEAR(PdkRulesIllustration::deckCardWidth(200), 29.14, 0.01);
    EXPECT_DOUBLE_EQ(PdkRulesIllustration::deckCardWidth(400), 44);
}

TEST_F(PdkRules, TheLastPlayExampleNamesItsTypeAndTheLastPlay)
{
    // The illustration is built alone, without a sheet around it. findChildren searches all
    // levels, so nested captions are found too.
    PdkRulesIllustration trio(QStringLiteral("trio"), &window);
    QStringList captions;
    for (auto* text : trio.findChildren<PdkSuitText*>()) captions << text->accessibleName();
    EXPECT_TRUE(captions.contains(QStringLiteral("Trio + 2 · last play"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Airplane")));
}

TEST_F(PdkRules, NinePagesTheArrowsTheKeysAndDoneOnTheLast)
{
    window.resize(420, 800);
    auto shown = test::caught(showPdkRules(&window));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 9);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    // All nine pages exist from the start and not just the one in view.
    for (const QString& id : pdkRulePageIds()) EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("pdk-rules-") + id), nullptr);
    // The keys are sent to the sheet directly, so the test does not depend on which widget has the
    // focus.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet(), &right);
    advance(300);
    EXPECT_EQ(sheet()->page(), 1);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet(), &left);
    advance(300);
    EXPECT_EQ(sheet()->page(), 0);
    // Eight presses lead from page 0 to page 8, the last. There the arrow becomes the done button,
    // and only one more press closes the sheet.
    for (int page = 0; page < 8; ++page) {
        sheet()->press();
        advance(300);
    }
    EXPECT_EQ(sheet()->page(), 8);
    EXPECT_EQ(sheet()->button()->text(), gameText(&window, QStringLiteral("done")));
    EXPECT_FALSE(shown->done);
    sheet()->press();
    advance(400);
    EXPECT_TRUE(shown->done);
}

TEST_F(PdkRules, TheRulesAndTheCoverAreRegistered)
{
    // Declared before the services that are built with it, so it is destroyed after them.
    WorkerPools workers;
    GameServices games(clock, workers, nullptr);
    registerPaodekuaiGame(games);
    // The rules and the cover are found under the same game name that rooms are created with.
    EXPECT_NE(games.rulesSheets.find(QStringLiteral("paodekuai")), nullptr);
    EXPECT_NE(games.coverArts.find(QStringLiteral("paodekuai")), nullptr);
}

} // namespace
