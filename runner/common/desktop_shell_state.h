// What the desktop shell remembers between window events: close-to-tray, quitting, the last balloon.
#pragma once

#include "runner/common/desktop_channel.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kavo::runner {

// The notification area's text fields hold this many UTF-16 units (their array size less one).
inline constexpr std::size_t kTooltipUnits = 127;
inline constexpr std::size_t kBalloonTitleUnits = 63;
inline constexpr std::size_t kBalloonBodyUnits = 255;

// The ids of a clicked message balloon.
struct ClickedNotification {
    std::string conversationId;
    std::string messageId;
};

class DesktopShellState final {
public:
    enum class CloseAction {
        close,           // let the window close: the program ends
        hide,            // hide to the notification area
        hideWithBalloon, // hide, and show the tray title and body once
    };

    [[nodiscard]] const DesktopLabels& labels() const { return labels_; }
    void setLabels(DesktopLabels labels) { labels_ = std::move(labels); }
    [[nodiscard]] bool closeToTray() const { return closeToTray_; }
    void setCloseToTray(bool on) { closeToTray_ = on; }
    [[nodiscard]] bool quitting() const { return quitting_; }
    // Quitting is never taken back: the close it comes with must pass.
    void startQuitting() { quitting_ = true; }

    // A message balloon goes up for these ids; a click on it reports them.
    void notified(std::string conversationId, std::string messageId);
    // Decides a close request of the main window. The first hide forgets the last message balloon,
    // since its own balloon now covers it.
    [[nodiscard]] CloseAction closeRequested();
    // A balloon was clicked: the ids of the message balloon, once, or none when it announced no
    // conversation. Either way the ids are forgotten.
    [[nodiscard]] std::optional<ClickedNotification> balloonClicked();

private:
    DesktopLabels labels_;
    bool closeToTray_ = false;
    bool quitting_ = false;
    bool firstHideBalloonShown_ = false;
    std::string pendingConversationId_;
    std::string pendingMessageId_;
};

} // namespace kavo::runner
