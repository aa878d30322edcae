// Entry of Kavos on Windows: console, one instance per user session, COM, the main window and its message loop.
#include "engine/engine_project.h"
#include "runner/common/engine_embedding.h"
#include "runner/common/window_placement.h"
#include "runner/win32/command_line.h"
#include "runner/win32/console.h"
#include "runner/win32/host_window.h"
#include "runner/win32/monitor_dpi.h"
#include "runner/win32/windows_api.h"

#include <objbase.h>

namespace {

using namespace kavo::runner;

// A second start brings the running window forward; its own arguments are not passed on.
void BringRunningInstanceForward()
{
    HWND running = FindWindowW(win32::kWindowClassName, L"Kavos");
    if (!running) return;
    if (!IsWindowVisible(running)) ShowWindow(running, SW_SHOW);
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
}

WindowPlacement MainWindowPlacement()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const double scale = win32::MonitorScale(MonitorFromPoint(POINT{area.left, area.top}, MONITOR_DEFAULTTOPRIMARY));
    return mainWindowPlacement(WorkArea{area.left, area.top, area.right, area.bottom}, scale);
}

} // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE previousInstance, wchar_t* commandLine, int showCommand)
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) win32::CreateAndAttachConsole();

    // No handle: the program runs without the single-instance guard.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Local\\Kavos.SingleInstance");
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        BringRunningInstanceForward();
        CloseHandle(mutex);
        return 0;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    kavo::engine::EngineProject project = kavo::engine::EngineProject::inFolder("data", '\\');
    project.entryArguments = win32::CommandLineArgsUtf8();

    const WindowPlacement placement = MainWindowPlacement();
    win32::HostWindow window(engineEmbedding(), project);
    if (!window.Create(L"Kavos", {placement.x, placement.y}, {placement.width, placement.height})) return 1;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    if (mutex) CloseHandle(mutex);
    return 0;
}
