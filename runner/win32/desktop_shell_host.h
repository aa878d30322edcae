// The runner's side of the Windows desktop: tray icon, menu and balloons, close to the tray, and the desktop channel.
#pragma once

#include "runner/common/desktop_channel.h"
#include "runner/common/desktop_shell_state.h"
#include "runner/win32/windows_api.h"

#include <memory>
#include <optional>
#include <string>

namespace kavo::runner {
class ChannelMessenger;
class ChannelResult;
struct ChannelCall;
} // namespace kavo::runner

namespace kavo::runner::win32 {

inline constexpr UINT kTrayIconId = 1;
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;
inline constexpr UINT kTrayMenuOpenId = 1;
inline constexpr UINT kTrayMenuQuitId = 2;

class DesktopShellHost final : private DesktopShellActions {
public:
    // Serves the desktop channel on `messenger`, which must outlive the host, and adds the tray icon.
    DesktopShellHost(HWND window, ChannelMessenger& messenger);
    ~DesktopShellHost();
    DesktopShellHost(const DesktopShellHost&) = delete;
    DesktopShellHost& operator=(const DesktopShellHost&) = delete;

    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowBalloon(const std::wstring& title, const std::wstring& body);
    void ShowMainWindow();
    [[nodiscard]] bool IsForeground() const;
    void RequestQuit();

    // An LRESULT when the host handled the message; none passes it on to the window.
    [[nodiscard]] std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // Answers every call exactly once.
    void HandleMethodCall(const ChannelCall& call, std::unique_ptr<ChannelResult> result);

private:
    void notify(const std::string& title, const std::string& body, const std::string& conversationId,
                const std::string& messageId) override;
    void flash() override;
    [[nodiscard]] bool isForeground() override { return IsForeground(); }
    void setCloseToTray(bool on) override { state_.setCloseToTray(on); }
    void setLabels(const DesktopLabels& labels) override;
    void showMainWindow() override { ShowMainWindow(); }
    void requestQuit() override { RequestQuit(); }

    [[nodiscard]] NOTIFYICONDATAW IconData() const;
    void HandleTrayEvent(UINT event);
    void ShowTrayMenu();
    void BalloonClicked();

    const HWND window_;
    ChannelMessenger& messenger_;
    UINT taskbarCreatedMessage_ = 0;
    UINT quitForUpdateMessage_ = 0;
    bool iconAdded_ = false;
    // Close-to-tray, quitting, the first-hide balloon, the tray texts and the last balloon's ids.
    DesktopShellState state_;
};

} // namespace kavo::runner::win32
