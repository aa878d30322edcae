// The reversi texts and rules sheet: languages, missing keys and placeholders; the six diagrams' windows,
// discs, dots, crosses and star points, painted and counted; the sheet registered for "reversi".
#include "games/reversi/reversi_rules_sheet.h"

#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_registration.h"
#include "games/reversi/reversi_strings.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPushButton>

using namespace kavo;
using namespace kavo::reversi;

namespace {

using Square = ReversiRuleDiagram::Square;

// Gives the sheet's void task a value, so that the test can hold it and ask whether it is done.
// The task is taken by value and lives in the coroutine until the sheet has closed.
QCoro::Task<bool> sheetClosed(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

const ReversiRuleDiagram& diagramOf(const QString& key)
{
    for (const auto& [name, diagram] : reversiRuleDiagrams())
        if (name == key) return diagram;
    // An unknown key throws and so fails the test, where an empty diagram could pass some checks
    // unnoticed.
    throw std::out_of_range(key.toStdString());
}

QImage paintedDiagram(const ReversiRuleDiagram& d, double width)
{
    QImage image(int(width), int(width * 1.5), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Clearing it first makes two paintings comparable pixel by
    // pixel.
    image.fill(Qt::transparent);
    QPainter p(&image);
    ReversiFelts felts;
    paintReversiDiagram(p, d, width, false, QString(), felts);
    return image;
}

TEST(ReversiTextsTest, LanguagesKeysAndPlaceholders)
{
    EXPECT_EQ(reversiTextFor(u"pt", QStringLiteral("reason_count")), QStringLiteral("Mais peças"));
    // An unknown language falls back to English. A missing key further down returns the key
    // itself, and a placeholder without a value, such as {w}, stays in the text.
    EXPECT_EQ(reversiTextFor(u"xx", QStringLiteral("reason_count")), QStringLiteral("More discs"));
    EXPECT_EQ(reversiTextFor(u"ru", QStringLiteral("discs_n"), {{QStringLiteral("n"), 12}}), QStringLiteral("Фишек: 12"));
    EXPECT_EQ(reversiTextFor(u"en", QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(reversiTextFor(u"en", QStringLiteral("final_count"), {{QStringLiteral("b"), 33}, {QStringLiteral("w"), 31}}),
              QStringLiteral("Black 33 : White 31"));
    EXPECT_EQ(reversiTextFor(u"en", QStringLiteral("final_count"), {{QStringLiteral("b"), 33}}), QStringLiteral("Black 33 : White {w}"));
    EXPECT_EQ(reversiText(nullptr, QStringLiteral("board_label")), QStringLiteral("Reversi board"));
    // Every key has its nine texts, each with the placeholders of its English text.
    const GameTextTable& table = reversiTexts().table();
    EXPECT_GE(table.keys().size(), 39);
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // The exact size is asserted first because the loop below reads the row's first text.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        // A placeholder must appear in all nine texts or in none. A translation that lost its {n}
        // would show no number.
        for (const QString& name : {QStringLiteral("{n}"), QStringLiteral("{b}"), QStringLiteral("{w}"), QStringLiteral("{name}")})
            for (const QString& text : row) EXPECT_EQ(text.contains(name), row.front().contains(name)) << key.toStdString();
    }
    for (const char* page : {"goal", "flip", "legal", "pass", "end", "tips"})
        for (const char* part : {"_t", "_b"}) EXPECT_EQ(reversiRulesTable().row(QString::fromLatin1(page) + QLatin1String(part)).size(), 9);
}

TEST(ReversiRulesTest, TheDiagramTable)
{
    ASSERT_EQ(reversiRuleDiagrams().size(), 6u);
    const ReversiRuleDiagram& pass = diagramOf(QStringLiteral("pass"));
    const std::map<Square, int> shown = pass.shownDiscs();
    // The window covers rows 4 to 7 and columns 2 to 7, 24 squares. h6 and h8 are black, h7 and g8
    // empty, and the other 20 white; the loop after this one checks that no disc lies outside.
    for (int r = 4; r <= 7; ++r)
        for (int c = 2; c <= 7; ++c) {
            const Square s{r, c};
            const int wanted = s == Square{5, 7} || s == Square{7, 7} ? kReversiBlack
                               : s == Square{6, 7} || s == Square{7, 6} ? 0
                                                                        : kReversiWhite;
            EXPECT_EQ(shown.contains(s) ? shown.at(s) : 0, wanted) << r << "," << c;
        }
    for (const auto& [s, disc] : shown) EXPECT_TRUE(s.first >= 4 && s.second >= 2);
    // Black can play on neither crossed square.
    for (const Square& s : pass.crosses) EXPECT_TRUE(reversiFlips(pass.board(), kReversiBlack, s.first * 8 + s.second).empty());

    const ReversiRuleDiagram& end = diagramOf(QStringLiteral("end"));
    int black = 0;
    int white = 0;
    // The conditional picks the counter to raise. 33 and 31 add up to 64, so the final board is
    // full.
    for (const auto& [s, disc] : end.shownDiscs()) (disc == kReversiBlack ? black : white) += 1;
    EXPECT_EQ(black, 33);
    EXPECT_EQ(white, 31);
    EXPECT_TRUE(end.dots.empty() && end.rings.empty() && end.crosses.empty() && end.labels.empty() && end.arrows.empty());

    const ReversiRuleDiagram& legal = diagramOf(QStringLiteral("legal"));
    EXPECT_EQ(legal.toMove, kReversiWhite);
    EXPECT_EQ(legal.crosses, (std::set<Square>{{5, 3}}));
    // The crossed square d6 (5 * 8 + 3 = 43) must really be illegal for white and each dotted one
    // legal, so the drawing cannot contradict the rules.
    EXPECT_TRUE(reversiFlips(legal.board(), kReversiWhite, 5 * 8 + 3).empty());
    for (const Square& s : legal.dots) EXPECT_FALSE(reversiFlips(legal.board(), kReversiWhite, s.first * 8 + s.second).empty());

    const std::vector<Square> all{{2, 2}, {2, 6}, {6, 2}, {6, 6}};
    struct Stars {
        const char* key;
        std::vector<Square> stars;
    };
    // A diagram that shows part of the board lists just the star points its window keeps: "pass",
    // which starts at row 4 and column 2, has {6, 6} alone.
    for (const Stars& c : {Stars{"goal", all}, {"flip", all}, {"legal", all}, {"end", all}, {"tips", {{2, 2}, {2, 6}}}, {"pass", {{6, 6}}}})
        EXPECT_EQ(diagramOf(QString::fromLatin1(c.key)).stars(), c.stars) << c.key;
}

TEST(ReversiRulesTest, TheLegalDiagramDrawsWhiteDotsAndItsCross)
{
    constexpr double kWidth = 300;
    const ReversiRuleDiagram& legal = diagramOf(QStringLiteral("legal"));
    // The copy differs in its marks alone. Comparing the two paintings at the same pixel leaves
    // the felt's own colour out of the question.
    ReversiRuleDiagram bare = legal;
    bare.dots.clear();
    bare.crosses.clear();
    const QImage with = paintedDiagram(legal, kWidth);
    const QImage without = paintedDiagram(bare, kWidth);
    // Built with the same width as the images; with another width the centres would point at the
    // wrong pixels.
    const ReversiDiagram view(legal, kWidth, false);
    for (const Square& s : legal.dots) {
        const QPoint at = view.centre(s).toPoint();
        // White at 45 % over the felt: lighter on every channel.
        EXPECT_GT(with.pixelColor(at).red(), without.pixelColor(at).red() + 40);
        EXPECT_GT(with.pixelColor(at).blue(), without.pixelColor(at).blue() + 40);
    }
    const QPoint cross = view.centre({5, 3}).toPoint();
    const QColor red = with.pixelColor(cross);
    // High red with low green tells the cross from a white dot, which would raise both. The bare
    // painting shows that the red does not come from the felt.
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 120);
    EXPECT_LT(without.pixelColor(cross).red(), 150);
}

TEST(ReversiRulesTest, CardAndDiagramSizes)
{
    // The width is the given one less 68, held between 200 and 330: 350 gives 282, 100 is raised
    // to 200 and 1000 cut to 330.
    EXPECT_DOUBLE_EQ(reversiDiagramWidth(100), 200);
    EXPECT_DOUBLE_EQ(reversiDiagramWidth(350), 282);
    EXPECT_DOUBLE_EQ(reversiDiagramWidth(1000), 330);
    EXPECT_EQ(RulesSheetFrame::cardHeight(reversiRulesOptions(), 400), 460);
    EXPECT_EQ(RulesSheetFrame::cardHeight(reversiRulesOptions(), 1000), 720);
    const ReversiDiagram pass(diagramOf(QStringLiteral("pass")), 260, false);
    // The window is 6 columns by 4 rows: 6 * 40 plus a margin of 10 on both sides is 260, and 4 *
    // 40 + 20 is 180. Its first square {4, 2} has its centre at 10 + 20 = 30.
    EXPECT_DOUBLE_EQ(pass.cell(), 40);
    EXPECT_DOUBLE_EQ(pass.diagramHeight(), 180);
    EXPECT_EQ(pass.centre({4, 2}), QPointF(30, 30));
}

class ReversiRulesSheetTest : public test::GameShellTest {
protected:
    // Every frame of a turn lays out all the pages: frames of the screen's pace keep the test quick.
    ReversiRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Searches the window on each call and gives null while no sheet is open, so the tests assert
    // it before use.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

TEST_F(ReversiRulesSheetTest, SixPagesAndDoneOnTheLast)
{
    // The pools are declared before the services that receive them and are therefore destroyed
    // after them.
    WorkerPools workers;
    GameServices games(clock, workers);
    registerReversiGame(games);
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("reversi"));
    ASSERT_NE(registered, nullptr);
    // The task stays pending for as long as the sheet is open; its done flag is read at the very
    // end.
    auto closed = test::caught(sheetClosed((*registered)(&window, GameRulesRequest{})));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 6);
    std::vector<ReversiDiagram*> diagrams;
    // The cast selects by C++ type, which works without a meta-object for the diagram class. All
    // six pages exist from the start, so all six diagrams are found while the first page shows.
    for (QWidget* widget : sheet()->findChildren<QWidget*>())
        if (auto* diagram = dynamic_cast<ReversiDiagram*>(widget)) diagrams.push_back(diagram);
    ASSERT_EQ(diagrams.size(), 6u);
    // The window is 420 wide: diagrams of 352 clamp to 330.
    EXPECT_DOUBLE_EQ(diagrams.front()->diagramWidth(), 330);
    // Five presses lead from page 0 to page 5, and each of those first five pages shows the arrow.
    // The 400 ms let a page turn finish before the next press.
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << page;
        sheet()->press();
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 5);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    // On the last page the same press closes the sheet, which completes the pending task once the
    // closing has run.
    sheet()->press();
    advance(600);
    EXPECT_TRUE(closed->done);
}

} // namespace
