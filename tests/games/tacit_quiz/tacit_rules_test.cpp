// The quiz's rules sheet: its four pages with their pictures, the button's two labels, the last page
// closing the sheet, the card's height within its bounds and the table's languages.
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_rules_sheet.h"

#include "tacit_screens_fixture.h"

#include <QPushButton>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// Opens the rules sheet in the fixture's window and drives it through its own button, moving the
// virtual clock on after each turn before reading the labels again. The sheet is awaited by a
// coroutine, so a flag set after the await shows when it has closed. The second test needs no
// sheet: it checks the card height and the text table as plain functions.
class TacitRules : public TacitScreenTest {};

TEST_F(TacitRules, FourPagesTurnByTheButtonAndTheLastOneCloses)
{
    bool closed = false;
    // The window and the flag go in as parameters, not captures: the coroutine frame keeps its
    // parameters, while the lambda object is gone once this statement ends.
    [](QWidget* on, bool* done) -> QCoro::Task<void> {
        co_await showTacitRules(on);
        *done = true;
    }(&window, &closed);
    QCoreApplication::processEvents();
    auto* sheet = window.findChild<RulesSheetFrame*>(QStringLiteral("tacit-rules"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pageCount(), 4);
    for (const QString& id : tacitRulesPageIds())
        EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("tacit-rules-picture-") + id), nullptr) << id.toStdString();
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(sheet->button()->text(), QStringLiteral("→")) << page;
        sheet->press();
        advance(400);
    }
    EXPECT_EQ(sheet->page(), 3);
    EXPECT_EQ(sheet->button()->text(), gameTextFor(u"en", QStringLiteral("done")));
    EXPECT_GT(sheet->dotWidth(3), sheet->dotWidth(0)) << "the current page has the wide dot";
    // Turned by hand to the first page and back to the last: the same labels.
    sheet->turnTo(0);
    advance(400);
    EXPECT_EQ(sheet->button()->text(), QStringLiteral("→"));
    sheet->turnTo(3);
    advance(400);
    EXPECT_FALSE(closed);
    sheet->press();
    advance(600);
    EXPECT_TRUE(closed);
}

TEST_F(TacitRules, TheCardsHeightAndTheTablesLanguages)
{
    // The short host gives 460 and the tall one 720, the two bounds; 800 falls between them.
    for (const auto& [host, height] : std::vector<std::pair<int, int>>{{500, 460}, {1000, 720}, {800, 656}})
        EXPECT_EQ(RulesSheetFrame::cardHeight(tacitRulesOptions(), host), height) << host;
    EXPECT_EQ(tacitRulesTextFor(u"en", QStringLiteral("modes_t")), QStringLiteral("Two ways to play"));
    EXPECT_EQ(tacitRulesTextFor(u"pt", QStringLiteral("modes_t")), QStringLiteral("Duas formas de jogar"));
    // Italian has no texts of its own here, so the lookup falls back to English.
    EXPECT_EQ(tacitRulesTextFor(u"it", QStringLiteral("fair_t")), QStringLiteral("Fair and private"));
    for (const QString& id : tacitRulesPageIds())
        for (const char* language : {"en", "zh", "ja", "ko", "es", "fr", "de", "pt", "ru"}) {
            const QString body = tacitRulesTextFor(QString::fromLatin1(language), id + QStringLiteral("_b"));
            // Splitting gives one part more than there are blank lines, so a body without
            // paragraphs would count 1 and fail.
            const qsizetype parts = body.split(QStringLiteral("\n\n")).size();
            EXPECT_TRUE(parts == 2 || parts == 3) << id.toStdString() << " " << language;
        }
}

} // namespace
} // namespace kavo::test
