// The main window of Kavos: hosts the engine's view running the application, and the desktop shell.
#include "runner/win32/host_window.h"

#include "runner/win32/desktop_shell_host.h"

namespace kavo::runner::win32 {

HostWindow::HostWindow(EngineEmbedding& embedding, const engine::EngineProject& project)
    : embedding_(embedding), project_(project)
{
}

HostWindow::~HostWindow()
{
    // The shell host holds the engine's messenger, so it goes first.
    shellHost_.reset();
    viewController_.reset();
}

bool HostWindow::OnCreated()
{
    if (!Win32Window::OnCreated()) return false;
    const RECT frame = ClientArea();
    // An earlier shell host speaks through the engine that is about to be replaced.
    shellHost_.reset();
    viewController_ = embedding_.createViewController(project_, frame.right - frame.left, frame.bottom - frame.top);
    if (!viewController_ || !viewController_->hasEngine() || !viewController_->viewWindow()) return false;
    for (const std::string_view pluginName : kNativePluginNames) viewController_->registerPlugin(pluginName);
    shellHost_ = std::make_unique<DesktopShellHost>(Handle(), viewController_->messenger());
    SetContent(static_cast<HWND>(viewController_->viewWindow()));
    // The window appears with the engine's first frame, not before.
    viewController_->setNextFrameCallback([this] { Show(); });
    viewController_->forceRedraw();
    return true;
}

void HostWindow::OnDestroyed()
{
    shellHost_.reset();
    viewController_.reset();
}

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (viewController_) {
        if (const auto result = viewController_->handleTopLevelWindowMessage(window, message, wparam, lparam))
            return *result;
    }
    if (shellHost_) {
        if (const auto result = shellHost_->HandleWindowMessage(message, wparam, lparam)) return *result;
    }
    if (message == WM_FONTCHANGE && viewController_) viewController_->reloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace kavo::runner::win32
