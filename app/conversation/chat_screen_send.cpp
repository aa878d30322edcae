// Sending from the conversation page: the composer's send, the message it answers, and content shared into
// the program: its text joins the composer, its files go to the media road once.
#include "conversation/chat_screen.h"

#include "conversation/direct_attachments.h"

#include "conversation/chat_composer.h"
#include "conversation/conversation_bottom_bar.h"
#include "base/async.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

namespace kavo {

void ChatScreen::send()
{
    bottom_->send();
}

void ChatScreen::setReplyTarget(std::optional<QString> messageId)
{
    replyTarget_ = std::move(messageId);
    bottom_->refresh();
}

void ChatScreen::applyPendingExternalShareToInput()
{
    if (!routeIsCurrent() || !paneVisible() || !canCompose() || !composer()) return;
    const ExternalShareSlice& share = context_.state.externalShare();
    const std::optional<QString> shared =
        services_->consumePendingExternalShareText ? services_->consumePendingExternalShareText() : std::nullopt;
    if (shared && !shared->isEmpty()) {
        ChatComposerField* field = composer()->field();
        QString held = field->text();
        while (!held.isEmpty() && held.back().isSpace()) held.chop(1);
        field->setProgramText(held.isEmpty() ? *shared : held + QLatin1Char('\n') + *shared);
        if (share.pendingFiles.isEmpty()) field->setFocus(Qt::OtherFocusReason);
        KavoFeedback::light(context_.state.devices());
    }
    // Each shared batch is offered once, however often the state notifies.
    if (!share.pendingShareId || share.pendingShareId == handledShareId_ || share.pendingFiles.isEmpty()) return;
    handledShareId_ = share.pendingShareId;
    const QString shareId = *share.pendingShareId;
    const QList<ExternalSharedFile> files = share.pendingFiles;
    const QPointer<ChatScreen> self(this);
    VeradFrames::afterNextFrame(this, [self, shareId, files] {
        if (!self || !self->canCompose() || self->context_.state.externalShare().pendingShareId != shareId) return;
        fireAndForget(self->attachments().pickAndSendMedia(MediaPickerAction::chooseFile, files, shareId), "the shared files' send");
    });
}

} // namespace kavo
