// The main window of Kavos on Linux: hosts the engine's view and comes forward on request.
#pragma once

#include "engine/engine_project.h"

#include <QWidget>

#include <memory>

namespace kavo::engine {
class ViewController;
}

namespace kavo::runner {

class DesktopShellHost;
class EngineChannelMessenger;
class TrayIcon;
struct WindowPlacement;

class HostWindow final : public QWidget {
    Q_OBJECT

public:
    // `tray` must outlive the window.
    HostWindow(engine::EngineProject project, TrayIcon& tray);
    ~HostWindow() override;

    // Places the hidden window, starts the engine's view in it with the desktop shell, and shows
    // the window once the first frame is drawn. Throws StateError when the engine cannot start.
    void start(const WindowPlacement& placement);
    // Shows, restores, raises and activates the window.
    void bringForward();

signals:
    void shown();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFirstFrame();

    const engine::EngineProject project_;
    TrayIcon& tray_;
    std::unique_ptr<engine::ViewController> viewController_;
    std::unique_ptr<EngineChannelMessenger> messenger_;
    std::unique_ptr<DesktopShellHost> shellHost_;
};

} // namespace kavo::runner
