// The driver of whole-game tests against the computer: a shown, themed window with a navigator and its
// overlay host over the virtual clock (which the games are given and which drives the animations in 16 ms frames
// unless told otherwise), a
// temporary preferences store, the shared feedback on a recording sound player; a page opened on the
// navigator, keys pressed on a board, and the event loop pumped with the clock advancing until a
// condition holds.
#pragma once

#include "base/worker_pools.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/support/virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace kavo {
class VeradClockAnimationDriver;
class VeradNavigator;
class VeradOverlay;
class VeradOverlayHost;
class VeradThemeScope;
} // namespace kavo

namespace kavo::test {

class VsComputerDriver final {
    // First, so the recording player can hold it.
    std::shared_ptr<QStringList> sounds_ = std::make_shared<QStringList>();
    std::shared_ptr<std::vector<double>> volumes_ = std::make_shared<std::vector<double>>();

public:
    // An animation frame comes every animationFrame of the clock; a whole match takes a coarser one, which
    // still ends every animation at its time with fewer frames between.
    explicit VsComputerDriver(QSize size = QSize(420, 760), bool dark = false,
                              std::chrono::milliseconds animationFrame = std::chrono::milliseconds(16));
    ~VsComputerDriver();
    VsComputerDriver(const VsComputerDriver&) = delete;
    VsComputerDriver& operator=(const VsComputerDriver&) = delete;

    // The program's pools the games' computers and pictures run on.
    WorkerPools workers;
    VirtualClock clock;
    GameFeedback feedback;

    [[nodiscard]] QWidget& window() { return window_; }
    [[nodiscard]] VeradNavigator& navigator() const { return *navigator_; }
    // The navigator's first page, the context a hall opens games from.
    [[nodiscard]] QWidget* home() const { return home_; }
    [[nodiscard]] Preferences& preferences() { return *preferences_; }
    [[nodiscard]] GameAiRecord::StoreOpener store();
    // The sound names the feedback played, in order.
    [[nodiscard]] const QStringList& sounds() const { return *sounds_; }
    // The volume of each of them.
    [[nodiscard]] const std::vector<double>& volumes() const { return *volumes_; }
    void clearSounds()
    {
        sounds_->clear();
        volumes_->clear();
    }

    // Runs a task to its end in the background; the flag says whether it ended.
    [[nodiscard]] std::shared_ptr<bool> run(QCoro::Task<void> task);

    // Advances the clock by the step and runs the event loop, until the condition holds; false when a
    // generous cap of real time passed first (the cap bounds the wait only).
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds step = std::chrono::milliseconds(16),
                   int capMs = 60'000);
    // Moves the clock on by that much, frame by frame.
    void settle(std::chrono::milliseconds duration = std::chrono::milliseconds(400));

    // Runs what the last steps queued and paints once.
    void flush();
    // Keys on the widget, as the keyboard would send them to the focus; the repaint waits for a pump.
    void press(QWidget* target, int key);
    // Moves a grid cursor from one cell to another with the arrow keys.
    void moveCursor(QWidget* target, QPoint from, QPoint to);
    void click(QAbstractButton* button);

    // The top modal overlay, or nullptr.
    [[nodiscard]] VeradOverlay* overlay() const;
    // A descendant of the window with the object name, or nullptr.
    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& name) const
    {
        return window_.findChild<T*>(name);
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<VeradClockAnimationDriver> animations_;
    QWidget window_;
    VeradThemeScope* scope_ = nullptr;
    VeradOverlayHost* host_ = nullptr;
    VeradNavigator* navigator_ = nullptr;
    QWidget* home_ = nullptr;
};

} // namespace kavo::test
