// The conversation page's side of sending media: the media sends' part over the page, the queueing that
// shows the new rows at once, and the emoji panel under the composer.
#include "conversation/chat_screen.h"

#include "conversation/chat_composer.h"
#include "conversation/composer_emoji_panel.h"
#include "conversation/direct_attachments.h"
#include "home/profile_media_panel.h"

#include <QVBoxLayout>

namespace kavo {
namespace {

QCoro::Task<void> stickerFromPanel(QPointer<ChatScreen> screen, QString file)
{
    if (!screen) co_return;
    QCoro::Task<void> sending = screen->attachments().sendSticker(std::move(file));
    co_await std::move(sending);
}

} // namespace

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
    if (open == emojiOpen_) return;
    emojiOpen_ = open;
    if (open && !emojiPanel_ && body_) {
        const QPointer<ChatScreen> self(this);
        emojiPanel_ = placeComposerEmojiPanel(
            context_, static_cast<QVBoxLayout*>(body_->layout()), composer_,
            [self]() -> VeradComposer* { return self ? self->composer_ : nullptr; },
            [self](QString file) { return stickerFromPanel(self, std::move(file)); }, QStringLiteral("chat-emoji-panel"));
    }
    if (emojiPanel_) emojiPanel_->setVisible(open);
}

void ChatScreen::toggleEmojiPanel()
{
    if (emojiOpen_) {
        setEmojiPanelOpen(false);
        if (composer_) composer_->field()->setFocus(Qt::OtherFocusReason);
    } else {
        if (composer_) composer_->field()->clearFocus();
        setEmojiPanelOpen(true);
    }
    scrollToLatest();
}

} // namespace kavo
