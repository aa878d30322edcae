/*
 * Keeps the user's choice apart from what is visible: setOpen only records the flag, while show
 * makes the panel when first needed and afterwards just shows or hides it. The panel's callbacks
 * hold a watch on the slot's life, so once the slot has gone they find no composer and send no
 * sticker.
 */
#include "conversation/composer_emoji_slot.h"

#include "conversation/composer_emoji_panel.h"
#include "conversation/conversation_attachments.h"
#include "home/profile_media_panel.h"

namespace kavo {
namespace {

QCoro::Task<void> stickerOfPanel(LifeGuard::Watch alive, ConversationAttachments& attachments, QString file)
{
    // Checked before attachments is touched, as the reference is used only while the slot lives.
    if (!alive.alive()) co_return;
    QCoro::Task<void> sending = attachments.sendSticker(std::move(file));
    co_await std::move(sending);
}

} // namespace

ComposerEmojiSlot::ComposerEmojiSlot(const ScreenContext& context, QString key, std::function<VeradComposer*()> composer,
                                     ConversationAttachments& attachments)
    : context_(context), key_(std::move(key)), composer_(std::move(composer)), attachments_(attachments)
{
}

bool ComposerEmojiSlot::setOpen(bool open)
{
    if (open == open_) return false;
    open_ = open;
    return true;
}

void ComposerEmojiSlot::show(QVBoxLayout* column, bool shown)
{
    if (shown && !panel_ && column) {
        const LifeGuard::Watch alive = life_.watch();
        panel_ = placeComposerEmojiPanel(
            context_, column, composer_(), [alive, composer = composer_]() -> VeradComposer* { return alive.alive() ? composer() : nullptr; },
            [alive, &attachments = attachments_](QString file) { return stickerOfPanel(alive, attachments, std::move(file)); },
            key_);
    }
    if (panel_) panel_->setVisible(shown);
}

} // namespace kavo
