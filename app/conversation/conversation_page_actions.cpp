// The conversation page's own actions: the composer's send, the reply bar's target, selection mode and the
// emoji panel under the composer.
#include "conversation/conversation_page.h"

#include "conversation/chat_composer.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/message_reply.h"
#include "conversation/transcript_latest_end.h"

#include <QApplication>
#include <QPointer>

namespace kavo {

void ConversationPage::send()
{
    bottom_->send();
}

void ConversationPage::setReplyTarget(std::optional<QString> messageId)
{
    replyTarget_ = std::move(messageId);
    bottom_->refresh();
    parts_->looks.shownChanged();
}

void ConversationPage::startReply(const ChatMessage& message)
{
    // A refusal from the face or the looks leaves the page as it was: an open emoji panel stays
    // open and an earlier reply target is kept.
    if (!face_->mayWrite() || !parts_->looks.canReply(message)) return;
    setEmojiPanelOpen(false);
    setReplyTarget(replyMessageId(message));
    if (composer()) veradFocusComposer(composer()->field());
}

void ConversationPage::selectMessage(const ChatMessage& message)
{
    // The order counts: toggle() changes the selection, so it is reached only when the face lets
    // the user act, and a false from it ends the call before focus, panel or rows are touched.
    if (!face_->mayAct() || !selection_->toggle(message)) return;
    releaseComposerFocus();
    setEmojiPanelOpen(false);
    refreshSelectionMode();
}

void ConversationPage::clearSelection()
{
    if (selection_->clear()) refreshSelectionMode();
}

void ConversationPage::refreshSelectionMode()
{
    // composer() is null while there is no bottom_, so this check also covers the call on bottom_
    // below.
    if (!composer()) return;
    bottom_->refresh();
    // Forced, because a change of selection leaves the message list itself equal and the rows
    // would otherwise keep their built widgets.
    refreshTranscript(true);
    // Focus moves only while something is selected, and not when the transcript or a widget inside
    // it already holds it, so toggling further rows does not pull focus off a row.
    if (!selection_->isEmpty() && !transcript_->hasFocus()
        && !(QApplication::focusWidget() && transcript_->isAncestorOf(QApplication::focusWidget())))
        transcript_->setFocus(Qt::OtherFocusReason);
}

void ConversationPage::releaseComposerFocus()
{
    if (composer()) composer()->field()->clearFocus();
}

void ConversationPage::setEmojiPanelOpen(bool open)
{
    // The looks hear of it only when setEmojiOpen() returns true.
    if (bottom_ && bottom_->setEmojiOpen(open)) parts_->looks.shownChanged();
}

void ConversationPage::toggleEmojiPanel()
{
    if (emoji_->open()) {
        setEmojiPanelOpen(false);
        if (composer()) composer()->field()->setFocus(Qt::OtherFocusReason);
    } else {
        releaseComposerFocus();
        setEmojiPanelOpen(true);
    }
    latest_->scrollToLatest();
}

} // namespace kavo
