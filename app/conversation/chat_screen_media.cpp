// The emoji panel under the conversation page's composer.
#include "conversation/chat_screen.h"

#include "conversation/chat_composer.h"
#include "conversation/conversation_bottom_bar.h"

namespace kavo {

void ChatScreen::setEmojiPanelOpen(bool open)
{
    if (bottom_) bottom_->setEmojiOpen(open);
}

// The two branches mirror each other: the panel closes before the field gets focus, and the field
// gives up focus before the panel opens. Either way the transcript ends at the latest message.
void ChatScreen::toggleEmojiPanel()
{
    if (emoji_->open()) {
        setEmojiPanelOpen(false);
        if (composer()) composer()->field()->setFocus(Qt::OtherFocusReason);
    } else {
        if (composer()) composer()->field()->clearFocus();
        setEmojiPanelOpen(true);
    }
    scrollToLatest();
}

} // namespace kavo
