// The board toast: a title too long for the toast's widest card takes a second line instead of being cut, and
// the card stands off the board it is told, wherever the page leaves it room.
#include "games/shell/board_toast.h"

#include "game_shell_fixture.h"

namespace kavo::test {

class BoardToastTest : public GameShellTest {};

TEST_F(BoardToastTest, ALongTitleWrapsOntoASecondLineAndAShortOneKeepsOne)
{
    BoardToastController controller(clock, std::chrono::milliseconds(1500), std::chrono::milliseconds(3000));
    auto* toast = new BoardToast(&controller, &window);
    controller.show(QStringLiteral("Pass"), VeradGlyph::block);
    const int oneLine = toast->sizeHint().height();
    controller.show(QStringLiteral("The computer has no move — play again"), VeradGlyph::block);
    const QSize wrapped = toast->sizeHint();
    EXPECT_LE(wrapped.width(), 320 + 24);
    // A second line of the 14-px title, not the same height with the end cut off.
    EXPECT_GE(wrapped.height(), oneLine + 14);
}

// The card keeps off the board: above it on a phone, below it where the board starts at the top, beside it
// on a wide page whose board fills the height, and over its top edge only on a page with no room around it.
TEST_F(BoardToastTest, TheCardStandsOffTheBoardWhereThePageHasRoom)
{
    struct Case {
        const char* page;
        QSize size;
        QRect board;
        bool off;
    };
    const Case cases[] = {
        {"phone", {420, 760}, {6, 148, 408, 408}, true},
        {"board at the top", {420, 760}, {6, 0, 408, 408}, true},
        {"wide", {1000, 600}, {12, 0, 588, 600}, true},
        {"wide, board on the right", {1000, 600}, {400, 0, 600, 600}, true},
        {"no room", {420, 420}, {0, 0, 420, 420}, false},
    };
    for (const Case& c : cases) {
        QWidget page(&window);
        page.resize(c.size);
        auto* holder = new QWidget(&page);
        holder->setGeometry(c.board);
        auto* board = new QWidget(holder);
        board->setGeometry(0, 0, c.board.width(), c.board.height());
        BoardToastController controller(clock, std::chrono::milliseconds(1500), std::chrono::milliseconds(3000));
        auto* toast = new BoardToast(&controller, &page);
        toast->keepOff(board);
        controller.show(QStringLiteral("That column is full"), VeradGlyph::block, QStringLiteral("Pick a column with room at the top."));
        EXPECT_EQ(toast->keptOff(page), c.board) << c.page;
        EXPECT_TRUE(page.rect().contains(toast->geometry())) << c.page;
        EXPECT_EQ(!toast->card(page).intersects(c.board), c.off) << c.page;
        // The board moving (a relayout) takes the card along.
        board->move(0, 2);
        EXPECT_EQ(!toast->card(page).intersects(toast->keptOff(page)), c.off) << c.page << " after a move";
    }
}

} // namespace kavo::test
