// Known keys survive new window generations, so rows seen in an earlier window do not animate again.
#include "conversation/verad_entrance_tracker.h"

#include "model/chat_message.h"

namespace kavo {

void VeradEntranceTracker::reset()
{
    known_.clear();
    queue_.clear();
    newest_.reset();
    active_ = false;
    unseen_ = 0;
}

void VeradEntranceTracker::sync(const store::MessageList& messages, bool followingLatest, const KeyOf& keyOf,
                                bool enabled, std::uint64_t generation)
{
    if (!enabled) {
        reset();
        return;
    }
    // The first call while enabled and each new generation only set a baseline: the whole window
    // becomes known and its last message in order becomes newest_, nothing is queued, and unseen_
    // keeps its count.
    if (!active_ || generation != generation_) {
        active_ = true;
        generation_ = generation;
        queue_.clear();
        newest_.reset();
        for (const store::MessageRecord& message : messages) {
            known_.insert(keyOf(*message));
            if (!newest_ || compareChatMessageOrder(*message, *newest_) > 0) newest_ = message;
        }
        return;
    }
    for (const store::MessageRecord& message : messages) {
        const QString key = keyOf(*message);
        if (known_.contains(key)) continue;
        known_.insert(key);
        // A key not met before may still belong at or before newest_, as with older history loaded
        // above; it is remembered but neither animated nor counted.
        if (newest_ && compareChatMessageOrder(*message, *newest_) <= 0) continue;
        newest_ = message;
        // Own messages are queued even away from the newest end.
        if (!followingLatest && !message->fromMe) ++unseen_;
        else queue_.insert(key);
    }
}

bool VeradEntranceTracker::take(const QString& key) { return queue_.remove(key); }

} // namespace kavo
