/*
 * Compares the read-once deadlines the thread gives with the clock and keeps one timer for the
 * earliest. schedule() records the armed time in at_, and the timer clears it before calling back,
 * so the owner must call schedule() again to be woken once more. Messages without a deadline are
 * passed over.
 */
#include "conversation/read_once_expiry.h"

#include "conversation/chat_history_window.h"
#include "conversation/conversation_thread.h"

#include <algorithm>

namespace kavo {

ReadOnceExpiry::ReadOnceExpiry(Clock& clock, const ConversationThread& thread, std::function<void()> fired)
    : clock_(clock), thread_(thread), fired_(std::move(fired)), timer_(clock)
{
}

QSet<QString> ReadOnceExpiry::expired(const store::MessageList& messages, Timestamp now) const
{
    QSet<QString> ids;
    for (const store::MessageRecord& message : messages)
        if (const auto deadline = thread_.readOnceDeadline(*message); deadline && readDeleteDeadlineHasExpired(*deadline, now))
            ids.insert(message->id);
    return ids;
}

bool ReadOnceExpiry::anyExpired(const store::MessageList& messages, Timestamp now) const
{
    return std::any_of(messages.begin(), messages.end(), [&](const store::MessageRecord& message) {
        const auto deadline = thread_.readOnceDeadline(*message);
        return deadline && readDeleteDeadlineHasExpired(*deadline, now);
    });
}

void ReadOnceExpiry::schedule(std::optional<Timestamp> nudge, const store::MessageList& messages)
{
    std::optional<Timestamp> earliest = nudge;
    for (const store::MessageRecord& message : messages)
        if (const auto deadline = thread_.readOnceDeadline(*message); deadline && (!earliest || *deadline < *earliest))
            earliest = deadline;
    // An unchanged time is left alone only while its timer runs, or when there is nothing to wait
    // for.
    if (earliest == at_ && (timer_.isActive() || !earliest)) return;
    timer_.stop();
    at_ = earliest;
    if (!earliest) return;
    const std::int64_t wait = std::max<std::int64_t>(0, earliest->micros() - clock_.now().micros());
    timer_.start(std::chrono::microseconds(wait), [this] {
        // Cleared before the callback, so that a schedule() made inside it for the same time isn't
        // mistaken for one already pending.
        at_.reset();
        fired_();
    });
}

void ReadOnceExpiry::stop()
{
    timer_.stop();
    at_.reset();
}

store::MessageWindow ReadOnceExpiry::without(const store::MessageWindow& window, const QSet<QString>& ids)
{
    if (!window || ids.isEmpty()) return window;
    store::MessageList kept;
    for (const store::MessageRecord& message : *window)
        if (!ids.contains(message->id)) kept.push_back(message);
    // Equal sizes mean that nothing was dropped, and the caller gets its own window back rather
    // than an equal copy.
    return kept.size() == window->size() ? window : std::make_shared<const store::MessageList>(std::move(kept));
}

} // namespace kavo
