// The main window of Kavos: hosts the engine's view running the application, and the desktop shell.
#pragma once

#include "runner/common/engine_embedding.h"
#include "runner/win32/win32_window.h"

#include <memory>

namespace kavo::runner::win32 {

class DesktopShellHost;

class HostWindow final : public Win32Window {
public:
    // `embedding` must outlive the window; the project is copied.
    HostWindow(EngineEmbedding& embedding, const engine::EngineProject& project);
    ~HostWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    EngineEmbedding& embedding_;
    const engine::EngineProject project_;
    std::unique_ptr<EngineViewController> viewController_;
    std::unique_ptr<DesktopShellHost> shellHost_;
};

} // namespace kavo::runner::win32
