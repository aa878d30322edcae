// The xiangqi rules sheet on the shared frame: its seven pages, the card heights, the captions, and
// what each diagram draws of its window.
#include "games/xiangqi/xiangqi_rules_sheet.h"

#include "games/xiangqi/xiangqi_look.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace kavo;
using namespace kavo::xiangqi;

namespace {

using Point = XiangqiDiagramContent::Point;

// Paints a diagram into a throwaway image and returns the painter's own report, so the tests
// compare what was drawn without reading pixels. One is added to each side so that a fractional
// size is not cut off, and the fill is needed because a new QImage starts with undefined pixels.
XiangqiDiagramDrawn drawn(const XiangqiDiagramContent& content)
{
    QImage image(QSize(int(content.width) + 1, int(content.height()) + 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    XiangqiPiecePainter pieces;
    return XiangqiDiagram::paintDiagram(painter, content, XiangqiBoardTheme::maple(), XiangqiPieceFont{}, pieces);
}

TEST(XiangqiDiagramTest, OnlyTheWholeBoardHasPlanksAndRiverWordsAndItsStartPosition)
{
    const XiangqiDiagramContent board = xiangqiBoardDiagram();
    EXPECT_EQ(board.pieces.size(), 32u);
    // Points are file and rank counted from 0 at red's left corner, so {4, 0} is e0 and {1, 7} is
    // b7.
    EXPECT_EQ(board.pieces.at({4, 0}), makePiece(kRed, kKing));
    EXPECT_EQ(board.pieces.at({1, 7}), makePiece(kBlack, kCannon));
    const XiangqiDiagramDrawn whole = drawn(board);
    EXPECT_TRUE(whole.planks);
    EXPECT_TRUE(whole.riverWords);
    // Files 0 and 8 run through the river, the other seven are broken.
    EXPECT_EQ(whole.interruptedFiles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The face page spans the river with five files: plain wood, no words, every file broken.
    const XiangqiDiagramDrawn face = drawn(xiangqiFaceDiagram());
    EXPECT_FALSE(face.planks);
    EXPECT_FALSE(face.riverWords);
    // Files 2 and 6 are the edges of this window but not of the board, so they are broken at the
    // river too.
    EXPECT_EQ(face.interruptedFiles, (std::vector<int>{2, 3, 4, 5, 6}));
    for (const XiangqiDiagramContent& other : {xiangqiGoalDiagram(), xiangqiCannonDiagram(), xiangqiEndDiagram()}) {
        EXPECT_FALSE(drawn(other).planks);
        EXPECT_FALSE(drawn(other).riverWords);
    }
}

TEST(XiangqiDiagramTest, PointMarksSkipOccupiedPointsAndThoseOutsideTheWindow)
{
    // The window covers files 2 to 6 and ranks 5 to 9. That leaves the soldier points of rank 6;
    // the cannon points on files 1 and 7 fall outside.
    EXPECT_EQ(drawn(xiangqiGoalDiagram()).pointMarks, (std::vector<Point>{{2, 6}, {4, 6}, {6, 6}}));
    const std::vector<Point> cannon = drawn(xiangqiCannonDiagram()).pointMarks;
    // The order counts in this comparison: cannon points first, then the soldier points of rank 3
    // and of rank 6.
    EXPECT_EQ(cannon, (std::vector<Point>{{1, 7}, {0, 3}, {2, 3}, {4, 3}, {0, 6}, {2, 6}, {4, 6}}));
    // The small move diagrams have none.
    for (const XiangqiDiagramContent& small : xiangqiMoveDiagrams()) EXPECT_TRUE(drawn(small).pointMarks.empty());
}

TEST(XiangqiDiagramTest, ShortArrowsAreInsetLessAndTwinsAreShifted)
{
    const XiangqiDiagramContent end = xiangqiEndDiagram();
    const std::vector<double> shafts = drawn(end).arrowShafts;
    ASSERT_EQ(shafts.size(), 4u);
    // A long arrow loses a whole cell to its insets, which would leave nothing of an arrow one
    // cell long. The short ones keep 0.6 of a cell.
    for (const double shaft : shafts) EXPECT_NEAR(shaft, 0.6 * end.cell(), 1e-9);
    const XiangqiDiagramContent cannon = xiangqiCannonDiagram();
    // The cannon's arrow spans six cells and loses one, so its shaft is five cells long.
    EXPECT_NEAR(drawn(cannon).arrowShafts.at(0), 6 * cannon.cell() - cannon.cell(), 1e-9);
}

TEST(XiangqiDiagramTest, TheViewIsTheWindowOfCellsAndItsTopRowIsTheHighestRank)
{
    const XiangqiDiagramContent goal = xiangqiGoalDiagram();
    EXPECT_DOUBLE_EQ(goal.cell(), 40);
    EXPECT_DOUBLE_EQ(goal.height(), 200);
    // Points lie in the middle of their cells, half a cell or 20 from the edge. For {6, 5}, x is
    // (6 - 2) * 40 + 20 = 180 and y is (9 - 5) * 40 + 20 = 180.
    EXPECT_EQ(goal.at({2, 9}), QPointF(20, 20));
    EXPECT_EQ(goal.at({6, 5}), QPointF(180, 180));
    EXPECT_TRUE(goal.contains({4, 9}));
    EXPECT_FALSE(goal.contains({1, 9}));
}

TEST(XiangqiRulesTextTest, CaptionsAreCutAtTheFirstColonOfEitherWidth)
{
    EXPECT_EQ(xiangqiCaption(QStringLiteral("蹩马腿：马脚被挡住了")), QStringLiteral("蹩马腿"));
    // Only the part before the first colon is kept, and a text without a colon is its own caption,
    // as the next check shows.
    EXPECT_EQ(xiangqiCaption(QStringLiteral("a: b: c")), QStringLiteral("a"));
    EXPECT_EQ(xiangqiCaption(QStringLiteral("The horse's leg is blocked")), QStringLiteral("The horse's leg is blocked"));
    EXPECT_EQ(xiangqiRulesTable().keys().size(), 14);
}

class XiangqiRulesSheetTest : public test::GameShellTest {
protected:
    // Every frame of a turn lays out all the pages: frames of the screen's pace keep the test quick.
    XiangqiRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    // Searched for anew on each call and null while no sheet is open. The test opens two sheets in
    // turn, so a stored pointer could outlive the first.
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
};

TEST_F(XiangqiRulesSheetTest, TheCardIsEightyTwoHundredthsOfTheScreenWithinItsBounds)
{
    // 500 * 0.82 is 410 and is raised to 440, 800 * 0.82 is 656 and stays, and 1000 * 0.82 is 820
    // and is cut to 720.
    for (const auto& [screen, card] : {std::pair(500, 440), std::pair(800, 656), std::pair(1000, 720)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(xiangqiRulesOptions(), screen), card) << screen;
}

// Gives a task without a result a value to return: true is reached only if the awaited task ended
// without throwing. The task is taken by value, so it lives in this coroutine for as long as it is
// awaited.
QCoro::Task<bool> closed(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

TEST_F(XiangqiRulesSheetTest, SevenPagesAndTheBlockCaptionsFollowTheLanguage)
{
    // Reads the labels again on each call, so the same lambda serves both sheets.
    const auto captions = [this] {
        QStringList texts;
        for (QLabel* caption : sheet()->findChildren<QLabel*>(QStringLiteral("rules-caption"))) texts.append(caption->text());
        return texts;
    };
    window.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    auto zh = test::caught(closed(showXiangqiRules(&window)));
    // Lets the opening animation run before the sheet is looked at.
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 7);
    // Seven captions name the pieces, and the last two belong to the diagrams of a blocked horse
    // and a blocked elephant.
    EXPECT_EQ(captions(), (QStringList{"帅·将", "仕·士", "相·象", "马", "车", "炮", "兵·卒", "蹩马腿", "塞象眼"}));
    host->back();
    advance(400);
    // An object given to deleteLater stays a child of the window until this event is delivered.
    // Without it, the search for the English sheet could still find the Chinese one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.setLocale(QLocale(QLocale::English));
    auto en = test::caught(closed(showXiangqiRules(&window)));
    advance(400);
    // Skips the seven piece captions and compares just the two block captions, which here are
    // whole texts because they contain no colon.
    EXPECT_EQ(captions().mid(7), (QStringList{"The horse's leg is blocked", "The elephant's eye is blocked"}));
}

} // namespace
