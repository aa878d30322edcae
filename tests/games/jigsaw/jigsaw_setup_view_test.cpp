// The setup view: taps that change the choices and the grid line, the start it hands on, photo picks that
// fail or overlap, and the keys that reach and press its controls.
#include "games/jigsaw/jigsaw_setup_view.h"

#include "base/async.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_navigator.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <coroutine>

namespace kavo::test {
namespace {

using jigsaw::JigsawPhoto;
using jigsaw::JigsawSetup;
using jigsaw::JigsawSetupView;

// A pick that runs until the test lets it go on (a pick left suspended for good would leak its frames).
struct HeldPick {
    std::coroutine_handle<>* waiting;
    bool await_ready() const noexcept { return false; }
    // Leaves the coroutine suspended and hands its handle to the test, whose variable must outlive
    // the wait.
    void await_suspend(std::coroutine_handle<> handle) const noexcept { *waiting = handle; }
    void await_resume() const noexcept {}
};

// Opens the view in the fixture's window and keeps what onStart receives in started, so a test can
// tap controls and then read the resulting setup.
class JigsawSetupViewTest : public GameShellTest {
protected:
    // The fixed base of 1000 makes picture seeds predictable, and events are processed so the view
    // is laid out before the first tap. Without a picker the view has no photo tile.
    JigsawSetupView* open(const QString& mode, JigsawSetupView::PhotoPicker picker = {})
    {
        JigsawSetupView::Inputs in;
        in.mode = mode;
        in.base = 1000;
        in.pickPhoto = std::move(picker);
        in.onStart = [this](JigsawSetup setup) { started = std::move(setup); };
        auto* view = new JigsawSetupView(std::move(in), &window);
        view->resize(window.size());
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // Finds a control by its object name and gives null when there is none, which the tests use to
    // show that something is not offered. Labels need T spelled out, as the default finds buttons
    // only.
    template <typename T = QAbstractButton>
    static T* control(QWidget* view, const QString& key)
    {
        return view->findChild<T*>(key);
    }

    std::optional<JigsawSetup> started;
};

TEST_F(JigsawSetupViewTest, TapsChangeTheChoicesAndTheGridLine)
{
    // The window is portrait (420 × 640).
    JigsawSetupView* view = open(QStringLiteral("race"));
    auto* line = control<QLabel>(view, QStringLiteral("jigsaw-grid"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("48 pieces · 6 × 8"));
    EXPECT_EQ(control(view, QStringLiteral("jigsaw-players-5")), nullptr);
    EXPECT_TRUE(control(view, QStringLiteral("jigsaw-players-2"))->isChecked());
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-pieces-150")), Qt::LeftButton);
    // The line shows the real grid, 11 x 14 = 154, while the setup below still carries the 150
    // that was tapped.
    EXPECT_EQ(line->text(), QStringLiteral("154 pieces · 11 × 14"));
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-art-sky_aurora")), Qt::LeftButton);
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-players-4")), Qt::LeftButton);
    EXPECT_TRUE(control(view, QStringLiteral("jigsaw-art-sky_aurora"))->isChecked());
    EXPECT_FALSE(control(view, QStringLiteral("jigsaw-art-land_mountains"))->isChecked());
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-start")), Qt::LeftButton);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->pieces, 150);
    EXPECT_EQ(started->players, 4);
    ASSERT_TRUE(started->source.has_value());
    EXPECT_EQ(started->source->artId, "sky_aurora");
    EXPECT_EQ(started->source->artSeed, 119785);
    EXPECT_EQ(started->source->aspect, (jigsaw::JigsawAspect{3, 4}));
}

TEST_F(JigsawSetupViewTest, NoPhotoTileWithoutAPickerAndAFailingPickShowsItsMessage)
{
    EXPECT_EQ(control(open(QStringLiteral("coop")), QStringLiteral("jigsaw-photo")), nullptr);

    int picks = 0;
    JigsawSetupView* view = open(QStringLiteral("coop"), [&picks](QWidget*) -> QCoro::Task<std::optional<JigsawPhoto>> {
        ++picks;
        throw std::runtime_error("no decoder");
        // Not reached, but a co_return is what makes this lambda a coroutine: the exception is
        // then kept in the task and thrown where the task is awaited, not out of the call itself.
        co_return std::nullopt;
    });
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(picks, 1);
    auto* message = control<QLabel>(view, QStringLiteral("jigsaw-message"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Couldn’t open that photo."));
    // A failed pick leaves the chosen picture alone and ends the picking state.
    EXPECT_TRUE(control(view, QStringLiteral("jigsaw-art-land_mountains"))->isChecked());
    EXPECT_FALSE(view->choices().picking());
}

TEST_F(JigsawSetupViewTest, ASecondTapWhileAPickRunsIsIgnored)
{
    int picks = 0;
    std::coroutine_handle<> held;
    JigsawSetupView* view = open(QStringLiteral("coop"), [&picks, &held](QWidget*) -> QCoro::Task<std::optional<JigsawPhoto>> {
        ++picks;
        co_await HeldPick{&held};
        co_return std::nullopt;
    });
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    // The first tap runs the picker up to its suspension, and the second finds picking already
    // set, so the count stays at 1.
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(view->choices().picking());
    // Resuming an empty handle is undefined, so the test stops here if the picker never suspended.
    ASSERT_TRUE(held);
    // Runs the pick and the code awaiting it to their end within this call, so picking is over at
    // the next line without processing events.
    held.resume();
    EXPECT_FALSE(view->choices().picking());
}

TEST_F(JigsawSetupViewTest, ArrowsMoveWithinThePicturesAndEnterSelects)
{
    JigsawSetupView* view = open(QStringLiteral("solo"));
    auto* first = control(view, QStringLiteral("jigsaw-art-land_mountains"));
    first->setFocus();
    // Display order runs down the two rows: the sea below the mountains, the aurora right of them.
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), control(view, QStringLiteral("jigsaw-art-land_sea")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), control(view, QStringLiteral("jigsaw-art-sky_aurora")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(control(view, QStringLiteral("jigsaw-art-sky_aurora"))->isChecked());
    EXPECT_EQ(control(view, QStringLiteral("jigsaw-art-sky_aurora"))->accessibleName(), QStringLiteral("Aurora"));
    auto* chip = control(view, QStringLiteral("jigsaw-pieces-12"));
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(view->choices().pieces(), 12);
}

TEST_F(JigsawSetupViewTest, TheSetupPageAnswersOnceThePageUnderItIsShownAgain)
{
    // The page that asked (the hall) makes the room only while it is shown, and it is shown again only
    // once the navigator's way back has ended: the answer waits for that.
    window.resize(1000, 760);
    auto* navigator = new VeradNavigator(&window);
    navigator->setGeometry(window.rect());
    auto* home = new QWidget;
    (void)navigator->pushPage(home, QStringLiteral("home"), VeradRouteOptions{.instant = true});
    static_cast<QWidget*>(navigator)->show();
    host->raise();
    QCoreApplication::processEvents();
    // Steps the clock by 16 and processes events until the condition holds, at most 313 steps for
    // the 5000, then tests it once more. A condition that already holds costs no time.
    const auto frames = [this](const std::function<bool()>& condition) {
        for (int passed = 0; passed < 5'000; passed += 16) {
            if (condition()) return true;
            advance(16);
            QCoreApplication::processEvents();
        }
        return condition();
    };
    struct Answer {
        std::optional<JigsawSetup> setup;
        bool answered = false;
        bool homeShown = false;
    };
    // Shared with the coroutine, because a failed ASSERT leaves the test while the coroutine may
    // still be waiting to write its answer.
    auto answer = std::make_shared<Answer>();
    // The asker and the answer are passed as parameters, which are copied into the coroutine's
    // frame. Captures would live in the temporary lambda, which is gone once this statement ends.
    fireAndForget([](QWidget* asker, std::shared_ptr<Answer> out) -> QCoro::Task<void> {
        auto asking = jigsaw::showJigsawSetup(asker, QStringLiteral("coop"), {});
        out->setup = co_await std::move(asking);
        out->answered = true;
        // Read at the moment the answer arrives; a check after the loop could miss that the page
        // was shown only later.
        out->homeShown = asker->isVisible();
    }(home, answer), "the setup page");
    JigsawSetupView* view = nullptr;
    // The taps wait until the view exists, is visible and the page change has ended.
    ASSERT_TRUE(frames([&] { return (view = window.findChild<JigsawSetupView*>()) && view->isVisible() && !navigator->isTransitioning(); }));
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-pieces-12")), Qt::LeftButton);
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-start")), Qt::LeftButton);
    ASSERT_TRUE(frames([&] { return answer->answered; }));
    EXPECT_TRUE(answer->homeShown);
    EXPECT_FALSE(navigator->isTransitioning());
    ASSERT_TRUE(answer->setup.has_value());
    EXPECT_EQ(answer->setup->pieces, 12);
}

} // namespace
} // namespace kavo::test
