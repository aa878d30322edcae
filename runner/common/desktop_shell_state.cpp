// What the desktop shell remembers between window events: close-to-tray, quitting, the last balloon.
#include "runner/common/desktop_shell_state.h"

namespace kavo::runner {

// Holds one pair of ids at a time: a new message overwrites the previous pair, and a click or the
// first hide empties it, so a click reports the latest message at most.
void DesktopShellState::notified(std::string conversationId, std::string messageId)
{
    pendingConversationId_ = std::move(conversationId);
    pendingMessageId_ = std::move(messageId);
}

DesktopShellState::CloseAction DesktopShellState::closeRequested()
{
    // Quitting is tested before the balloon flag, so a close that passes does not use up the
    // single balloon.
    if (!closeToTray_ || quitting_) return CloseAction::close;
    if (firstHideBalloonShown_) return CloseAction::hide;
    firstHideBalloonShown_ = true;
    pendingConversationId_.clear();
    pendingMessageId_.clear();
    return CloseAction::hideWithBalloon;
}

std::optional<ClickedNotification> DesktopShellState::balloonClicked()
{
    std::optional<ClickedNotification> clicked;
    if (!pendingConversationId_.empty()) clicked = ClickedNotification{pendingConversationId_, pendingMessageId_};
    pendingConversationId_.clear();
    pendingMessageId_.clear();
    return clicked;
}

} // namespace kavo::runner
