// The setup view: taps that change the choices and the grid line, the start it hands on, photo picks that
// fail or overlap, and the keys that reach and press its controls.
#include "games/jigsaw/jigsaw_setup_view.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <coroutine>

namespace kavo::test {
namespace {

using jigsaw::JigsawPhoto;
using jigsaw::JigsawSetup;
using jigsaw::JigsawSetupView;

// A pick still running when the test ends.
struct PickThatNeverEnds {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

class JigsawSetupViewTest : public GameShellTest {
protected:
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
        co_return std::nullopt;
    });
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(picks, 1);
    auto* message = control<QLabel>(view, QStringLiteral("jigsaw-message"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Couldn’t open that photo."));
    EXPECT_TRUE(control(view, QStringLiteral("jigsaw-art-land_mountains"))->isChecked());
    EXPECT_FALSE(view->choices().picking());
}

TEST_F(JigsawSetupViewTest, ASecondTapWhileAPickRunsIsIgnored)
{
    int picks = 0;
    JigsawSetupView* view = open(QStringLiteral("coop"), [&picks](QWidget*) -> QCoro::Task<std::optional<JigsawPhoto>> {
        ++picks;
        co_await PickThatNeverEnds{};
        co_return std::nullopt;
    });
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    QTest::mouseClick(control(view, QStringLiteral("jigsaw-photo")), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(view->choices().picking());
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

} // namespace
} // namespace kavo::test
