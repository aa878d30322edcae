// The conversation page's actions on messages: selection mode, editing, recalling and replying with the
// reply bar above the composer.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_edit_message_dialog.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_snack.h"
#include "conversation/conversation_text_table.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/message_bubble.h"
#include "conversation/message_reply.h"
#include "messaging/chat_outbox.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "appearance/verad_chat_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

// The composing check stands first, so a refused call leaves the selection untouched. When toggle
// returns false, focus, panel and selection mode stay as they are.
void ChatScreen::selectMessage(const ChatMessage& message)
{
    if (!canCompose() || !selection_.toggle(message)) return;
    if (composer()) composer()->field()->clearFocus();
    setEmojiPanelOpen(false);
    refreshSelectionMode();
}

void ChatScreen::clearSelection()
{
    // Selection mode is refreshed only when clear() reports true.
    if (selection_.clear()) refreshSelectionMode();
}

// The right to edit is checked against the clock before the dialog opens, so a message that can't
// be edited never raises the question. The edited message then replaces the old record in both
// windows.
QCoro::Task<void> ChatScreen::editMessage(ChatMessage message)
{
    if (!message.canEdit(context_.clock.now()) || !canCompose()) co_return;
    const QPointer<ChatScreen> self(this);
    const QString body = message.body();
    QCoro::Task<std::optional<QString>> asking = showEditMessageDialog(this, context_.state, body);
    const std::optional<QString> text = co_await std::move(asking);
    // A cancelled dialog, an empty text and an unchanged one all end quietly: changing "hi" to
    // "hi" sends nothing. canCompose is asked again because the dialog may have been open for some
    // time.
    if (!self || !text || text->isEmpty() || *text == body || !canCompose()) co_return;
    if (!services_->editTextMessage) co_return;
    try {
        QCoro::Task<ChatMessage> editing = thread_->edit(message, *text);
        const ChatMessage edited = co_await std::move(editing);
        if (!self) co_return;
        const auto record = std::make_shared<const ChatMessage>(edited);
        // The windows are shared, constant lists, so the edit goes into a copy that then takes the
        // old one's place; whoever still holds the old list sees it unchanged. If no record has
        // the edited id, the copy has the same content.
        const auto replaced = [&](const store::MessageWindow& window) {
            store::MessageList list = *window;
            for (store::MessageRecord& held : list)
                if (held->id == edited.id) held = record;
            return std::make_shared<const store::MessageList>(std::move(list));
        };
        windowList_ = replaced(windowList_);
        displayedWindow_ = replaced(displayedWindow_);
        ++localChange_;
        // Both windows already hold the edited record here, so the visible messages and then the
        // transcript are rebuilt after the swap, not between its two halves.
        replaceVisibleMessages();
        refreshTranscript(true);
    } catch (const SafetyKeyChangedException& change) {
        if (self) self->notices_->reviewSafetyKeyChange(change);
    } catch (const std::exception&) {
        if (self) self->showSnack(messageEditPinText(self->context_.state.config().language(), QStringLiteral("editFailed")));
    }
}

QCoro::Task<void> ChatScreen::recallMessage(ChatMessage message)
{
    const QPointer<ChatScreen> self(this);
    KavoFeedback::warning(context_.state.devices());
    // Stays false when the message can't be recalled any more, when the service is absent and when
    // the recall throws, so all three share the failure path below.
    bool recalled = false;
    // A recall that became impossible meanwhile (its 48 hours passed while the menu stood) is a failure: the
    // recall would do nothing, and the user must not be told it worked.
    if (message.canRecall(context_.clock.now()) && services_->recallMessage) {
        try {
            QCoro::Task<void> recalling = thread_->recall(message);
            co_await std::move(recalling);
            recalled = true;
        } catch (const std::exception& failure) {
            qWarning("Kavos: the message was not recalled: %s", failure.what());
        }
    }
    if (!recalled) {
        if (self) KavoFeedback::error(context_.state.devices());
        if (self) self->showSnack(self->context_.state.t().call(QStringLiteral("messageRecallFailed")));
        co_return;
    }
    if (!self) co_return;
    // Reached only after a successful recall: the message's outbox row is dropped first, and then
    // a new load is requested.
    outboxRows_->drop(message.id);
    requestLoad();
    KavoFeedback::success(context_.state.devices());
}

// The target is set and the panel closed before the field gets focus, the same order as when the
// emoji panel is toggled shut.
void ChatScreen::startReply(const ChatMessage& message)
{
    if (!canCompose() || !canReplyToMessage(message)) return;
    setReplyTarget(replyMessageId(message));
    setEmojiPanelOpen(false);
    if (composer()) veradFocusComposer(composer()->field());
}

void ChatScreen::showSnack(const QString& text)
{
    showConversationSnack(this, text, context_.clock);
}

// Does nothing without a composer. With a selection, focus moves to the transcript unless the
// transcript or a widget inside it already has it; without that test each refresh would pull focus
// away from the inner widget.
void ChatScreen::refreshSelectionMode()
{
    if (!composer()) return;
    bottom_->refresh();
    refreshTranscript(true);
    if (!selection_.isEmpty() && !transcript_->hasFocus()
        && !(QApplication::focusWidget() && transcript_->isAncestorOf(QApplication::focusWidget())))
        transcript_->setFocus(Qt::OtherFocusReason);
}

} // namespace kavo
