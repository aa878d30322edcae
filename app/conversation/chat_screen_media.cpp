// The conversation page's side of sending media: the queueing that shows the new rows at once, and the
// emoji panel under the composer.
#include "conversation/chat_screen.h"

#include "conversation/chat_composer.h"
#include "conversation/direct_attachments.h"

#include <QVBoxLayout>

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
    if (emoji_->setOpen(open)) emoji_->show(body_ ? static_cast<QVBoxLayout*>(body_->layout()) : nullptr, open);
}

void ChatScreen::toggleEmojiPanel()
{
    if (emoji_->open()) {
        setEmojiPanelOpen(false);
        if (composer_) composer_->field()->setFocus(Qt::OtherFocusReason);
    } else {
        if (composer_) composer_->field()->clearFocus();
        setEmojiPanelOpen(true);
    }
    scrollToLatest();
}

} // namespace kavo
