// The runner's side of the Windows desktop: tray icon, menu and balloons, close to the tray, and the desktop channel.
#include "runner/win32/desktop_shell_host.h"

#include "runner/common/channel_messenger.h"
#include "runner/win32/resource.h"
#include "runner/win32/wide_text.h"

namespace kavo::runner::win32 {
namespace {

// Connects the window's messages and the desktop channel to the Windows tray. Window messages
// enter through HandleWindowMessage and channel calls through HandleMethodCall; both consult or
// change state_, which decides what a close does and holds the texts and the ids of the last
// notification. iconAdded_ records whether the shell has the icon, and adding, removing and
// relabelling depend on it.
static_assert(sizeof(NOTIFYICONDATAW) == 976, "the full notification data of Windows Vista and later");
static_assert(sizeof(FLASHWINFO) == 32);
// Each limit leaves one unit of its field for the terminating zero: a tooltip field of 128 units
// holds 127 units of text.
static_assert(sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t) == kTooltipUnits + 1);
static_assert(sizeof(NOTIFYICONDATAW::szInfoTitle) / sizeof(wchar_t) == kBalloonTitleUnits + 1);
static_assert(sizeof(NOTIFYICONDATAW::szInfo) / sizeof(wchar_t) == kBalloonBodyUnits + 1);

constexpr UINT kTrayIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
constexpr DWORD kBalloonFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
constexpr UINT kTrayMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;

static_assert(kTrayIconFlags == 0x87 && kBalloonFlags == 0xA4 && kTrayMenuFlags == 0x182);
static_assert((FLASHW_TRAY | FLASHW_TIMERNOFG) == 14);

HICON AppIcon(int metric)
{
    const int side = GetSystemMetrics(metric);
    // A shared icon is owned by the system, so it must not be destroyed here and can be loaded
    // again for each use.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, side, side, LR_SHARED));
}

} // namespace

DesktopShellHost::DesktopShellHost(HWND window, ChannelMessenger& messenger) : window_(window), messenger_(messenger)
{
    messenger_.setMethodCallHandler(kDesktopChannelName,
                                    [this](const ChannelCall& call, std::unique_ptr<ChannelResult> result) {
                                        HandleMethodCall(call, std::move(result));
                                    });
    // Registering the same text gives the same id in every process of the session, which lets a
    // broadcast from another process be recognised.
    taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
    quitForUpdateMessage_ = RegisterWindowMessageW(L"Kavos.QuitForUpdate");
    AddTrayIcon();
}

DesktopShellHost::~DesktopShellHost()
{
    // The handler captures this, so it is taken off the messenger before the host goes.
    messenger_.setMethodCallHandler(kDesktopChannelName, {});
    RemoveTrayIcon();
}

// Window and id together identify the icon to the shell, so adding, changing and deleting must all
// start from this data.
NOTIFYICONDATAW DesktopShellHost::IconData() const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(NOTIFYICONDATAW);
    data.hWnd = window_;
    data.uID = kTrayIconId;
    return data;
}

void DesktopShellHost::AddTrayIcon()
{
    NOTIFYICONDATAW data = IconData();
    data.uFlags = kTrayIconFlags;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = AppIcon(SM_CXSMICON);
    CopyToField(data.szTip, Utf8ToWide(state_.labels().tooltip));
    iconAdded_ = Shell_NotifyIconW(NIM_ADD, &data) == TRUE;
    if (!iconAdded_) return;
    // Version 4 puts the event into the low word of the callback's LPARAM.
    data.uVersion = NOTIFYICON_VERSION_4;
    // The version can be set only on an icon that exists, hence after NIM_ADD; HandleWindowMessage
    // relies on its callback layout.
    Shell_NotifyIconW(NIM_SETVERSION, &data);
}

// Runs on WM_DESTROY and again in the destructor; the flag makes the second run do nothing.
void DesktopShellHost::RemoveTrayIcon()
{
    if (!iconAdded_) return;
    NOTIFYICONDATAW data = IconData();
    Shell_NotifyIconW(NIM_DELETE, &data);
    iconAdded_ = false;
}

void DesktopShellHost::ShowBalloon(const std::wstring& title, const std::wstring& body)
{
    // A balloon hangs on the icon, so an add that failed earlier is tried again here.
    if (!iconAdded_) AddTrayIcon();
    NOTIFYICONDATAW data = IconData();
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = kBalloonFlags;
    data.hBalloonIcon = AppIcon(SM_CXICON);
    CopyToField(data.szInfoTitle, title);
    // An empty text makes Windows take the balloon down instead of showing one.
    CopyToField(data.szInfo, body);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void DesktopShellHost::ShowMainWindow()
{
    // A window can be hidden and minimised at once, so both states are undone before it is brought
    // to the front.
    if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOW);
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    SetForegroundWindow(window_);
}

bool DesktopShellHost::IsForeground() const
{
    return IsWindowVisible(window_) && !IsIconic(window_) && GetForegroundWindow() == window_;
}

void DesktopShellHost::RequestQuit()
{
    // Must precede the posted WM_CLOSE, because its handling asks state_ whether to close or
    // merely hide.
    state_.startQuitting();
    PostMessageW(window_, WM_CLOSE, 0, 0);
}

std::optional<LRESULT> DesktopShellHost::HandleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    // A registration that failed left its id 0, which never matches.
    if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_) {
        // The new taskbar knows nothing of the old icon, so the flag is cleared and the icon is
        // added afresh.
        iconAdded_ = false;
        AddTrayIcon();
        return 0;
    }
    if (quitForUpdateMessage_ != 0 && message == quitForUpdateMessage_) {
        RequestQuit();
        return 0;
    }
    switch (message) {
    case WM_DESTROY:
        // The icon goes while its window handle is still valid; the empty result lets the window
        // carry on with its own handling.
        RemoveTrayIcon();
        return std::nullopt;
    // Returning 0 keeps the message from the window, which therefore stays alive but hidden; only
    // a real close is passed on.
    case WM_CLOSE: {
        const DesktopShellState::CloseAction action = state_.closeRequested();
        if (action == DesktopShellState::CloseAction::close) return std::nullopt;
        ShowWindow(window_, SW_HIDE);
        if (action == DesktopShellState::CloseAction::hideWithBalloon)
            ShowBalloon(Utf8ToWide(state_.labels().trayTitle), Utf8ToWide(state_.labels().trayBody));
        return 0;
    }
    case WM_ENDSESSION:
        // FALSE: the end of the session was cancelled.
        if (wparam) RequestQuit();
        return 0;
    case kTrayCallbackMessage:
        HandleTrayEvent(LOWORD(lparam));
        return 0;
    default:
        return std::nullopt;
    }
}

void DesktopShellHost::HandleTrayEvent(UINT event)
{
    switch (event) {
    case WM_CONTEXTMENU:
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    case WM_LBUTTONUP:
    case NIN_SELECT:
    case NIN_KEYSELECT:
        ShowMainWindow();
        break;
    case NIN_BALLOONUSERCLICK:
        BalloonClicked();
        break;
    default:
        break;
    }
}

void DesktopShellHost::BalloonClicked()
{
    // The window comes forward even when state_ has no ids to report; the application is told only
    // when there are some.
    ShowMainWindow();
    if (const auto clicked = state_.balloonClicked())
        messenger_.sendMethodCall(kDesktopChannelName, notificationClickedCall(clicked->conversationId, clicked->messageId));
}

void DesktopShellHost::ShowTrayMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // The menu is built on each opening, so changed labels show up without any update in
    // setLabels.
    const std::wstring openLabel = Utf8ToWide(state_.labels().open);
    const std::wstring quitLabel = Utf8ToWide(state_.labels().quit);
    AppendMenuW(menu, MF_STRING, kTrayMenuOpenId, openLabel.c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kTrayMenuQuitId, quitLabel.c_str());
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the window in front the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window_);
    // TPM_RETURNCMD makes the call wait and return the chosen id instead of sending WM_COMMAND.
    // Dismissing the menu gives 0, which matches neither item.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, kTrayMenuFlags, cursor.x, cursor.y, 0, window_, nullptr));
    // An empty message makes the window's thread turn back to its queue, which a notification
    // icon's menu needs to close properly.
    PostMessageW(window_, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen == kTrayMenuOpenId) ShowMainWindow();
    if (chosen == kTrayMenuQuitId) RequestQuit();
}

void DesktopShellHost::HandleMethodCall(const ChannelCall& call, std::unique_ptr<ChannelResult> result)
{
    // Runs the call through this object's DesktopShellActions overrides; an empty answer means the
    // call is not one the channel knows.
    if (auto answer = answerDesktopCall(*this, call))
        result->success(std::move(*answer));
    else
        result->notImplemented();
}

void DesktopShellHost::notify(const std::string& title, const std::string& body, const std::string& conversationId,
                              const std::string& messageId)
{
    // The ids are stored before the balloon appears, so that a click finds those of this
    // notification.
    state_.notified(conversationId, messageId);
    ShowBalloon(Utf8ToWide(title), Utf8ToWide(body));
}

void DesktopShellHost::flash()
{
    if (IsForeground()) return;
    FLASHWINFO info{};
    info.cbSize = sizeof(FLASHWINFO);
    info.hwnd = window_;
    // Until the window comes to the front.
    info.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    // With FLASHW_TIMERNOFG the foreground ends the flashing, not a count; a timeout of 0 selects
    // the default cursor blink rate.
    info.uCount = 0;
    info.dwTimeout = 0;
    FlashWindowEx(&info);
}

void DesktopShellHost::setLabels(const DesktopLabels& labels)
{
    state_.setLabels(labels);
    // Without an icon, storing the labels is enough: the next AddTrayIcon reads the tooltip from
    // state_.
    if (!iconAdded_) return;
    NOTIFYICONDATAW data = IconData();
    data.uFlags = NIF_TIP | NIF_SHOWTIP;
    CopyToField(data.szTip, Utf8ToWide(state_.labels().tooltip));
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

} // namespace kavo::runner::win32
