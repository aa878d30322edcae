// The chess rules sheet on the shared frame, and the chess texts.
#include "games/chess/chess_rules_sheet.h"

#include "games/chess/chess_strings.h"
#include "games/shell/game_line_text.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using namespace kavo;
using namespace kavo::chess;

namespace {

// Opens the rules sheet in the fixture's window and drives it by button, keys and mouse, moving
// time on with advance() so that turns and fades finish before anything is read. showChessRules is
// a task that ends when the sheet closes, so a test keeps its caught result while it works on the
// sheet. The accessors search the window anew on each call and need an open sheet. The last two
// tests need no sheet and read the diagrams and the text table directly.
class ChessRulesSheetTest : public test::GameShellTest {
protected:
    // Every frame of a turn lays out all the pages: frames of the screen's pace keep the test quick.
    ChessRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
    QPushButton* button() const { return sheet()->button(); }
};

// Gives a task without a result the value true once it has ended; an exception from it passes
// through instead. The task is taken by value so that it lives in this coroutine's frame during
// the wait.
QCoro::Task<bool> closed(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

TEST_F(ChessRulesSheetTest, TheCardIsTheScreenHeightTimesAFactorWithinItsBounds)
{
    // The middle row shows the factor, 624 / 800 = 0.78. At 500 it would give 390, which is raised
    // to 420, and at 1000 it would give 780, which is cut to 680.
    for (const auto& [screen, card] : {std::pair(500, 420), std::pair(800, 624), std::pair(1000, 680)}) {
        EXPECT_EQ(RulesSheetFrame::cardHeight({}, screen), card) << screen;
        RulesSheetFrame frame(&window, chessRulesPages(&window));
        frame.resize(420, screen);
        // Called directly, so the height is read from a finished layout without waiting for
        // events.
        frame.layoutPanel();
        EXPECT_EQ(frame.card->height(), card) << screen;
    }
}

TEST_F(ChessRulesSheetTest, TheButtonTurnsThreePagesThenReadsDoneAndCloses)
{
    auto done = test::caught(closed(showChessRules(&window)));
    advance(400);
    ASSERT_EQ(sheet()->pageCount(), 4);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(button()->text(), QStringLiteral("→"));
        button()->click();
        // Waits for the page turn and the dots, plus 20 ms, which is a little more than one 16 ms
        // frame.
        advance(RulesSheetFrame::kTurnMillis + RulesSheetFrame::kDotMillis + 20);
        EXPECT_EQ(sheet()->page(), page + 1);
    }
    EXPECT_EQ(button()->text(), QStringLiteral("Done"));
    // The current page's dot is stretched to 18, while the first page's is back at 7.
    EXPECT_DOUBLE_EQ(sheet()->dotWidth(3), 18);
    EXPECT_DOUBLE_EQ(sheet()->dotWidth(0), 7);
    // The keys: Left goes back a page, Right forward, Enter presses the button.
    QTest::keyClick(button(), Qt::Key_Left);
    advance(300);
    EXPECT_EQ(sheet()->page(), 2);
    QTest::keyClick(button(), Qt::Key_Right);
    advance(300);
    // Right has brought the last page back, so Enter presses Done here and closes the sheet
    // instead of turning a page.
    QTest::keyClick(button(), Qt::Key_Return);
    advance(400);
    // Runs what is still queued in the event loop before the end of the task is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(done->done);
}

TEST_F(ChessRulesSheetTest, SwipesTurnThePages)
{
    auto done = test::caught(closed(showChessRules(&window)));
    advance(400);
    QWidget* pager = sheet()->findChild<QWidget*>(QStringLiteral("rules-pager"));
    ASSERT_NE(pager, nullptr);
    // Drags leftwards from 40 pixels inside the right edge. The move of 20 pixels before the one
    // of 200 makes it arrive as a motion in steps and not as one jump.
    const auto swipe = [&] {
        const QPoint from(pager->width() - 40, pager->height() / 2);
        QTest::mousePress(pager, Qt::LeftButton, {}, from);
        QTest::mouseMove(pager, from - QPoint(20, 0));
        QTest::mouseMove(pager, from - QPoint(200, 0));
        QTest::mouseRelease(pager, Qt::LeftButton, {}, from - QPoint(200, 0));
        advance(400);
    };
    swipe();
    swipe();
    EXPECT_EQ(sheet()->page(), 2);
    EXPECT_DOUBLE_EQ(sheet()->dotWidth(2), 18);
    EXPECT_EQ(button()->text(), QStringLiteral("→"));
    // The third swipe goes from page 2 to the last page, where the arrow gives way to Done.
    swipe();
    EXPECT_EQ(button()->text(), QStringLiteral("Done"));
}

TEST_F(ChessRulesSheetTest, TheCaptionsFollowTheLanguage)
{
    // Reads the captions of whichever sheet the window finds first, so an earlier sheet must be
    // gone before this is called again.
    const auto captions = [this] {
        QStringList texts;
        for (GameLineText* caption : sheet()->findChildren<GameLineText*>(QStringLiteral("rules-caption"))) texts.append(caption->text());
        return texts;
    };
    window.setLocale(QLocale(QLocale::French));
    auto fr = test::caught(closed(showChessRules(&window)));
    advance(400);
    EXPECT_EQ(captions(), (QStringList{"Roi", "Dame", "Tour", "Fou", "Cavalier", "Pion"}));
    host->back();
    advance(400);
    // Deferred deletions are carried out here by hand. Without this the closed French sheet could
    // still be a child of the window and be found in place of the Dutch one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.setLocale(QLocale(QLocale::Dutch));
    auto nl = test::caught(closed(showChessRules(&window)));
    advance(400);
    // Dutch shows the English names.
    EXPECT_EQ(captions(), (QStringList{"King", "Queen", "Rook", "Bishop", "Knight", "Pawn"}));
}

TEST(ChessDiagramsTest, TheGoalAndEndBoardsAreRealTopRanks)
{
    const ChessDiagramContent goal = chessGoalDiagram();
    EXPECT_EQ(goal.parity, 1);
    EXPECT_EQ(goal.pieces.at({1, 0}), 6);
    EXPECT_FALSE(goal.pieces.contains({6, 0}));
    EXPECT_EQ(chessEndDiagram().parity, 1);
    EXPECT_EQ(chessMoveDiagrams().size(), 6u);
    EXPECT_EQ(chessMoveDiagrams()[1].dots.size(), 16u);
    EXPECT_EQ(chessSpecialDiagrams().size(), 3u);
}

TEST(ChessTextsTest, TheLookupFillsPlaceholdersAndFallsBack)
{
    EXPECT_EQ(chessTexts().text(u"ko", QStringLiteral("seat_wins"), {GameTextArg(QStringLiteral("name"), QStringLiteral("Mina"))}),
              QStringLiteral("Mina 승리"));
    EXPECT_EQ(chessTexts().text(u"nl", QStringLiteral("seat_wins"), {GameTextArg(QStringLiteral("name"), QStringLiteral("Mina"))}),
              QStringLiteral("Mina wins"));
    // Without an argument the placeholder stays in the text as written.
    EXPECT_EQ(chessTexts().text(u"en", QStringLiteral("seat_wins")), QStringLiteral("{name} wins"));
    // An argument whose name does not occur in the text is ignored.
    EXPECT_EQ(chessTexts().text(u"en", QStringLiteral("spectating"), {GameTextArg(QStringLiteral("other"), 1)}), QStringLiteral("Spectating"));
    // For this name the lookup returns the name itself, whatever the language.
    for (const char16_t* language : {u"en", u"zh", u"ru"}) EXPECT_EQ(chessTexts().text(language, QStringLiteral("draw")), QStringLiteral("draw"));
    // The widget overload takes the language from the widget's locale; Traditional Chinese gets
    // the Simplified text.
    QWidget taiwan;
    taiwan.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    EXPECT_EQ(chessTexts().text(&taiwan, QStringLiteral("spectating")), QStringLiteral("旁观中"));
    EXPECT_EQ(chessTexts().table().keys().size(), 7);
}

} // namespace
