// The messages a group window replies to that stand outside it, looked up in the store by id.
#pragma once

#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace kavo {

// Found reply targets by stored id.
using GroupReplyTargets = std::map<QString, store::MessageRecord>;

// The group message ids the window's messages reply to (`replyTo` reads one message's) and then the one
// the composer replies to, each once, leaving out those of messages in the window.
[[nodiscard]] QStringList groupReplyTargetIds(const store::MessageList& window,
                                              const std::function<std::optional<QString>(const store::MessageRecord&)>& replyTo,
                                              const std::optional<QString>& composing);

struct GroupReplyTargetLookup {
    QString conversationId;
    QString userId;
    // From groupReplyTargetIds.
    QStringList wanted;
    // The targets found last time, handed to the store so unchanged ones come back as the same records.
    store::MessageWindow known;
    // A by-id query of the conversation's stored history.
    std::function<QCoro::Task<store::MessageWindow>(store::ChatHistoryQuery query, store::MessageWindow known)> query;
    // Asked after every batch; the lookup stops once it fails.
    std::function<bool()> current;
};

// The stored messages of `wanted` that are not recalled. One's own messages are stored under their group
// message id, others' under it, a colon and the user's id: every id is asked in both forms, in batches of
// at most ChatHistoryQuery::maxIds ids. None when `current` failed after a batch.
QCoro::Task<std::optional<GroupReplyTargets>> loadGroupReplyTargets(GroupReplyTargetLookup lookup);

} // namespace kavo
