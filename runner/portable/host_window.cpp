// The main window of Kavos on Linux: hosts the engine's view and comes forward on request.
#include "runner/portable/host_window.h"

#include "engine/engine.h"
#include "engine/view_controller.h"
#include "runner/portable/window_placement.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kavo::runner {

HostWindow::HostWindow(engine::EngineProject project) : project_(std::move(project))
{
    setWindowTitle(QStringLiteral("Kavos"));
    setObjectName(QStringLiteral("host_window"));
    setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
}

HostWindow::~HostWindow()
{
    // The view and the application's widgets go before the engine and before this window.
    viewController_.reset();
}

void HostWindow::start(const WindowPlacement& placement)
{
    move(placement.x, placement.y);
    resize(placement.width, placement.height);
    viewController_ = std::make_unique<engine::ViewController>(std::make_unique<engine::Engine>(project_), size());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewController_->view());
    viewController_->setNextFrameCallback([this] { showFirstFrame(); });
    viewController_->forceRedraw();
}

void HostWindow::showFirstFrame()
{
    show();
    qInfo("Kavos: main window shown");
    emit shown();
    // For tests of the whole program: the window closes as soon as it has been shown.
    if (qEnvironmentVariableIsSet("KAVOS_CLOSE_AFTER_FIRST_FRAME")) QTimer::singleShot(0, this, &QWidget::close);
}

void HostWindow::bringForward()
{
    if (!isVisible()) show();
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    qInfo("Kavos: brought forward by another start");
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace kavo::runner
