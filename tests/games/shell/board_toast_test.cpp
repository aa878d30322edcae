// The board toast: a title too long for the toast's widest card takes a second line instead of being cut.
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

} // namespace kavo::test
