// A top-level window of the runner: its window class, DPI scaling, minimum size, title bar theme and child content.
#include "runner/win32/win32_window.h"

#include "runner/common/window_placement.h"
#include "runner/win32/monitor_dpi.h"
#include "runner/win32/resource.h"

#include <dwmapi.h>

namespace kavo::runner::win32 {
namespace {

constexpr DWORD kImmersiveDarkModeAttribute = 20;

// Counts the living Win32Window objects, not the open windows: a window that is closed or not yet
// created still counts until its object is destroyed.
int activeWindowCount = 0;

// The one window class of the process, registered on first use.
class WindowClassRegistrar final {
public:
    static WindowClassRegistrar& instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t* ClassName()
    {
        if (!classRegistered_) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Win32Window::WindowProcedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kWindowClassName;
            RegisterClassW(&windowClass);
            classRegistered_ = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        UnregisterClassW(kWindowClassName, nullptr);
        // Clearing the flag lets a later ClassName() register the class again.
        classRegistered_ = false;
    }

private:
    bool classRegistered_ = false;
};

// Scaled by the monitor's DPI and truncated.
int Scaled(int logical, double scale) { return static_cast<int>(logical * scale); }

// Looks the function up at run time, because a direct import would keep the program from starting
// on systems without it. WindowProcedure calls this during WM_NCCREATE.
void EnableNonClientScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32) return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Systems before Windows 10 1607 do not have it.
    if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    // Gives back only the reference taken above; the process itself still uses User32.
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window() { ++activeWindowCount; }

// The count drops before Destroy(), so the last object finds it at zero there and unregisters the
// class. The derived part is already gone, so Destroy() reaches only the OnDestroyed() of this
// class; a derived class must release its own things in its own destructor, as HostWindow does.
Win32Window::~Win32Window()
{
    --activeWindowCount;
    Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size)
{
    Destroy();
    const wchar_t* className = WindowClassRegistrar::instance().ClassName();
    // The origin is used unscaled to find the monitor, then scaled with the size. At 144 DPI the
    // scale is 1.5, so x 10 and width 800 become 15 and 1200.
    const double scale = MonitorScale(MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST));
    // `this` travels as the creation parameter to WindowProcedure, which stores it and sets
    // windowHandle_ before this call returns. WS_VISIBLE is left out, so the window stays hidden
    // until Show().
    HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, Scaled(origin.x, scale),
                                  Scaled(origin.y, scale), Scaled(size.width, scale), Scaled(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    ApplySystemTheme(window);
    // OnCreated() may use Handle() and ClientArea(), as the handle is set by now. After a refusal
    // the window still exists, until Destroy() or the destructor removes it.
    return OnCreated();
}

// Create() calls this before there is a window, and DestroyWindow sends WM_DESTROY, whose handler
// calls it again from within. OnDestroyed() can therefore run without a window and more than once
// for the same one, so overrides must tolerate repeated calls.
void Win32Window::Destroy()
{
    OnDestroyed();
    if (windowHandle_) {
        DestroyWindow(windowHandle_);
        windowHandle_ = nullptr;
    }
    // A living object keeps the count at one or more, so the class survives when Create() replaces
    // a window and goes only with the last object.
    if (activeWindowCount == 0) WindowClassRegistrar::instance().UnregisterWindowClass();
}

// The result tells whether the window was visible before, not whether the call worked: the first
// showing of a hidden window gives false.
bool Win32Window::Show() { return ShowWindow(windowHandle_, SW_SHOWNORMAL) != 0; }

void Win32Window::SetContent(HWND content)
{
    // Remembered so that WM_SIZE can keep the child filling the client area and WM_ACTIVATE can
    // give it back the focus.
    childContent_ = content;
    SetParent(content, windowHandle_);
    const RECT frame = ClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(childContent_);
}

RECT Win32Window::ClientArea() const
{
    RECT frame{};
    GetClientRect(windowHandle_, &frame);
    return frame;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Binds the window to its object. The handle must be stored here, because further messages
    // such as WM_CREATE arrive while CreateWindowExW is still running and their handlers may need
    // it.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        self->windowHandle_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no object
    // stored and get the default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that the Destroy() below does not call DestroyWindow on a window that
        // is already being destroyed.
        windowHandle_ = nullptr;
        Destroy();
        if (quitWhenClosed_) PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (childContent_) {
            const RECT frame = ClientArea();
            MoveWindow(childContent_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (childContent_) SetFocus(childContent_);
        return 0;
    case WM_GETMINMAXINFO: {
        HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        const double scale = MonitorScale(monitor);
        // The minimum never exceeds the monitor's work area, so a small screen at a large scale keeps
        // the whole window on it.
        MONITORINFO info{};
        // GetMonitorInfoW needs the size filled in beforehand. If it fails, the plain minimum set
        // below stays in force.
        info.cbSize = sizeof(info);
        WindowSize minimum{kMinimumWindowWidth, kMinimumWindowHeight};
        if (GetMonitorInfoW(monitor, &info))
            minimum = mainWindowMinimum(WorkArea{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom}, scale);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        // The minimum is in logical pixels, while Windows expects physical ones here: 400 at a
        // scale of 1.25 becomes 500.
        limits->ptMinTrackSize.x = Scaled(minimum.width, scale);
        limits->ptMinTrackSize.y = Scaled(minimum.height, scale);
        return 0;
    }
    case WM_DPICHANGED: {
        // Windows proposes a rectangle already fitted to the new DPI, so nothing is scaled here.
        // The resize brings a WM_SIZE, which fits the child content in turn.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnCreated() { return true; }

void Win32Window::OnDestroyed() {}

void Win32Window::ApplySystemTheme(HWND window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    // Without a readable setting the title bar keeps its present look.
    if (read != ERROR_SUCCESS) return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace kavo::runner::win32
