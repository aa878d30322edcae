// The runner's end of the desktop channel: which method does what, and what it answers.
#pragma once

#include "runner/common/channel_value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kavo::runner {

struct ChannelCall;

inline constexpr char kDesktopChannelName[] = "com.kavo.privatechat/desktop";
inline constexpr char kNotificationClickedMethod[] = "notificationClicked";
inline constexpr char kVersionName[] = "2.12.5+127";
inline constexpr std::int32_t kVersionBuild = 127;

// The tray texts the application may set, UTF-8, with the values before any "setLabels".
struct DesktopLabels {
    std::string tooltip = "Kavos";
    std::string open = "Open Kavos";
    std::string quit = "Quit";
    std::string trayTitle = "Kavos";
    std::string trayBody = "Kavos keeps running here.";
};

// What a host does for the channel's methods; every host (Windows, Linux) answers the same way.
class DesktopShellActions {
public:
    // Texts are UTF-8; the two ids are those of the message the balloon announces.
    virtual void notify(const std::string& title, const std::string& body, const std::string& conversationId,
                        const std::string& messageId) = 0;
    // Alerts the user unless the window is in front.
    virtual void flash() = 0;
    [[nodiscard]] virtual bool isForeground() = 0;
    virtual void setCloseToTray(bool on) = 0;
    virtual void setLabels(const DesktopLabels& labels) = 0;
    virtual void showMainWindow() = 0;
    virtual void requestQuit() = 0;

protected:
    ~DesktopShellActions() = default;
};

// The text under `key` when `arguments` is a map holding a text there; otherwise `fallback`.
[[nodiscard]] std::string StringArgumentOr(const ChannelValue& arguments, const std::string& key,
                                           const std::string& fallback);

// Runs the method of `call` on `actions` and gives its success value, or none for not implemented.
// Names are matched exactly; arguments of the wrong kind fall back to their defaults, never to an error.
[[nodiscard]] std::optional<ChannelValue> answerDesktopCall(DesktopShellActions& actions, const ChannelCall& call);

// The call that tells the application a message balloon was clicked.
[[nodiscard]] ChannelCall notificationClickedCall(const std::string& conversationId, const std::string& messageId);

} // namespace kavo::runner
