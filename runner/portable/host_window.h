// The main window of Kavos on Linux: hosts the engine's view and comes forward on request.
#pragma once

#include "engine/engine_project.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavo::engine {
class PluginRegistrar;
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
    // What the host offers the application program, put into the engine's registrar before the program starts.
    using ServiceOffer = std::function<void(engine::PluginRegistrar&)>;

    // `tray` must outlive the window.
    HostWindow(engine::EngineProject project, TrayIcon& tray, ServiceOffer offerServices = {});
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
    const ServiceOffer offerServices_;
    std::unique_ptr<engine::ViewController> viewController_;
    std::unique_ptr<EngineChannelMessenger> messenger_;
    std::unique_ptr<DesktopShellHost> shellHost_;
};

} // namespace kavo::runner
