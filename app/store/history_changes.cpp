// What the repositories share of the memory cache: history stamps, pending loads, cached records and the
// read memory, moved or dropped when stored history changes.
#include "store/store_handle.h"

#include "store/history_memory.h"

namespace kavo::store {

// Keeps the in-memory view of stored history in step with changes to it. A change first advances
// the version stamps, then drops what memory holds of the affected messages, and tells the
// listeners last, so that they meet the new state. Stamps let a reader compare the history before
// and after its work, for one conversation or for the whole. Records and read ids are only added
// while the cache is enabled.
void StoreHandle::cacheMessage(const MessageRecord& record)
{
    if (cacheEnabled_) memory_->cache.put(record);
}

MessageRecord StoreHandle::cachedMessage(const QString& id) const { return memory_->cache.find(id); }

void StoreHandle::messagesChanged(const QStringList& ids, const std::optional<QString>& conversationId, bool preserveRead,
                                  HistoryChangeKind kind, MessageRecord record)
{
    // Must come before historyChanged, which stores the current version as the conversation's own.
    historyVersion_.advance();
    historyChanged(conversationId);
    dropPendingLoads([&](const std::optional<QString>& loading) {
        // An unknown conversation may be any, so every pending load is dropped. A load without a
        // conversation spans them all and is dropped by any change.
        return !conversationId || !loading || loading == conversationId;
    });
    forgetMessages(ids, preserveRead);
    changes_->tell(HistoryChange{conversationId, kind, ids, std::move(record)});
}

// With no conversations the version still advances and the ids are forgotten, but no listener is
// told. Each listener call carries the full id list, not only the ids of that conversation.
void StoreHandle::messagesChangedForPeers(const QStringList& ids, const QSet<QString>& conversationIds,
                                          HistoryChangeKind kind)
{
    historyVersion_.advance();
    for (const auto& conversation : conversationIds) historyChanged(conversation);
    dropPendingLoads([&](const std::optional<QString>& loading) { return !loading || conversationIds.contains(*loading); });
    forgetMessages(ids, false);
    for (const auto& conversation : conversationIds) changes_->tell(HistoryChange{conversation, kind, ids, {}});
}

void StoreHandle::conversationsChanged(const QStringList& conversationIds, HistoryChangeKind kind)
{
    historyVersion_.advance();
    for (const auto& conversation : conversationIds) historyChanged(conversation);
    // A second loop, so the stamps of all the conversations have moved before the first listener
    // runs.
    for (const auto& conversation : conversationIds) changes_->tell(HistoryChange{conversation, kind, {}, {}});
}

void StoreHandle::dropPendingLoads(const std::function<bool(const std::optional<QString>&)>& matches)
{
    for (auto at = memory_->pendingLoads.begin(); at != memory_->pendingLoads.end();)
        at = matches(at->second.conversationId) ? memory_->pendingLoads.erase(at) : std::next(at); // it goes on by itself
}

void StoreHandle::forgetMessages(const QStringList& ids, bool preserveRead)
{
    for (const auto& id : ids) {
        memory_->cache.evict(id);
        memory_->transportReady.take(id);
        // When kept, remembersRead goes on answering true for a message whose other cached state
        // was dropped.
        if (!preserveRead) memory_->readIds.take(id);
    }
}

void StoreHandle::historyChanged(const std::optional<QString>& conversationId)
{
    auto& versions = memory_->conversationVersions;
    // The table is emptied when the conversation is unknown or a new one finds it full. Versions
    // then fall back to 0, so the generation must advance as well: otherwise a stamp {4, 0} taken
    // before a conversation's change to version 7 would match again after the clearing. With the
    // advance the stamp is {5, 0}.
    if (!conversationId ||
        (!versions.contains(*conversationId) && versions.size() >= HistoryMemory::maxConversationVersions)) {
        historyGeneration_.advance();
        versions.clear();
    }
    if (conversationId) versions.insert(*conversationId, historyVersion_.current());
}

HistoryStamp StoreHandle::historyStamp(const std::optional<QString>& conversationId) const
{
    // The whole history uses the global version, which moves with each change. A conversation
    // without an entry answers 0.
    if (!conversationId) return {historyGeneration_.current(), historyVersion_.current()};
    return {historyGeneration_.current(), memory_->conversationVersions.value(*conversationId, 0)};
}

void StoreHandle::rememberRead(const QStringList& ids)
{
    if (!cacheEnabled_) return;
    // Only the key matters; the 0 is a filler value.
    for (const auto& id : ids) memory_->readIds.put(id, 0);
    memory_->readIds.trimTo(HistoryMemory::maxReadIds);
}

bool StoreHandle::remembersRead(const QString& id) const { return memory_->readIds.contains(id); }

} // namespace kavo::store
