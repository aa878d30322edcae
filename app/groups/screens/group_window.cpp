// The group conversation's window and what is derived from it.
#include "groups/screens/group_window.h"

#include "conversation/message_reply.h"
#include "conversation/read_once_expiry.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "store/history_select.h"

#include <algorithm>

namespace kavo {

// Window and targets start as empty objects rather than null, because the methods below
// dereference both without a test. setWindow and setReplyTargets keep this so.
GroupWindow::GroupWindow(ConversationThread& thread, GroupWindowPage page)
    : thread_(thread), page_(std::move(page)), window_(std::make_shared<const store::MessageList>()),
      replyTargets_(std::make_shared<const GroupReplyTargets>())
{
}

// Parses a record's group data once and remembers it by address. The reference stays valid while
// the record lives: map nodes do not move, and rowCache sweeps out entries of freed records only.
const GroupMessageForms& GroupWindow::formsOf(const store::MessageRecord& message) const
{
    auto found = forms_.find(message.get());
    // A freed record's address may come back for another: the weak reference tells them apart.
    if (found != forms_.end() && found->second.first.lock() == message) return found->second.second;
    if (found != forms_.end()) forms_.erase(found);
    return forms_.emplace(message.get(), std::make_pair(std::weak_ptr<const ChatMessage>(message), groupMessageForms(*message)))
        .first->second.second;
}

// Window and targets are compared by pointer, not by content. A change must therefore come as a
// new object, which also covers a replacement through windowSlot. Queued rows are told apart by
// their version, and kept row keys by their count.
const GroupWindow::RowCache& GroupWindow::rowCache() const
{
    const QString userId = page_.userId();
    const std::uint64_t outbox = page_.outboxVersion();
    if (rowCache_ && rowCache_->window == window_ && rowCache_->replyTargets == replyTargets_ && rowCache_->userId == userId
        && rowCache_->uiIds == thread_.rowIdCount() && rowCache_->outboxVersion == outbox)
        return *rowCache_;
    RowCache cache;
    cache.window = window_;
    cache.replyTargets = replyTargets_;
    cache.userId = userId;
    cache.uiIds = thread_.rowIdCount();
    cache.outboxVersion = outbox;
    cache.rows = *window_;
    for (const auto& [rowId, row] : page_.outboxRows()) cache.rows.push_back(row);
    // The sort is stable, so where the order finds two rows equal, a window row stays ahead of a
    // queued one.
    std::stable_sort(cache.rows.begin(), cache.rows.end(), [](const store::MessageRecord& a, const store::MessageRecord& b) {
        return compareChatMessageOrder(*a, *b) < 0;
    });
    // A window message wins over a loaded reply target of the same group message.
    for (const auto& [id, message] : *replyTargets_) cache.replies.insert(replyMessageId(*message), message);
    for (const store::MessageRecord& message : *window_) cache.replies.insert(replyMessageId(*message), message);
    const int n = int(cache.rows.size());
    // The index counts from the newest row: of three rows the first gets 2 and the last 0.
    for (int k = 0; k < n; ++k) cache.index.insert(thread_.rowIdOf(*cache.rows[std::size_t(k)]), n - k - 1);
    // The forms of records that left memory go with them.
    for (auto it = forms_.begin(); it != forms_.end();) it = it->second.first.expired() ? forms_.erase(it) : std::next(it);
    rowCache_ = std::move(cache);
    return *rowCache_;
}

std::optional<int> GroupWindow::rowIndexOf(const QString& rowId) const
{
    const RowCache& cache = rowCache();
    const auto found = cache.index.constFind(rowId);
    return found == cache.index.constEnd() ? std::nullopt : std::optional<int>(*found);
}

// The new pointer is what makes rowCache build again at the next question.
void GroupWindow::setWindow(store::MessageWindow window)
{
    window_ = window ? std::move(window) : std::make_shared<const store::MessageList>();
}

void GroupWindow::setReplyTargets(GroupReplyTargets targets)
{
    replyTargets_ = std::make_shared<const GroupReplyTargets>(std::move(targets));
}

// Works on the loaded list passed in, not on the window shown, so the targets can be fetched
// before apply puts both in place. The query and current members are left empty here.
GroupReplyTargetLookup GroupWindow::replyLookup(const store::MessageList& loaded) const
{
    GroupReplyTargetLookup lookup;
    lookup.conversationId = thread_.conversationId();
    lookup.userId = page_.userId();
    lookup.wanted = groupReplyTargetIds(loaded, [this](const store::MessageRecord& message) {
        return formsOf(message).display.replyToId();
    }, page_.composing());
    store::MessageList known;
    for (const auto& [id, message] : *replyTargets_) known.push_back(message);
    lookup.known = std::make_shared<const store::MessageList>(std::move(known));
    return lookup;
}

// Takes a reload in three steps: row keys, window, targets. A queued send with client message id
// c1 and key k1 that returns as stored message m9 naming c1 keeps k1, so its row is still the same
// row to the page.
void GroupWindow::apply(store::MessageWindow loaded, GroupReplyTargets targets, const std::vector<std::shared_ptr<OutboxEntry>>& pending)
{
    QHash<QString, QString> pendingKeys;
    // An entry without an operation has no client message id to match and is passed over.
    for (const std::shared_ptr<OutboxEntry>& entry : pending)
        if (const std::shared_ptr<SendOperation> operation = entry->operation())
            pendingKeys.insert(operation->clientMessageId, entry->key());
    // Must come before setWindow, which moves the loaded list away.
    if (loaded)
        for (const store::MessageRecord& message : *loaded)
            if (message->fromMe)
                if (const QString key = pendingKeys.value(formsOf(message).messageId); !key.isEmpty()) thread_.keepRowId(message->id, key);
    setWindow(std::move(loaded));
    // Records are compared by pointer, which works because the store hands back unchanged known
    // records as the same objects. Keeping the old map when nothing differs spares rowCache a
    // rebuild on its account.
    if (targets.size() != replyTargets_->size()
        || !std::equal(targets.begin(), targets.end(), replyTargets_->begin(),
                       [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        setReplyTargets(std::move(targets));
    firstWindowLoaded_ = true;
}

void GroupWindow::merge(ChatMessage sent)
{
    if (sent.isRecalled()) return;
    const store::MessageList one{std::make_shared<const ChatMessage>(std::move(sent))};
    // The merge yields another list, so a holder of the previous window still sees the old one
    // unchanged.
    setWindow(store::mergeChatHistory(*window_, one));
}

// The hidden set holds stored ids. What is returned covers the window's messages; reply targets
// are removed without being reported.
GroupWindow::Dropped GroupWindow::drop(const QSet<QString>& hidden)
{
    Dropped dropped;
    if (hidden.isEmpty()) return dropped;
    for (const store::MessageRecord& message : *window_)
        if (hidden.contains(message->id)) {
            dropped.ids.insert(message->id);
            // The row key is read along with the id, while the message is still at hand.
            dropped.rowIds.insert(thread_.rowIdOf(*message));
        }
    if (!dropped.ids.isEmpty()) setWindow(ReadOnceExpiry::without(window_, dropped.ids));
    // The map is replaced only on a hit, so a drop that touches no target leaves its pointer, and
    // the row cache's match on it, alone.
    if (std::any_of(replyTargets_->begin(), replyTargets_->end(),
                    [&](const auto& target) { return hidden.contains(target.second->id); })) {
        GroupReplyTargets kept;
        for (const auto& [id, message] : *replyTargets_)
            if (!hidden.contains(message->id)) kept.emplace(id, message);
        setReplyTargets(std::move(kept));
    }
    return dropped;
}

// A page that has loaded nothing, holds no messages and kept no row ids reports false, which lets
// the caller skip its own update. Row ids are forgotten along with the window so that keys of one
// account do not carry over to the next.
bool GroupWindow::reset()
{
    if (window_->empty() && !firstWindowLoaded_ && thread_.rowIdCount() == 0) return false;
    setWindow({});
    setReplyTargets({});
    thread_.forgetRowIds();
    firstWindowLoaded_ = false;
    return true;
}

} // namespace kavo
