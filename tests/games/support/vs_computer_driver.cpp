// The whole-game driver.
#include "tests/games/support/vs_computer_driver.h"

#include "base/clock.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// Builds the window a whole-game test plays in and carries it through virtual time. pumpUntil and
// settle repeat one order: the clock advances, the event loop delivers what became due, then the
// frames are pumped, so a repaint sees the state of its own step. flush does the last two without
// moving the clock. The recording player appends a name and a volume in the same call, which keeps
// the two lists in step.
std::shared_ptr<MethodChannelGameSoundPlayer> recordingPlayer(const std::shared_ptr<QStringList>& sounds,
                                                              const std::shared_ptr<std::vector<double>>& volumes)
{
    auto player = std::make_shared<MethodChannelGameSoundPlayer>();
    player->setObserver({{}, [sounds, volumes](const QString& name, double volume) {
                             sounds->append(name);
                             volumes->push_back(volume);
                         }});
    return player;
}

// Both parameters are taken by value and so live in the coroutine's frame: the caller may drop the
// flag or return while the task is suspended. A task that throws leaves the flag false.
QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

VsComputerDriver::VsComputerDriver(QSize size, bool dark, std::chrono::milliseconds animationFrame)
    : feedback(clock, recordingPlayer(sounds_, volumes_)),
      preferences_(std::make_unique<Preferences>(folder_.filePath(QStringLiteral("preferences.json")))),
      animations_(std::make_unique<VeradClockAnimationDriver>(clock, animationFrame))
{
    window_.resize(size);
    scope_ = new VeradThemeScope(&window_, std::make_shared<VeradAppTheme>(veradThemeData(
                                               dark ? VeradTokens::dark() : VeradTokens::light(), KavoThemeAccents{})));
    auto* column = new QVBoxLayout(&window_);
    column->setContentsMargins(0, 0, 0, 0);
    navigator_ = new VeradNavigator(&window_);
    column->addWidget(navigator_);
    home_ = new QWidget;
    home_->setObjectName(QStringLiteral("driver-home"));
    (void)navigator_->pushPage(home_, QStringLiteral("home"), VeradRouteOptions{.instant = true});
    host_ = new VeradOverlayHost(&window_);
    window_.show();
    QCoreApplication::processEvents();
}

VsComputerDriver::~VsComputerDriver()
{
    // The sheets and pages go first, each answering whoever awaits it while the rest still stands. A
    // computer's turn they leave behind still thinks on the worker or waits out its floor on this clock:
    // it ends here, as stale, instead of staying suspended once the clock is gone.
    delete host_;
    QCoreApplication::processEvents();
    delete navigator_;
    animations_.reset();
    workers.drain();
    // Work that ended on the pools may resume code here that queues more, so the loop is run
    // several times before the clock jumps.
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    clock.advance(std::chrono::minutes(1));
    QCoreApplication::processEvents();
}

GameAiRecord::StoreOpener VsComputerDriver::store()
{
    // The opener holds a plain pointer into this driver, so it must not be called after the driver
    // is gone.
    Preferences* preferences = preferences_.get();
    return [preferences]() -> Preferences& { return *preferences; };
}

std::shared_ptr<bool> VsComputerDriver::run(QCoro::Task<void> task)
{
    auto done = std::make_shared<bool>(false);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. One that never suspends has set the flag before run returns.
    runInto(std::move(task), done);
    return done;
}

bool VsComputerDriver::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds step, int capMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the first step, so one that already holds leaves the clock
    // untouched.
    while (!condition()) {
        if (elapsed.elapsed() > capMs) return false;
        clock.advance(step);
        QCoreApplication::processEvents();
        VeradFrames::pump();
    }
    return true;
}

void VsComputerDriver::settle(std::chrono::milliseconds duration)
{
    // Whole steps of 16 ms round the time up: 50 ms takes four steps and moves the clock by 64 ms,
    // while 400 ms is exactly 25 steps.
    for (std::chrono::milliseconds passed{0}; passed < duration; passed += std::chrono::milliseconds(16)) {
        clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
        VeradFrames::pump();
    }
    // Pages and sheets that were closed go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void VsComputerDriver::press(QWidget* target, int key)
{
    // Delivered at once; the repaint waits for the next pump.
    QTest::keyClick(target, Qt::Key(key));
}

void VsComputerDriver::moveCursor(QWidget* target, QPoint from, QPoint to)
{
    // Columns first, then rows; at most one loop of each pair runs. The board is not asked where
    // its cursor is, so from must be its real cell: (0, 2) to (2, 1) sends Right, Right, Up.
    for (int x = from.x(); x < to.x(); ++x) press(target, Qt::Key_Right);
    for (int x = from.x(); x > to.x(); --x) press(target, Qt::Key_Left);
    for (int y = from.y(); y < to.y(); ++y) press(target, Qt::Key_Down);
    for (int y = from.y(); y > to.y(); --y) press(target, Qt::Key_Up);
}

void VsComputerDriver::click(QAbstractButton* button)
{
    // Qt ignores click() on a disabled button, so a test sees no effect rather than an error.
    button->click();
    QCoreApplication::processEvents();
}

void VsComputerDriver::flush()
{
    QCoreApplication::processEvents();
    VeradFrames::pump();
}

VeradOverlay* VsComputerDriver::overlay() const { return host_->topModal(); }

} // namespace kavo::test
