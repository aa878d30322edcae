// A top-level window of the runner: its window class, DPI scaling, minimum size, title bar theme and child content.
#pragma once

#include "runner/win32/windows_api.h"

#include <string>

namespace kavo::runner::win32 {

inline constexpr wchar_t kWindowClassName[] = L"ORIVEL_RUNNER_WIN32_WINDOW";

class Win32Window {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden, at `origin` with `size` in logical pixels scaled by the DPI of
    // the monitor there; replaces an earlier window. False when Windows or OnCreated refuses.
    bool Create(const std::wstring& title, const Point& origin, const Size& size);
    void Destroy();
    bool Show();
    // Makes `content` the child that fills the client area and has the focus.
    void SetContent(HWND content);
    // Whether destroying the window ends the message loop.
    void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
    [[nodiscard]] RECT ClientArea() const;
    [[nodiscard]] HWND Handle() const { return windowHandle_; }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // The title bar of `window` follows the app colour mode of Windows (light or dark).
    static void ApplySystemTheme(HWND window);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // After the window exists; false makes Create fail.
    virtual bool OnCreated();
    virtual void OnDestroyed();

private:
    bool quitWhenClosed_ = false;
    HWND windowHandle_ = nullptr;
    HWND childContent_ = nullptr;
};

} // namespace kavo::runner::win32
