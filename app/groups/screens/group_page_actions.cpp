// The group page's actions: the composer's send, replying, selecting, recalling for every member, retrying,
// the notices of refused sends, and the details page with what the user chose there.
#include "groups/screens/group_pages.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_snack.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/message_bubble.h"
#include "conversation/message_reply.h"
#include "groups/groups.h"
#include "groups/screens/group_page_neighbours.h"
#include "home/home_conversation_pane.h"
#include "messaging/chat_outbox.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"

namespace kavo {

// Turns what the user does on the group page into changes of the page's state, each followed by a
// rebuild or a new load. Replying and selecting finish at once, while recalling and the details
// page wait in coroutines. These hold a QPointer to the page and test it before touching the page
// again, since it can be destroyed during a wait. Both clear loadedStamp_ before the history is
// loaded again.
void GroupChatPage::showNotice(const QString& text)
{
    notices_ << text;
    showConversationSnack(this, text, context_.clock);
}

// ---- sending -------------------------------------------------------------------------------------------------

void GroupChatPage::send()
{
    bottom_->send();
}

// ---- replying and selecting ----------------------------------------------------------------------------------

void GroupChatPage::startReply(const ChatMessage& stored)
{
    if (!active() || !thread_->joined()) return;
    // Whether a reply is possible is judged on the display form, while the id kept below comes
    // from the stored message.
    if (!canReplyToMessage(groupMessageForms(stored).display)) return;
    emoji_->setOpen(false);
    replyTargetId_ = replyMessageId(stored);
    rebuild();
    // Focus moves last, to the composer as it stands after the rebuild; there may be none.
    if (composer()) veradFocusComposer(composer()->field());
}

void GroupChatPage::cancelReply()
{
    replyTargetId_.reset();
    rebuild();
}

void GroupChatPage::select(const ChatMessage& stored)
{
    // An inactive page returns before toggle() runs, so its selection stays as it was. When
    // toggle() answers false, nothing is redrawn.
    if (!active() || !selection_.toggle(stored)) return;
    if (composer()) composer()->field()->clearFocus();
    rebuild();
    transcript_->refreshRows();
}

void GroupChatPage::clearSelection()
{
    selection_.clear();
    rebuild();
    transcript_->refreshRows();
}

void GroupChatPage::retry(const QString& rowId)
{
    if (ChatOutbox* outbox = services_.chat->outbox) outbox->retry(rowId);
}

// ---- recalling -----------------------------------------------------------------------------------------------

QCoro::Task<void> GroupChatPage::recall(ChatMessage stored)
{
    if (!active()) co_return;
    const QPointer<GroupChatPage> self(this);
    try {
        QCoro::Task<void> recalling = thread_->recall(std::move(stored));
        co_await std::move(recalling);
        if (!self) co_return;
        loadedStamp_.reset();
        requestLoad();
    } catch (const std::exception& failure) {
        // A failure that arrives after the page is gone or inactive is dropped without a notice.
        if (self && self->active()) self->showNotice(self->context_.state.t().error(failure));
    }
}

// ---- the details page ----------------------------------------------------------------------------------------

QCoro::Task<void> GroupChatPage::openDetails()
{
    // Held by value, so the callable outlives the wait for the details page even if the registered
    // one is replaced meanwhile.
    const auto details = groupPageNeighbours(context_.state).groupDetails;
    if (!details || context_.state.locked()) co_return;
    const QPointer<GroupChatPage> self(this);
    if (composer()) composer()->field()->clearFocus();
    QCoro::Task<GroupDetailsOutcome> opening = details(this, context_.state, group_.id);
    const GroupDetailsOutcome outcome = co_await std::move(opening);
    if (!self) co_return;
    // Closing wins over the other outcomes: nothing is reloaded or scrolled in a conversation that
    // is going away.
    if (outcome.closed) {
        closeConversation();
        co_return;
    }
    loadedStamp_.reset();
    // Awaited here and not just requested, because loadFirstHistory() returns without doing
    // anything while a load is in flight.
    QCoro::Task<void> loading = reloader_->load();
    co_await std::move(loading);
    if (!self) co_return;
    if (outcome.openStart) {
        // The jump to the start also waits for the history to be idle, and is given up if that
        // wait answers false.
        QCoro::Task<bool> idle = veradHistoryIdle(QPointer<QWidget>(this), context_.clock, QPointer<ChatLoadingFlag>(historyLoading_));
        const bool rested = co_await std::move(idle);
        if (!self || !rested) co_return;
        QCoro::Task<void> first = moves_->loadFirstHistory();
        co_await std::move(first);
    } else if (outcome.revealMessageId) {
        QCoro::Task<void> revealing = moves_->revealChatMessage(*outcome.revealMessageId);
        co_await std::move(revealing);
    }
}

void GroupChatPage::closeConversation()
{
    // The navigator pops its top page, so closing while another page lies above would take away
    // the wrong one.
    if (!routeIsCurrent()) return;
    // A page embedded in the conversation pane is closed through the pane's scope and leaves the
    // navigator alone.
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this); scope && scope->state().embedded) {
        scope->close();
        return;
    }
    if (context_.navigator.canPop()) fireAndForget(context_.navigator.maybePop(), "the group page's close");
}

} // namespace kavo
