// The store's memory of stored history.
#include "store/history_memory.h"

#include "model/chat_message.h"

namespace kavo::store {

// Compares previews, serves the hint snapshot and looks after the tables of remembered windows.
// Snapshots share immutable maps, so copying one is cheap and its content stays fixed. Remembered
// windows are keyed by the address of their list, with a weak reference beside it that proves the
// entry still belongs to that list.
bool ConversationPreview::sameAs(const ConversationPreview& other) const
{
    // At least one message is null here, so the pointer comparison holds only when both are.
    if (!message || !other.message) return message == other.message && sealedBody == other.sealedBody && unread == other.unread;
    return message->id == other.message->id && sealedBody == other.sealedBody && unread == other.unread &&
        message->status == other.message->status && message->editVersion == other.message->editVersion;
}

// Empty maps instead of null pointers, because the accessors dereference without a test.
ConversationHintSnapshot::ConversationHintSnapshot()
    : hints_(std::make_shared<const ContactMessageHints>()), activity_(std::make_shared<const ConversationActivity>()),
      previews_(std::make_shared<const ConversationPreviews>())
{
}

ConversationHintSnapshot::ConversationHintSnapshot(std::shared_ptr<const ContactMessageHints> hints,
                                                   std::shared_ptr<const ConversationActivity> activity,
                                                   std::shared_ptr<const ConversationPreviews> previews)
    : hints_(std::move(hints)), activity_(std::move(activity)), previews_(std::move(previews))
{
}

// The pointer leads into the shared map and is good only while some owner of that map lives.
const ContactMessageHint* ConversationHintSnapshot::find(const QString& conversationId) const
{
    const auto at = hints_->find(conversationId);
    return at == hints_->end() ? nullptr : &at->second;
}

// The result points into the table, so it must not be kept across a rememberWindow call.
const KnownWindow* HistoryMemory::knownWindow(const MessageWindow& list) const
{
    if (!list) return nullptr;
    const auto at = knownWindows.constFind(list.get());
    if (at == knownWindows.cend() || at->list.lock() != list) return nullptr; // a new list at a reused address
    return &*at;
}

void HistoryMemory::rememberWindow(const MessageWindow& list, KnownWindow window)
{
    // Entries of lists that are gone are dropped as the table grows, so it never outlives its lists for long.
    if (knownWindows.size() >= knownWindowsPruneAt) {
        for (auto at = knownWindows.begin(); at != knownWindows.end();)
            at = at->list.expired() ? knownWindows.erase(at) : std::next(at);
        // The next pruning waits until the table has grown well past the survivors: 100 left means
        // the next at 264, none left means at 64. This keeps the full scan from running on each
        // insertion.
        knownWindowsPruneAt = knownWindows.size() * 2 + 64;
    }
    // Held weakly, so remembering a window does not keep its list alive.
    window.list = list;
    knownWindows.insert(list.get(), std::move(window));
}

// Known windows are left in place: a lookup checks each against its living list, and pruning
// removes the expired ones.
void HistoryMemory::clear()
{
    cache.clear();
    conversationVersions.clear();
    readIds.clear();
    transportReady.clear();
    previewCache.clear();
    readAhead.reset();
}

} // namespace kavo::store
