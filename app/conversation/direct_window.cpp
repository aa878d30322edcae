// The one-to-one conversation's history window and how it is kept current.
#include "conversation/direct_window.h"

#include "conversation/read_once_expiry.h"
#include "model/chat_message.h"
#include "store/history_stream.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace kavo {

// Both windows begin as the same empty list, because the code below dereferences stored_ and
// displayed_ without a null check.
DirectWindow::DirectWindow(QString peerId, DirectWindowSources sources)
    : peerId_(std::move(peerId)), sources_(std::move(sources)), stored_(std::make_shared<const store::MessageList>()),
      displayed_(stored_)
{
}

std::optional<int> DirectWindow::rowIndexOf(const QString& rowId) const
{
    const auto found = rowIndex_.constFind(rowId);
    if (found == rowIndex_.cend()) return std::nullopt;
    return *found;
}

// Visible rows are searched before references_. The returned pointer is borrowed and lasts only
// while a list or map here still holds that record.
const ChatMessage* DirectWindow::message(const QString& id) const
{
    for (const store::MessageRecord& message : visible_)
        if (message->id == id) return message.get();
    const auto found = references_.find(id);
    return found != references_.end() ? found->second.get() : nullptr;
}

bool DirectWindow::takeStale()
{
    // An empty stored window asks for a read on every call, even with the mark cleared. A
    // markStale that arrives during the read sets the mark again, so the next call reads once
    // more.
    const bool read = stale_ || !loaded_ || stored_->empty();
    stale_ = false;
    return read;
}

void DirectWindow::clearStored()
{
    stored_ = std::make_shared<const store::MessageList>();
}

bool DirectWindow::replaceVisible(bool force)
{
    // Taken before visible_ is replaced, so the last line can tell whether the newest row is a
    // different one.
    const QString newestBefore = visible_.empty() ? QString() : sources_.rowId(*visible_.back());
    std::map<QString, store::MessageRecord> merged;
    for (const store::MessageRecord& message : *displayed_) merged[message->id] = message;
    // Queued sends are written second, so for an id held in both places the outbox record is the
    // one shown.
    for (const auto& [id, message] : sources_.outbox()) merged[id] = message;
    store::MessageList visible;
    visible.reserve(merged.size());
    for (auto& [id, message] : merged) visible.push_back(std::move(message));
    // The map hands the messages over in id order and the sort is stable, so messages that compare
    // equal stay in id order from one rebuild to the next.
    std::stable_sort(visible.begin(), visible.end(), [](const store::MessageRecord& a, const store::MessageRecord& b) {
        return compareChatMessageOrder(*a, *b) < 0;
    });
    visible_ = std::move(visible);

    QSet<QString> wanted;
    for (const store::MessageRecord& message : visible_)
        if (message->replyToId()) wanted.insert(*message->replyToId());
    for (const QString& id : sources_.referenced()) wanted.insert(id);
    for (auto it = references_.begin(); it != references_.end();)
        it = wanted.contains(it->first) ? std::next(it) : references_.erase(it);
    // Every visible row also becomes a reference, replacing any older record under its id. adopt
    // and insertAdded rely on this when they look up ids in references_.
    for (const store::MessageRecord& message : visible_) references_[message->id] = message;

    rowIndex_.clear();
    const int n = int(visible_.size());
    // Rows lie oldest first but are counted from the newest: with three rows, k = 0 gets index 2
    // and k = 2 gets index 0.
    for (int k = 0; k < n; ++k) rowIndex_.insert(sources_.rowId(*visible_[std::size_t(k)]), n - k - 1);
    if (visible_.empty()) return false;
    return force || sources_.rowId(*visible_.back()) != newestBefore;
}

// Fills ids with the window's message ids while it builds the adjusted list, then forgets the
// overrides whose message is not among them. adopt uses the same ids for its reference check.
store::MessageList DirectWindow::withOverrides(const store::MessageList& window, QSet<QString>& ids)
{
    store::MessageList adjusted;
    adjusted.reserve(window.size());
    for (const store::MessageRecord& message : window) {
        ids.insert(message->id);
        const auto override = previewOverrides_.constFind(message->id);
        if (override != previewOverrides_.cend() && message->mediaPreviewPath != *override) {
            // One copy per stored record, so an unchanged window stays identical.
            store::MessageRecord& memo = overrideMemo_[message.get()];
            if (!memo || memo->mediaPreviewPath != *override) {
                ChatMessage copy = *message;
                copy.mediaPreviewPath = *override;
                memo = std::make_shared<const ChatMessage>(std::move(copy));
            }
            adjusted.push_back(memo);
        } else {
            adjusted.push_back(message);
        }
    }
    for (auto it = previewOverrides_.begin(); it != previewOverrides_.end();)
        it = ids.contains(it.key()) ? std::next(it) : previewOverrides_.erase(it);
    return adjusted;
}

bool DirectWindow::adopt(store::MessageWindow window, std::map<QString, store::MessageRecord> references)
{
    if (!window) window = std::make_shared<const store::MessageList>();
    QSet<QString> ids;
    store::MessageList adjusted = withOverrides(*window, ids);
    // The stored window is taken even when adopt returns false; only the displayed window and the
    // references wait for a visible change.
    stored_ = std::move(window);

    bool changed = !loaded_ || adjusted.size() != displayed_->size();
    for (const auto& [id, held] : references_) {
        if (changed) break;
        const auto found = references.find(id);
        if (found != references.end()) {
            // Records are compared by pointer, so a reloaded message counts as unchanged only if
            // the store returns the same object.
            if (found->second != held) changed = true;
        } else if (!ids.contains(id)) {
            // A held reference missing from the new ones is no change if the window itself
            // contains it, since replaceVisible adds every row to references_.
            changed = true;
        }
    }
    for (std::size_t i = 0; !changed && i < adjusted.size(); ++i) changed = adjusted[i] != (*displayed_)[i];
    if (!changed) return false;
    displayed_ = std::make_shared<const store::MessageList>(std::move(adjusted));
    references_ = std::move(references);
    return true;
}

// Any displayed record with the same id is removed first, so acknowledging twice leaves one row.
// stored_ is not touched, so until it is replaced the two windows may differ.
void DirectWindow::acknowledgeSend(store::MessageRecord message)
{
    store::MessageList window;
    window.reserve(displayed_->size() + 1);
    for (const store::MessageRecord& held : *displayed_)
        if (held->id != message->id) window.push_back(held);
    window.push_back(std::move(message));
    displayed_ = std::make_shared<const store::MessageList>(std::move(window));
    ++localChange_;
}

void DirectWindow::replaceMessage(const store::MessageRecord& message)
{
    // The lists are shared and const, so a changed copy takes their place and whoever holds the
    // old pointer keeps the old content. references_ is left to the next replaceVisible.
    const auto replaced = [&](const store::MessageWindow& window) {
        store::MessageList list = *window;
        for (store::MessageRecord& held : list)
            if (held->id == message->id) held = message;
        return std::make_shared<const store::MessageList>(std::move(list));
    };
    stored_ = replaced(stored_);
    displayed_ = replaced(displayed_);
    ++localChange_;
}

void DirectWindow::hide(const QSet<QString>& ids, bool fresh)
{
    if (ids.isEmpty()) return;
    if (fresh) ++localChange_;
    displayed_ = ReadOnceExpiry::without(displayed_, ids);
    stored_ = ReadOnceExpiry::without(stored_, ids);
    // visible_ still holds the hidden messages after this; they leave the rows at the next
    // replaceVisible.
    for (auto it = references_.begin(); it != references_.end();)
        it = ids.contains(it->second->id) ? references_.erase(it) : std::next(it);
}

bool DirectWindow::dropDisplayed(const QSet<QString>& ids)
{
    const store::MessageWindow kept = ReadOnceExpiry::without(displayed_, ids);
    // Compares pointers, which relies on without returning the very same list when no id matched.
    if (kept == displayed_) return false;
    displayed_ = kept;
    return true;
}

bool DirectWindow::concerns(const store::HistoryChange& change) const
{
    if (!change.concerns(peerId_)) return false;
    // Only a deletion or update that names ids and no conversation is checked against what is
    // shown; other changes to this peer count at once.
    return change.conversationId || change.ids.isEmpty()
           || (change.kind != store::HistoryChangeKind::deleted && change.kind != store::HistoryChangeKind::updated)
           || std::any_of(change.ids.begin(), change.ids.end(), [this](const QString& id) { return shows(id); });
}

bool DirectWindow::insertAdded(const store::MessageRecord& record)
{
    // A window not loaded yet, or already stale, is read again instead.
    if (!loaded_ || stale_) return false;
    if (record->peerId != peerId_ || stored_->empty()) return false;
    // The record may land anywhere after the first held message, not just at the end. With
    // messages ordered 5, 7 and 9, an 8 goes before the 9, while a 4 is refused.
    if (compareChatMessageOrder(*record, *stored_->front()) < 0) return false;
    if (const auto reply = record->replyToId(); reply && !references_.contains(*reply)) return false;
    store::MessageList list;
    list.reserve(stored_->size() + 1);
    bool placed = false;
    for (const store::MessageRecord& message : *stored_) {
        // The new list is still local here, so refusing a duplicate leaves stored_ as it was.
        if (message->id == record->id) return false;
        if (!placed && compareChatMessageOrder(*record, *message) < 0) {
            list.push_back(record);
            placed = true;
        }
        list.push_back(message);
    }
    if (!placed) list.push_back(record);
    stored_ = std::make_shared<const store::MessageList>(std::move(list));
    return true;
}

bool DirectWindow::shows(const QString& id) const
{
    const auto same = [&](const store::MessageRecord& message) { return message->id == id; };
    // Both windows are searched because they can differ: acknowledgeSend adds only to the
    // displayed one, insertAdded only to the stored one.
    return references_.contains(id) || sources_.outbox().contains(id) || std::any_of(stored_->begin(), stored_->end(), same)
           || std::any_of(displayed_->begin(), displayed_->end(), same);
}

} // namespace kavo
