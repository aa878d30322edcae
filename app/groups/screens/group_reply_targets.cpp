// The messages a group window replies to that stand outside it.
#include "groups/screens/group_reply_targets.h"

#include "conversation/message_reply.h"
#include "model/chat_message.h"

#include <QSet>

namespace kavo {

// With messages a, b and c in the window, where b replies to a and c to z, and a composer replying
// to z, the result is just z: a stands in the window and z is taken once. The order is the
// window's order with the composer's target last.
QStringList groupReplyTargetIds(const store::MessageList& window,
                                const std::function<std::optional<QString>(const store::MessageRecord&)>& replyTo,
                                const std::optional<QString>& composing)
{
    QSet<QString> inWindow;
    inWindow.reserve(qsizetype(window.size()));
    // The whole window is collected before any reply is read, so a target later in the list is
    // recognised as well.
    for (const store::MessageRecord& message : window) inWindow.insert(replyMessageId(*message));
    QStringList wanted;
    QSet<QString> seen;
    const auto want = [&](const std::optional<QString>& id) {
        if (!id || id->isEmpty() || inWindow.contains(*id) || seen.contains(*id)) return;
        seen.insert(*id);
        wanted << *id;
    };
    for (const store::MessageRecord& message : window) want(replyTo(message));
    want(composing);
    return wanted;
}

// The lookup is taken by value, so its ids and callbacks live in the coroutine while it waits.
QCoro::Task<std::optional<GroupReplyTargets>> loadGroupReplyTargets(GroupReplyTargetLookup lookup)
{
    const QSet<QString> wanted(lookup.wanted.cbegin(), lookup.wanted.cend());
    QStringList ids;
    ids.reserve(lookup.wanted.size() * 2);
    // For user u7 the id m1 is asked as m1 and as m1:u7, so three wanted ids become six.
    for (const QString& id : lookup.wanted) ids << id << id + u':' + lookup.userId;
    GroupReplyTargets targets;
    for (qsizetype start = 0; start < ids.size(); start += store::ChatHistoryQuery::maxIds) {
        store::ChatHistoryQuery byIds;
        byIds.ids = ids.mid(start, store::ChatHistoryQuery::maxIds);
        QCoro::Task<store::MessageWindow> batch = lookup.query(std::move(byIds), lookup.known);
        const store::MessageWindow found = co_await std::move(batch);
        // The test comes before the result is read: a batch that arrives too late discards the
        // earlier ones too.
        if (!lookup.current()) co_return std::nullopt;
        if (!found) continue;
        // A found row must also reduce to a wanted group message id and belong to this
        // conversation.
        for (const store::MessageRecord& message : *found)
            if (wanted.contains(replyMessageId(*message)) && message->peerId == lookup.conversationId && !message->isRecalled())
                targets[message->id] = message;
    }
    co_return targets;
}

} // namespace kavo
