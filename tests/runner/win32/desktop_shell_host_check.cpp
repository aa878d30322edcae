// The Windows desktop shell host on a hidden window, with a test double of the engine's messenger.
// A plain console program (no test framework is built for MinGW here): it prints each failed check
// and ends with 1 when any failed.
#include "runner/common/channel_messenger.h"
#include "runner/common/desktop_channel.h"
#include "runner/win32/desktop_shell_host.h"
#include "runner/win32/wide_text.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using kavo::runner::ChannelCall;
using kavo::runner::ChannelResult;
using kavo::runner::ChannelValue;
using kavo::runner::win32::DesktopShellHost;

namespace {

// Plays both neighbours of a DesktopShellHost, the engine that calls it and the window whose
// messages it sees, and compares its answers. FakeMessenger keeps the handler the host registers,
// so call() can act as the engine, and it records what the host sends the other way. One host
// serves both groups of host checks, so ChecksCloseAndBalloons starts from the state ChecksChannel
// leaves behind. A failed check is counted here and the run goes on; the count decides the exit
// code.
int failures = 0;

void check(bool condition, const char* what, int line)
{
    if (condition) return;
    ++failures;
    std::fprintf(stderr, "desktop_shell_host_check:%d: failed: %s\n", line, what);
}

// A macro, so that the text of the condition and the line number are those of the place that
// checks.
#define CHECK(condition) check((condition), #condition, __LINE__)

// What the host answered to one call: a value, or none for not implemented.
struct Answer {
    // Kept apart from `value`, so that "not implemented" (answered, no value) differs from a
    // handler that never replied (not answered).
    bool answered = false;
    std::optional<ChannelValue> value;
};

class RecordingResult final : public ChannelResult {
public:
    explicit RecordingResult(Answer& answer) : answer_(answer) {}
    void success(ChannelValue value) override
    {
        answer_.answered = true;
        answer_.value = std::move(value);
    }
    void notImplemented() override { answer_.answered = true; }

private:
    Answer& answer_;
};

class FakeMessenger final : public kavo::runner::ChannelMessenger {
public:
    void setMethodCallHandler(const std::string& channel, CallHandler handler) override
    {
        handlerChannel = channel;
        this->handler = std::move(handler);
    }
    void sendMethodCall(const std::string& channel, const ChannelCall& call) override
    {
        sent.push_back({channel, call});
    }

    Answer call(const std::string& method, ChannelValue arguments = {})
    {
        Answer answer;
        // The result refers to the local `answer`, so the host has to reply before the handler
        // returns.
        if (handler) handler(ChannelCall{method, std::move(arguments)}, std::make_unique<RecordingResult>(answer));
        return answer;
    }

    std::string handlerChannel;
    CallHandler handler;
    // What the host sent to the engine, in order, with the channel name; the checks below count on
    // nothing being sent unasked.
    std::vector<std::pair<std::string, ChannelCall>> sent;
};

// Created without WS_VISIBLE, so it starts hidden. Its class procedure is DefWindowProcW, so the
// checks hand messages to the host themselves. The result of the registration is not looked at,
// since a failure shows as a null window.
HWND CreateTestWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KavosShellCheck";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"Kavos check", WS_OVERLAPPEDWINDOW, 0, 0, 400, 600, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

bool IsTrue(const Answer& answer) { return answer.value && *answer.value == ChannelValue(true); }

void ChecksChannel(FakeMessenger& messenger)
{
    CHECK(messenger.handlerChannel == "com.kavo.privatechat/desktop");
    const Answer version = messenger.call("version");
    CHECK(version.answered && version.value);
    CHECK(version.value && *version.value == ChannelValue(ChannelValue::Map{{"name", "2.12.5+127"},
                                                                           {"build", std::int32_t(127)}}));
    // Method names are matched by case: "Version" is unknown although "version" answers.
    for (const char* method : {"Version", "NOTIFY", "unknown"}) {
        const Answer answer = messenger.call(method);
        CHECK(answer.answered && !answer.value);
    }
    // Only a real boolean is taken. The number 1 and the text "true" are answered with false, and
    // the setting stays off, which the first close check below relies on.
    CHECK(messenger.call("setCloseToTray", std::int32_t(1)).value == ChannelValue(false));
    CHECK(messenger.call("setCloseToTray", "true").value == ChannelValue(false));
    CHECK(IsTrue(messenger.call("flash")));
    CHECK(messenger.call("isForeground").value == ChannelValue(false));
}

void ChecksCloseAndBalloons(HWND window, DesktopShellHost& host, FakeMessenger& messenger)
{
    // Close-to-tray off: the close goes on to the window.
    CHECK(!host.HandleWindowMessage(WM_CLOSE, 0, 0));

    CHECK(IsTrue(messenger.call("setCloseToTray", true)));
    ShowWindow(window, SW_SHOW);
    const auto hidden = host.HandleWindowMessage(WM_CLOSE, 0, 0);
    // A value means the host consumed the message and the window must not handle it; an empty
    // result passes it on.
    CHECK(hidden && *hidden == 0);
    CHECK(!IsWindowVisible(window));

    // A message balloon clicked: its two ids, once.
    CHECK(IsTrue(messenger.call("notify", ChannelValue(ChannelValue::Map{
                                              {"title", "Ann"}, {"conversation_id", "c-1"}, {"message_id", "m-9"}}))));
    // The tray callback carries its event in the low word of lParam.
    const LPARAM balloonClick = MAKELPARAM(NIN_BALLOONUSERCLICK, 0);
    CHECK(host.HandleWindowMessage(kavo::runner::win32::kTrayCallbackMessage, 0, balloonClick).has_value());
    CHECK(IsWindowVisible(window));
    CHECK(messenger.sent.size() == 1);
    if (!messenger.sent.empty()) {
        CHECK(messenger.sent[0].second.method == "notificationClicked");
        CHECK(messenger.sent[0].second.arguments ==
              ChannelValue(ChannelValue::Map{{"conversation_id", "c-1"}, {"message_id", "m-9"}}));
    }
    // The first click used up the ids: the second is still handled, but the count of sent calls
    // stays at 1.
    CHECK(host.HandleWindowMessage(kavo::runner::win32::kTrayCallbackMessage, 0, balloonClick).has_value());
    CHECK(messenger.sent.size() == 1);

    // A cancelled end of session changes nothing; the close still hides.
    CHECK(host.HandleWindowMessage(WM_ENDSESSION, FALSE, 0).has_value());
    CHECK(host.HandleWindowMessage(WM_CLOSE, 0, 0).has_value());

    // The quit-for-update message lets the next close through.
    const UINT quitForUpdate = RegisterWindowMessageW(L"Kavos.QuitForUpdate");
    CHECK(host.HandleWindowMessage(quitForUpdate, 0, 0).has_value());
    // Close-to-tray is still on here, so it is the message alone that lets this close through.
    CHECK(!host.HandleWindowMessage(WM_CLOSE, 0, 0));
}

void ChecksWideText()
{
    using kavo::runner::win32::Utf8ToWide;
    using kavo::runner::win32::WideToUtf8;
    CHECK(WideToUtf8(nullptr).empty());
    CHECK(WideToUtf8(L"\u00FC") == "\xC3\xBC");
    const wchar_t loneSurrogate[] = {0xD800, 0};
    // Text that cannot be converted gives an empty string, not the part that could be.
    CHECK(WideToUtf8(loneSurrogate).empty());
    CHECK(Utf8ToWide("\xC3\xBC") == L"\u00FC");
    wchar_t field[64];
    kavo::runner::win32::CopyToField(field, std::wstring(100, L'x'));
    // 100 letters into a field of 64: 63 are kept and the last place holds the terminating zero.
    CHECK(std::wstring(field).size() == 63);
}

} // namespace

int main()
{
    ChecksWideText();
    HWND window = CreateTestWindow();
    CHECK(window != nullptr);
    if (!window) return 1;
    {
        // Declared before the host, so it is destroyed after it; the block ends both while the
        // window still exists.
        FakeMessenger messenger;
        DesktopShellHost host(window, messenger);
        ChecksChannel(messenger);
        ChecksCloseAndBalloons(window, host, messenger);
        // The host sees the destruction but does not consume it, so the window can go on with its
        // own handling.
        CHECK(!host.HandleWindowMessage(WM_DESTROY, 0, 0));
    }
    DestroyWindow(window);
    std::printf("desktop_shell_host_check: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
