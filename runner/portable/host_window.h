// The main window of Kavos on Linux: hosts the engine's view and comes forward on request.
#pragma once

#include "engine/engine_project.h"

#include <QWidget>

#include <memory>

namespace kavo::engine {
class ViewController;
}

namespace kavo::runner {

struct WindowPlacement;

class HostWindow final : public QWidget {
    Q_OBJECT

public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

    // Places the hidden window, starts the engine's view in it and shows the window once the
    // first frame is drawn. Throws StateError when the engine cannot start.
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
    std::unique_ptr<engine::ViewController> viewController_;
};

} // namespace kavo::runner
