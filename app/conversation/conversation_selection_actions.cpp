/*
 * Forwards and deletes messages for a conversation page, whose optional callbacks decide whether
 * it may happen and how it ends. Forwarding converts and checks the rows, then opens the forward
 * page without waiting for it. Deleting is a coroutine that asks the user, removes through the
 * thread, then lets the page clean up and reload; after a wait it tests the life watch before it
 * touches a member.
 */
#include "conversation/conversation_selection_actions.h"

#include "base/async.h"
#include "conversation/chat_confirm_action.h"
#include "conversation/conversation_selection.h"
#include "conversation/conversation_thread.h"
#include "conversation/forward_messages_page.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"

namespace kavo {

ConversationSelectionActions::ConversationSelectionActions(const ScreenContext& context, std::shared_ptr<const ForwardServices> forward,
                                                           ConversationThread& thread, SelectionActionsPage page)
    : context_(context), forward_(std::move(forward)), thread_(thread), page_(std::move(page))
{
}

void ConversationSelectionActions::forward(store::MessageList rows)
{
    if (rows.empty() || !forward_ || (page_.mayForward && !page_.mayForward())) return;
    store::MessageList forwarded;
    for (const store::MessageRecord& row : rows) {
        store::MessageRecord form = page_.forwardForm ? std::make_shared<const ChatMessage>(page_.forwardForm(row)) : row;
        // One row that cannot be forwarded ends the whole call before the page hears forwarding(),
        // so a partial batch is not sent on. The check is made on the converted form, not on the
        // stored row.
        if (!canForwardMessage(*form)) return;
        forwarded.push_back(std::move(form));
    }
    if (page_.forwarding) page_.forwarding();
    fireAndForget(forwardChatMessages(context_, forward_, std::move(forwarded)), "the forward page");
}

QCoro::Task<void> ConversationSelectionActions::remove(store::MessageList messages)
{
    if (messages.empty() || (page_.mayDelete && !page_.mayDelete())) co_return;
    // Taken before the first wait and kept in the coroutine frame, so it can still be read when
    // this object is gone.
    const LifeGuard::Watch alive = life_.watch();
    AppState& state = context_.state;
    QCoro::Task<bool> asking = confirmGroupAction(page_.widget, state, v69Text(state, QStringLiteral("deleteSelected")));
    const bool confirmed = co_await std::move(asking);
    // alive is tested first, since page_ may only be read while this object exists.
    if (!alive.alive() || !confirmed || (page_.mayDelete && !page_.mayDelete())) co_return;
    try {
        QCoro::Task<void> removing = thread_.remove(messages);
        co_await std::move(removing);
        if (!alive.alive()) co_return;
        if (page_.removed) page_.removed(messages);
        if (page_.reload) {
            QCoro::Task<void> reloading = page_.reload();
            co_await std::move(reloading);
        }
    } catch (const std::exception& failure) {
        if (alive.alive() && page_.notice) page_.notice(state.t().error(failure));
    }
}

std::function<void()> ConversationSelectionActions::removingSelection(const ConversationSelection& selection)
{
    // The watch covers this object only. The selection is held by reference, so it must live as
    // long as these actions do.
    return [alive = life_.watch(), this, &selection] {
        if (alive.alive()) fireAndForget(remove(selection.rows()), "the deletion of the selection");
    };
}

std::function<void()> ConversationSelectionActions::forwardingSelection(const ConversationSelection& selection)
{
    return [alive = life_.watch(), this, &selection] {
        if (alive.alive()) forward(selection.rows());
    };
}

} // namespace kavo
