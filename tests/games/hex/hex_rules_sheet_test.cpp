// The hex texts and rules sheet: the language columns and placeholders, the refusal texts, the diagrams'
// paths from the connection search, which diagrams glow, the swap label, the sheet's heights and widths,
// the fallback to English, and the registration under "hex".
#include "games/hex/hex_rules_sheet.h"

#include "games/hex/hex_board.h"
#include "games/hex/hex_registration.h"
#include "games/hex/hex_strings.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::hex;

// Checks the words and pictures that explain the game, from single texts up to the finished rules
// sheet. Texts are looked up by language and key, and the placeholders are filled in afterwards
// from the arguments. The diagrams hold positions whose winning chains are computed, so their
// expected paths test the search as well as the drawings. The later tests build the pages for the
// language of a window and register the game, using the window and clock of the shared shell
// fixture.
TEST(HexTextsTest, LanguagesPlaceholdersAndRefusals)
{
    EXPECT_EQ(hexTexts().table().keys().size(), 58);
    EXPECT_EQ(hexTextFor(u"fr", QStringLiteral("size_n"), {{QStringLiteral("n"), 13}}), QStringLiteral("13 × 13"));
    EXPECT_EQ(hexTextFor(u"ja", QStringLiteral("size_n"), {{QStringLiteral("n"), 13}}), QStringLiteral("13×13"));
    EXPECT_EQ(hexTextFor(u"ko", QStringLiteral("size_n"), {{QStringLiteral("n"), 9}}), QStringLiteral("9×9"));
    EXPECT_EQ(hexTextFor(u"it", QStringLiteral("hex"), {}), QStringLiteral("Hex"));
    // An unknown key comes back as it is, so a missing text shows up on screen as its key instead
    // of failing.
    EXPECT_EQ(hexTextFor(u"en", QStringLiteral("size_15"), {}), QStringLiteral("size_15"));
    // Numbers and strings can be mixed as arguments: the size is an int, the other two are ready
    // texts.
    EXPECT_EQ(hexTextFor(u"en", QStringLiteral("board_semantics"),
                         {{QStringLiteral("size"), 11},
                          {QStringLiteral("turn"), QStringLiteral("Your move · Move 4")},
                          {QStringLiteral("last"), QStringLiteral("f6")}}),
              QStringLiteral("11 × 11 Hex board. Your move · Move 4. Last stone: f6."));
    const QStringList forms{"{w} W · {l} L", "{w} 胜 · {l} 负", "{w}勝 {l}敗", "{w}승 {l}패", "{w} G · {l} P",
                            "{w} V · {l} D", "{w} S · {l} N", "{w} V · {l} D", "{w} В · {l} П"};
    const QStringList codes{"en", "zh", "ja", "ko", "es", "fr", "de", "pt", "ru"};
    // With no arguments the placeholders stay in the text, so this compares the raw entries. The
    // two lists are matched by index and must keep the same order.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(hexTextFor(codes[i], QStringLiteral("record_wl"), {}), forms[i]) << codes[i].toStdString();
    EXPECT_EQ(hexRejectionText(nullptr, HexTapRejection::notYourTurn), QStringLiteral("Not your turn yet"));
    EXPECT_EQ(hexRejectionText(nullptr, HexTapRejection::occupied), QStringLiteral("This cell is taken"));
}

TEST(HexRulesTest, ThePathsComeFromTheConnectionSearchAndOnlyTwoGlow)
{
    // On a board five cells wide this chain goes down one row at a time, from 2 in the top row to
    // 20 in the bottom row. The other one goes from 10 at the left edge to 9 at the right.
    EXPECT_EQ(hexRuleDiagram(QStringLiteral("goal"))->path(), (std::vector<int>{2, 7, 11, 16, 20}));
    EXPECT_EQ(hexRuleDiagram(QStringLiteral("nodraw"))->path(), (std::vector<int>{10, 6, 7, 8, 9}));
    QStringList glowing;
    for (const auto& [page, diagram] : hexRuleDiagrams())
        if (hexDiagramGlows(diagram)) glowing << page;
    // The comparison covers the order too, which is that of the diagram list.
    EXPECT_EQ(glowing, (QStringList{"goal", "nodraw"}));
    const HexRuleDiagram& swap = *hexRuleDiagram(QStringLiteral("swap"));
    EXPECT_EQ(swap.labels.at(12), QStringLiteral("1"));
    EXPECT_EQ(hexDiagramLabelColour(swap, 12, false), 0xFFFFFFFFu);
    EXPECT_NE(hexDiagramLabelColour(swap, 11, false), 0xFFFFFFFFu);
    // 340 is also the diagram width that the sheet test expects for 500, so this is a height that
    // really occurs. The exact value isn't round, hence the tolerance.
    EXPECT_NEAR(HexDiagram::heightFor(340), 196.3, 0.05);
}

class HexRulesSheetTest : public test::GameShellTest {};

TEST_F(HexRulesSheetTest, HeightsWidthsAndTheLanguage)
{
    EXPECT_EQ(RulesSheetFrame::cardHeight(hexRulesOptions(), 500), 460);
    EXPECT_EQ(RulesSheetFrame::cardHeight(hexRulesOptions(), 1000), 720);
    EXPECT_DOUBLE_EQ(hexDiagramWidth(250), 200);
    EXPECT_DOUBLE_EQ(hexDiagramWidth(500), 340);
    // Italian has no column of its own, so the titles must come out in English. The locale has to
    // be set before the pages are built, since their titles are already fixed texts then; German
    // needs a second build.
    window.setLocale(QLocale(QLocale::Italian));
    const std::vector<RulesPage> italian = hexRulesPages(&window);
    // The first and last page are read next, so a wrong count has to stop the test here.
    ASSERT_EQ(italian.size(), 5u);
    EXPECT_EQ(italian.front().title, QStringLiteral("Connect your edges"));
    EXPECT_EQ(italian.back().title, QStringLiteral("Why there is never a draw"));
    // The diagrams are raw pointers and no sheet takes them over in this test, so it deletes them
    // itself.
    for (const RulesPage& page : italian) delete page.diagram;
    window.setLocale(QLocale(QLocale::German));
    const std::vector<RulesPage> german = hexRulesPages(&window);
    EXPECT_EQ(german[2].title, QStringLiteral("Die Brücke"));
    for (const RulesPage& page : german) delete page.diagram;
}

TEST_F(HexRulesSheetTest, TheRegistrationAddsTheSheetAndTheComputerPage)
{
    // Declared before the services that are given it, so it is destroyed after them.
    WorkerPools workers;
    GameServices games(clock, workers);
    registerHexGame(games, {});
    EXPECT_TRUE(games.rulesSheets.contains(QStringLiteral("hex")));
    EXPECT_TRUE(games.hallEntries.contains(QStringLiteral("hex")));
}
