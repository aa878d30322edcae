// The hex page controls: the status line's Place button, the colour line, the swap banner with the
// keyboard, the swap confirmation answering Enter and Escape, and the settings sheet's four switches.
#include "games/hex/hex_page_controls.h"

#include "games/hex/hex_local_game.h"
#include "games/shell/board_status_line.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_switch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace kavo;
using namespace kavo::hex;
using namespace std::chrono_literals;

namespace {

// Drives the small widgets around the hex board through real key presses and checks what they show
// and report. Each test gets a fresh driver, which supplies the parent widget, the preferences
// store and the feedback object. Widget changes and coroutines finish in the event loop, so a test
// acts, then flushes or settles, and only then looks at the result. Dialog answers come back
// through a coroutine that writes into a local variable of the test.
class HexPiecesFixture : public ::testing::Test {
protected:
    test::VsComputerDriver driver;
};

TEST_F(HexPiecesFixture, TheStatusLineOffersPlaceOnlyOnTheUsersTurnWithAPreview)
{
    BoardPreviewController controller;
    BoardStatusLine* line = hexStatusLine(driver.home(), &controller, 11);
    line->setParent(driver.home());
    line->show();
    line->setText(QStringLiteral("Your move · Move 4"));
    line->setActive(true);
    EXPECT_EQ(line->shownText(), QStringLiteral("Your move · Move 4"));
    EXPECT_FALSE(line->placeButton()->isVisible()) << "no preview, no button";
    // Row 5, column 5 on a board 11 wide is cell 60, which the line names f6. The 11 here must
    // match the size given to the status line, or the name would be that of another cell.
    controller.setPreview(5 * 11 + 5);
    driver.flush();
    EXPECT_EQ(line->shownText(), QStringLiteral("f6 · tap again to place"));
    EXPECT_TRUE(line->placeButton()->isVisible());
    line->setActive(false);
    driver.flush();
    // The preview is still set in the controller at this point. Turning the line inactive is
    // enough to bring back the plain text, and the text set earlier must have been kept for that.
    EXPECT_EQ(line->shownText(), QStringLiteral("Your move · Move 4")) << "a preview left on the opponent's turn shows no button";
}

TEST_F(HexPiecesFixture, TheColourLineNamesTheGoalAndTheSwappedTag)
{
    HexColourLine line(driver.home());
    line.setLook(kHexRed, false);
    EXPECT_EQ(line.text(), QStringLiteral("Red · Join the two red edges"));
    EXPECT_FALSE(line.swappedShown());
    // 7 is neither colour constant.
    line.setLook(7, true);
    EXPECT_EQ(line.colour(), kHexBlue) << "any other value is blue";
    EXPECT_EQ(line.text(), QStringLiteral("Blue · Join the two blue edges"));
    EXPECT_TRUE(line.swappedShown());
}

TEST_F(HexPiecesFixture, TheBannersButtonTakesTabAndEnterAndTheConfirmationEnterAndEscape)
{
    int pressed = 0;
    std::optional<bool> answer;
    auto* banner = new HexSwapBanner([&] { ++pressed; }, driver.home());
    banner->setGeometry(0, 0, 400, 70);
    banner->show();
    EXPECT_EQ(banner->button()->objectName(), QStringLiteral("hex-swap"));
    // The policy is a set of bits, so the test masks out the tab bit. A wider policy such as
    // Qt::StrongFocus passes too.
    EXPECT_EQ(banner->button()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    banner->button()->setFocus(Qt::TabFocusReason);
    driver.press(banner->button(), Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    banner->setBusy(true);
    EXPECT_FALSE(banner->button()->isEnabled());
    banner->setHighlighted(true);
    EXPECT_TRUE(banner->highlighted());

    for (const auto& [key, expected] : {std::pair{int(Qt::Key_Return), true}, std::pair{int(Qt::Key_Escape), false}}) {
        // Without the reset, the answer of the Return round would still be there in the Escape
        // round and has_value() would prove nothing.
        answer.reset();
        (void)driver.run([](QWidget* context, std::optional<bool>* out) -> QCoro::Task<void> {
            // The context and the result pointer come in as parameters because they are copied
            // into the coroutine's frame. Captures would live in the temporary lambda, which is
            // gone by the time the coroutine resumes after the key press.
            auto asked = confirmHexSwap(context);
            *out = co_await std::move(asked);
        }(driver.home(), &answer));
        driver.settle(300ms);
        QWidget* sheet = driver.find(QStringLiteral("game-confirm"));
        // Stops the test here if no sheet opened, since the next line calls through the pointer.
        ASSERT_NE(sheet, nullptr);
        auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("game-confirm-ok"));
        EXPECT_EQ(ok->text(), QStringLiteral("Swap"));
        // The application may have no focus widget, for instance when no window is active. The
        // sheet itself then takes the key.
        QWidget* focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : sheet;
        driver.press(key == Qt::Key_Return ? ok : focused, key);
        driver.settle(300ms);
        // An empty optional means that the question is still open, which is different from the
        // answer false that Escape must give.
        ASSERT_TRUE(answer.has_value()) << key;
        EXPECT_EQ(*answer, expected) << key;
    }
}

TEST_F(HexPiecesFixture, TheSettingsSheetHasFourSwitchesThatActAtOnce)
{
    HexSettings settings(driver.store());
    settings.load();
    (void)driver.run(showHexSettings(driver.home(), driver.feedback, settings));
    driver.settle(300ms);
    for (const char* name : {"hex-confirm-switch", "hex-coords-switch", "game-sound-switch", "game-haptics-switch"})
        EXPECT_NE(driver.find(QString::fromLatin1(name)), nullptr) << name;
    auto* coords = driver.find<VeradSwitch>(QStringLiteral("hex-coords-switch"));
    ASSERT_NE(coords, nullptr);
    // One toggle has to end at false, so this also relies on coordinates being on after load()
    // from a fresh store.
    coords->toggle();
    driver.flush();
    EXPECT_FALSE(settings.coordinates());
    // The sheet is still open here and nothing has confirmed it: the switch itself must change the
    // settings object and write the stored preference.
    EXPECT_EQ(driver.preferences().getBool(QStringLiteral("games.hex.coords")), false);
}

} // namespace
