#include "conversation/conversation_row_parts.h"

#include "base/async.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_selection.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/history_pager.h"
#include "conversation/message_bubble.h"
#include "conversation/read_once_sweep.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_entrance_tracker.h"
#include "conversation/verad_message_row.h"
#include "session/app_state.h"
#include "texts/local_text.h"

#include <QLabel>
#include <QPointer>

namespace kavo {

ConversationRowKeys ConversationRowKeys::named(const QString& prefix)
{
    return {prefix + QStringLiteral("-history-earlier"), prefix + QStringLiteral("-history-highlight"), prefix + QStringLiteral("-row-")};
}

ConversationRowParts::ConversationRowParts(AppState& state, Parts parts, ConversationRowKeys keys, ConversationRowHandlers handlers)
    : state_(state), parts_(parts), keys_(std::move(keys)), handlers_(std::move(handlers))
{
}

QWidget* ConversationRowParts::earlierRow() const
{
    const QPointer<QWidget> page(handlers_.page);
    ConversationHistoryMoves* moves = &parts_.moves;
    auto* earlier = new HistoryPageButton(state_.config().language(), false, [page, moves] {
        if (page) fireAndForget(moves->loadEarlierHistory(), "the earlier history");
    });
    earlier->setObjectName(keys_.earlier);
    earlier->setLoading(parts_.history.busy(HistoryPager::Move::earlier));
    return earlier;
}

std::optional<QString> ConversationRowParts::latestSent(const store::MessageList& rows)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!(*it)->fromMe || (*it)->isRecalled()) continue;
        if ((*it)->status == QLatin1String("sent")) return (*it)->id;
        break;
    }
    return std::nullopt;
}

namespace {

// A handler bound to one argument, run only while the page lives.
template <typename Argument>
std::function<void()> guarded(const QPointer<QWidget>& page, const std::function<void(const Argument&)>& handler, Argument argument)
{
    return [page, handler, argument = std::move(argument)] {
        if (page) handler(argument);
    };
}

} // namespace

void ConversationRowParts::bindActions(MessageBubbleInputs& bubble, const ThreadRowActions& actions,
                                       const store::MessageRecord& stored) const
{
    const LocalText t = state_.t();
    bubble.copyLabel = t.call(QStringLiteral("copyMessage"));
    bubble.recallLabel = t.call(QStringLiteral("recallMessage"));
    const QPointer<QWidget> page(handlers_.page);
    const ChatMessage held = *stored;
    if (actions.reply && handlers_.reply) bubble.onReply = guarded(page, handlers_.reply, held);
    ConversationSelectionActions* rowActions = &parts_.actions;
    if (actions.forward)
        bubble.onForward = [page, rowActions, stored] {
            if (page) rowActions->forward({stored});
        };
    if (actions.select && handlers_.select) bubble.onSelect = guarded(page, handlers_.select, held);
    if (actions.recall && handlers_.recall) bubble.onRecall = guarded(page, handlers_.recall, held);
    if (actions.retry && handlers_.retry) bubble.onRetry = guarded(page, handlers_.retry, stored->id);
    if (actions.remove)
        bubble.onDelete = [page, rowActions, stored] {
            if (page) fireAndForget(rowActions->remove({stored}), "the deletion of a message");
        };
    if (actions.pin && handlers_.pin) bubble.onPin = guarded(page, handlers_.pin, held);
    if (actions.edit && handlers_.edit) bubble.onEdit = guarded(page, handlers_.edit, held);
    ReadOnceSweep* readOnce = &parts_.readOnce;
    bubble.onOpened = [page, readOnce] {
        if (page) readOnce->ensureReadDeleteTicker();
    };
}

QWidget* ConversationRowParts::finish(VeradMessageRowInputs row, const ThreadRowActions& actions, const store::MessageRecord& stored,
                                      const QString& rowId) const
{
    const QPointer<QWidget> page(handlers_.page);
    const ChatMessage held = *stored;
    row.animate = parts_.entrance.take(rowId);
    if (actions.reply && handlers_.reply && !(handlers_.swipeOutsideSelectionOnly && !parts_.selection.isEmpty()))
        row.onSwipeReply = guarded(page, handlers_.reply, held);
    auto* message = new VeradMessageRow(state_, std::move(row));
    // A sender's name is shown as written.
    if (QLabel* label = message->senderLabel()) label->setTextFormat(Qt::PlainText);
    QWidget* shown = message;
    if (!parts_.selection.isEmpty()) shown = new MessageSelectionTile(true, parts_.selection.contains(stored->id), guarded(page, handlers_.select, held), shown);
    auto* anchor = new ChatHistoryAnchor(shown, keys_.highlight);
    anchor->setObjectName(keys_.rowPrefix + rowId);
    anchor->setHighlighted(parts_.moves.highlighted() == rowId);
    return anchor;
}

} // namespace kavo
