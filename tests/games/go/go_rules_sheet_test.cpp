// The go texts and rules sheet: the language columns and placeholders, the points' display form, the
// diagrams against the rules engine (the count, the liberties), the diagram painter's territory and labels,
// the sheet's diagram widths and buttons, and the registration under "go" and "go_9".
#include "games/go/go_rules_sheet.h"

#include "games/go/go_board_painter.h"
#include "games/go/go_position.h"
#include "games/go/go_registration.h"
#include "games/go/go_strings.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPushButton>

using namespace kavo;
using namespace kavo::go;

namespace {

using DiagramPoint = GoRuleDiagram::Point;

// Turns the sheet's void task into one with a value, so that the caught result can be watched
// until it is done. The task is taken by value: the coroutine frame then owns it across the wait,
// where a reference could outlive its target. True is returned after the awaited task has ended
// without an exception.
QCoro::Task<bool> goSheetClosed(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

// Paints one diagram off screen at the given side, so that tests can probe single pixels or
// compare whole images. Each call makes its own picture cache, so two paintings share no recorded
// pictures and differ just by their diagrams.
QImage paintedDiagram(const GoRuleDiagram& diagram, double side)
{
    QImage image{int(side), int(side), QImage::Format_ARGB32_Premultiplied};
    // A new QImage holds uninitialised pixels; without the fill, comparing two paintings could
    // differ by chance.
    image.fill(Qt::transparent);
    RecordedPictureCache woods(1);
    QPainter painter(&image);
    paintGoDiagram(painter, diagram, side, false, QString(), woods);
    return image;
}

// Turns (column, row) into pixels. The side spans 7.24 cells: six between the outer lines plus a
// margin of 0.62 on both sides. At 290 wide a cell is about 40 pixels, so (0, 0) lies near (24.8,
// 24.8) and (2, 4) near (105, 185).
QPointF diagramPoint(DiagramPoint p, double side) { return QPointF(0.62 + p.first, 0.62 + p.second) * (side / 7.24); }

TEST(GoTextsTest, LanguagesKeysPlaceholdersAndPoints)
{
    EXPECT_EQ(goTextFor(u"en", QStringLiteral("size_n"), {{QStringLiteral("n"), 13}}), QStringLiteral("13 × 13"));
    EXPECT_EQ(goTextFor(u"zh", QStringLiteral("size_n"), {{QStringLiteral("n"), 13}}), QStringLiteral("13 路"));
    EXPECT_EQ(goTextFor(u"ja", QStringLiteral("size_n"), {{QStringLiteral("n"), 13}}), QStringLiteral("13路盤"));
    EXPECT_EQ(goTextFor(u"ru", QStringLiteral("go")), QStringLiteral("Го"));
    EXPECT_EQ(goTextFor(u"de", QStringLiteral("handicap")), QStringLiteral("Vorgabe"));
    // Italian answers with the English text for this key, and an unknown key comes back as itself,
    // so a lookup does not end in an empty label.
    EXPECT_EQ(goTextFor(u"it", QStringLiteral("board_size")), QStringLiteral("Board size"));
    EXPECT_EQ(goTextFor(u"en", QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    // An unfilled placeholder stays; an unused parameter changes nothing.
    EXPECT_EQ(goTextFor(u"en", QStringLiteral("score_line"), {{QStringLiteral("b"), 40}}),
              QStringLiteral("Black 40 · White {w} · komi {k}"));
    EXPECT_EQ(goTextFor(u"en", QStringLiteral("pass"), {{QStringLiteral("n"), 3}}), QStringLiteral("Pass"));
    QWidget context;
    // The widget's locale picks the column; a Traditional Chinese locale is expected to read the
    // same simplified text as "zh".
    context.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    EXPECT_EQ(goText(&context, QStringLiteral("go")), QStringLiteral("围棋"));
    EXPECT_EQ(goText(nullptr, QStringLiteral("board_label")), QStringLiteral("Go board"));
    EXPECT_EQ(goTextFor(u"en", QStringLiteral("handicap_hint")),
              QStringLiteral("Black starts with extra stones on the star points and White moves first; komi becomes 0.5 plus "
                             "one per stone. \"No komi\": Black simply moves first (komi 0.5)."));
    const GameTextTable& table = goTexts().table();
    // Adding or removing a text changes this count. The loop below names the key whose row does
    // not have exactly nine entries.
    EXPECT_EQ(table.keys().size(), 86);
    for (const QString& key : table.keys()) EXPECT_EQ(table.row(key).size(), 9) << key.toStdString();
    EXPECT_EQ(goPoints(7), QStringLiteral("7"));
    EXPECT_EQ(goPoints(6.5), QStringLiteral("6.5"));
    EXPECT_EQ(goPoints(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(goPoints(-3), QStringLiteral("-3"));
}

TEST(GoRulesTest, TheDiagramsAgreeWithTheRules)
{
    QStringList topics;
    // The list comparison is ordered, so moving a diagram fails here as well as adding or dropping
    // one.
    for (const auto& [topic, diagram] : goRuleDiagrams()) topics.append(topic);
    EXPECT_EQ(topics, (QStringList{"goal", "lib", "cap", "ko", "suicide", "eyes", "count", "dead"}));
    // Equal addresses show that both calls hand out the same list and do not build a new one.
    EXPECT_EQ(&goRuleDiagrams(), &goRuleDiagrams());
    EXPECT_EQ(goRuleDiagram(QStringLiteral("nope")), nullptr);

    // "Here Black has 21 and White 25."
    const GoRuleDiagram& count = *goRuleDiagram(QStringLiteral("count"));
    // Diagram points are (column, row) while board cells run row by row, hence row * 7 + column:
    // (2, 4) is cell 30. Swapping the two would mirror the position.
    GoCells board(49, 0);
    for (const auto& [point, stone] : count.stones) board[point.second * 7 + point.first] = std::uint8_t(stone);
    const GoScore score = goScore(board, 7, {}, 0);
    // 21 and 25 make 46 of the 49 points; the other three belong to neither side.
    EXPECT_EQ(score.black, 21);
    EXPECT_EQ(score.white, 25);

    // The blue dots are the liberties of the black pair and of the white corner stone.
    const GoRuleDiagram& lib = *goRuleDiagram(QStringLiteral("lib"));
    GoCells libBoard(49, 0);
    for (const auto& [point, stone] : lib.stones) libBoard[point.second * 7 + point.first] = std::uint8_t(stone);
    // A set drops liberties met twice and ignores the order in which the groups are walked, so it
    // can be compared with the diagram's own set.
    std::set<DiagramPoint> liberties;
    for (const int start : {3 * 7 + 3, 0})
        for (const int p : goGroupAt(libBoard, 7, start).liberties) liberties.insert({p % 7, p / 7});
    EXPECT_EQ(liberties, lib.liberties);
    // Two touching stones away from the edge have eight neighbours counted singly, less the two
    // sides where they meet: six.
    EXPECT_EQ(goGroupAt(libBoard, 7, 3 * 7 + 3).liberties.size(), 6u);

    // The column comes first, then the first and last row, both included: rows 3 to 6 give four
    // stones, starting at (4, 3).
    EXPECT_EQ(goColumnStones(4, 3, 6, kGoWhite).size(), 4u);
    EXPECT_EQ(goColumnStones(4, 3, 6, kGoWhite).begin()->first, (DiagramPoint{4, 3}));
}

TEST(GoRulesTest, TerritoryOnlyUnderTheScoreFlagAndLabelsOverADisc)
{
    constexpr double kWidth = 290;
    // "dead": the dead white stone at (0, 3) leaves Black's area on the left; (0, 0) is its point.
    GoRuleDiagram dead = *goRuleDiagram(QStringLiteral("dead"));
    // Probed beside the lines' crossing, inside the square.
    const QPointF corner = diagramPoint({0, 0}, kWidth) + QPointF(3, 3);
    const QColor counted = paintedDiagram(dead, kWidth).pixelColor(corner.toPoint());
    EXPECT_LT(counted.red(), 80);
    // The diagram was copied out of the shared list, so clearing the flag here leaves the other
    // tests' diagram as it was.
    dead.territory = false;
    const QImage plain = paintedDiagram(dead, kWidth);
    EXPECT_GT(plain.pixelColor(corner.toPoint()).red(), 150);
    // Without the flag the dead stone still shows faded, with its cross: not as the full stone.
    GoRuleDiagram alive = dead;
    // With the list cleared the same stone is painted as a living one; any differing pixel between
    // the two images is enough.
    alive.dead.clear();
    EXPECT_NE(plain, paintedDiagram(alive, kWidth));

    // "cap": the letter A on the empty point (2, 4) hides the line beside it under a wood disc.
    const GoRuleDiagram& cap = *goRuleDiagram(QStringLiteral("cap"));
    const double cell = kWidth / 7.24;
    // A quarter cell to the right, about 10 pixels, is still on the horizontal line yet within the
    // label's disc.
    const QPoint beside = (diagramPoint({2, 4}, kWidth) + QPointF(0.25 * cell, 0)).toPoint();
    const QColor covered = paintedDiagram(cap, kWidth).pixelColor(beside);
    EXPECT_NEAR(covered.red(), QColor::fromRgba(GoWood::of(false).tones[0]).red(), 6);
    GoRuleDiagram unlabelled = cap;
    unlabelled.labels.clear();
    // The counter-check: without the label the dark line shows at the same pixel, so the wood tone
    // above came from the disc.
    EXPECT_LT(paintedDiagram(unlabelled, kWidth).pixelColor(beside).red(), 150);
}

class GoRulesSheetTest : public test::GameShellTest {
protected:
    GoRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Null while no sheet is open. diagrams() uses the result unchecked, so a test has to assert
    // the sheet first.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
    std::vector<GoDiagram*> diagrams() const
    {
        std::vector<GoDiagram*> found;
        // The cast asks for the C++ type, so it finds a diagram even if its class has no Q_OBJECT
        // of its own.
        for (QWidget* widget : sheet()->findChildren<QWidget*>())
            if (auto* diagram = dynamic_cast<GoDiagram*>(widget)) found.push_back(diagram);
        return found;
    }
};

TEST_F(GoRulesSheetTest, WidthsCardHeightsAndTheLanguage)
{
    // The widths fit the screen less 68, held between 200 and 300: 300 gives 232, 240 would give
    // 172 and rises to 200, 500 would give 432 and falls to 300.
    for (const auto& [screen, width] : {std::pair(300, 232.0), std::pair(240, 200.0), std::pair(500, 300.0)})
        EXPECT_DOUBLE_EQ(goDiagramWidth(screen), width) << screen;
    // The heights fit 82 % of the screen, held between 460 and 720: 410 rises to 460, 574 stands,
    // 820 falls to 720.
    for (const auto& [screen, card] : {std::pair(500, 460), std::pair(700, 574), std::pair(1000, 720)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(goRulesOptions(), screen), card) << screen;
    EXPECT_EQ(goRulesTable().keys().size(), 16);
    window.setLocale(QLocale(QLocale::Italian));
    const std::vector<RulesPage> italian = goRulesPages(&window);
    EXPECT_EQ(italian.front().title, QStringLiteral("Surround more of the board"));
    EXPECT_EQ(italian.back().title, QStringLiteral("Marking dead stones"));
    // No sheet takes over these pages, so the test has to delete their diagrams itself.
    for (const RulesPage& page : italian) delete page.diagram;
    window.setLocale(QLocale(QLocale::German));
    const std::vector<RulesPage> german = goRulesPages(&window);
    EXPECT_EQ(german.front().title, QStringLiteral("Mehr Gebiet umschließen"));
    for (const RulesPage& page : german) delete page.diagram;
}

TEST_F(GoRulesSheetTest, EightPagesAndDoneOnTheLast)
{
    // Declared before the services built on it, so it is destroyed after them.
    WorkerPools workers;
    GameServices games(clock, workers);
    registerGoGame(games);
    ASSERT_NE(games.rulesSheets.find(QStringLiteral("go")), nullptr);
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("go_9"));
    ASSERT_NE(registered, nullptr);
    // The room page asks for "go", the hall for the card's id; 13 and 19 lines find the sheet of their family.
    for (const char* id : {"go", "go_9", "go_13", "go_19"}) EXPECT_NE(games.piecesOf(QString::fromLatin1(id)).rulesSheet, nullptr) << id;
    // The task stays pending while the sheet is open, so it is held here and asked for its end
    // after the last press.
    auto closed = test::caught(goSheetClosed((*registered)(&window, GameRulesRequest{})));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 8);
    ASSERT_EQ(diagrams().size(), 8u);
    // The window is 420 wide: diagrams of 352 clamp to 300.
    EXPECT_DOUBLE_EQ(diagrams().front()->diagramWidth(), 300);
    // Seven presses lead from page 0 to page 7; until then the button shows the arrow.
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << page;
        sheet()->press();
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 7);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    // Turning back brings the arrow back too: the label follows the current page, not the pages
    // already seen.
    sheet()->turnTo(6);
    advance(400);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    sheet()->turnTo(7);
    advance(400);
    // On the last page the same press closes the sheet, which lets the awaited task finish.
    sheet()->press();
    advance(600);
    EXPECT_TRUE(closed->done);
}

} // namespace
