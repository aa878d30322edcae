// The conversation page and its sent messages: a sent message takes its queued row's place in the window, and
// the notices of the strip over the transcript.
#include "conversation/chat_screen.h"

#include "conversation/direct_notice_strip.h"

namespace kavo {

void ChatScreen::acknowledgeSend(store::MessageRecord message)
{
    store::MessageList window;
    window.reserve(displayedWindow_->size() + 1);
    for (const store::MessageRecord& held : *displayedWindow_)
        if (held->id != message->id) window.push_back(held);
    window.push_back(std::move(message));
    displayedWindow_ = std::make_shared<const store::MessageList>(std::move(window));
    ++localChange_;
    replaceVisibleMessages();
    refreshTranscript();
}

void ChatScreen::showChatNotice(const QString& text)
{
    notices_->showChatNotice(text);
}

} // namespace kavo
