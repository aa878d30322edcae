// The conversation page's side of sending media: the queueing that shows the new rows at once, and the
// emoji panel under the composer.
#include "conversation/chat_screen.h"

#include "conversation/chat_composer.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/direct_attachments.h"


namespace kavo {
QCoro::Task<void> ChatScreen::enqueueMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    const QPointer<ChatScreen> self(this);
    QCoro::Task<void> queuing = thread_->sendMedia(std::move(operations));
    (void)co_await std::move(queuing);
    if (!self) co_return;
    outboxView_ = buildOutboxMessages();
    replaceVisibleMessages(true);
    refreshTranscript();
    scrollToLatest();
}

void ChatScreen::setEmojiPanelOpen(bool open)
{
    if (bottom_) bottom_->setEmojiOpen(open);
}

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
