// The main window of Kavos on Linux: hosts the engine's view and comes forward on request.
#include "runner/portable/host_window.h"

#include "engine/engine.h"
#include "engine/view_controller.h"
#include "runner/embedding/engine_channel_messenger.h"
#include "runner/portable/desktop_shell_host.h"
#include "runner/portable/bring_forward.h"
#include "runner/portable/kavos_icon.h"
#include "runner/common/window_placement.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kavo::runner {

HostWindow::HostWindow(engine::EngineProject project, TrayIcon& tray, ServiceOffer offerServices)
    : project_(std::move(project)), tray_(tray), offerServices_(std::move(offerServices))
{
    setWindowTitle(QStringLiteral("Kavos"));
    setObjectName(QStringLiteral("host_window"));
    // The taskbar and the window switcher show the mark the tray shows.
    setWindowIcon(kavosIcon());
}

HostWindow::~HostWindow()
{
    // The shell host goes first, then the view and the application's widgets, then the engine.
    shellHost_.reset();
    messenger_.reset();
    viewController_.reset();
}

void HostWindow::start(const WindowPlacement& placement)
{
    setMinimumSize(placement.minimum.width, placement.minimum.height);
    move(placement.x, placement.y);
    resize(placement.width, placement.height);
    auto engine = std::make_unique<engine::Engine>(project_);
    if (offerServices_) offerServices_(engine->pluginRegistrar());
    viewController_ = std::make_unique<engine::ViewController>(std::move(engine), size());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewController_->view());
    messenger_ = std::make_unique<EngineChannelMessenger>(viewController_->engine().messenger());
    shellHost_ = std::make_unique<DesktopShellHost>(*this, *messenger_, tray_);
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
    bringWindowForward(*this);
    qInfo("Kavos: brought forward by another start");
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace kavo::runner
