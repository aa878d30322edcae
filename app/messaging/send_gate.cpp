// The send gate: session and conversation bindings of send operations and the checks at each send's turn.
#include "messaging/send_gate.h"

#include "messaging/send_errors.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"

namespace kavo {

// Ties a send to the circumstances it was queued in and refuses it if they have changed by its
// turn. serializeSend binds the operation to a session and a conversation, notes the lock and
// history generations, and gives queue_ a wrapped send that compares them before the real one
// starts. The bindings last as long as the operation object, so repeated attempts with it meet the
// same session and conversation.
SendGate::SendGate(AppState& state) : state_(state), queue_(state.clock()) {}

SendGate::~SendGate() = default;

void SendGate::prune()
{
    // Expired keys can still be found and erased because the tables order them by owner, not by
    // pointer value.
    std::erase_if(sessions_, [](const auto& item) { return item.first.expired(); });
    std::erase_if(conversations_, [](const auto& item) { return item.first.expired(); });
}

SessionBinding SendGate::bindSendSession(const std::shared_ptr<SendOperation>& operation)
{
    const std::weak_ptr<SendOperation> key = operation;
    auto found = sessions_.find(key);
    if (found == sessions_.end()) {
        // Pruning only when a binding is added is enough to keep dead entries from piling up.
        prune();
        found = sessions_.emplace(key, SessionBinding{state_.sessionGeneration().current(), state_.session().token})
                    .first;
    }
    // A new binding passes at once; one from an earlier attempt throws if the session has changed
    // since.
    checkSendSession(found->second);
    return found->second;
}

void SendGate::checkSendSession(const SessionBinding& binding) const
{
    // Both must match: the same token under a later generation is refused too.
    if (binding.token != state_.session().token || !state_.sessionGeneration().is(binding.generation))
        throw SendSessionGone();
}

void SendGate::rebindSendSession(const std::shared_ptr<SendOperation>& operation)
{
    // The conversation binding stays, so the operation still cannot move to another conversation.
    sessions_.erase(std::weak_ptr<SendOperation>(operation));
}

void SendGate::noteHistoryCleared(const QString& conversationId)
{
    // A first clear takes the count from 0 to 1, so a send that captured 0 fails in checkHistory.
    ++clearedHistory_[conversationId];
}

std::uint64_t SendGate::historyGeneration(const QString& conversationId) const
{
    const auto cleared = clearedHistory_.find(conversationId);
    return cleared == clearedHistory_.end() ? 0 : cleared->second;
}

void SendGate::checkHistory(const QString& conversationId, std::uint64_t captured) const
{
    if (historyGeneration(conversationId) != captured) throw HistoryCleared();
}

QCoro::Task<ChatMessage> SendGate::serializeSend(QString conversationId, std::shared_ptr<SendOperation> operation,
                                                 SendFunction send)
{
    const SessionBinding binding = bindSendSession(operation);
    const std::weak_ptr<SendOperation> key = operation;
    if (const auto bound = conversations_.find(key); bound == conversations_.end())
        conversations_.emplace(key, conversationId);
    else if (bound->second != conversationId)
        throw StateError("Send belongs to another conversation");

    // Captured when queued, not at the send's turn; otherwise a clear during the wait would go
    // unnoticed.
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const std::uint64_t history = historyGeneration(conversationId);
    std::optional<std::chrono::microseconds> stallLimit;
    if (dynamic_cast<const TextSendOperation*>(operation.get())) stallLimit = textSendStallLimit;

    // Checked when the send's turn comes, after every send queued before it.
    SendFunction guarded = [this, watch = life_.watch(), binding, lockGeneration, history, conversationId,
                            send = std::move(send)](std::shared_ptr<const SendAbort> abort) {
        // Must come first, because the checks after it use the gate's members.
        checkSenderAlive(watch);
        checkSendSession(binding);
        if (state_.disposed() || !state_.lockGeneration().is(lockGeneration) || state_.locked())
            throw QueuedSendInactive();
        checkHistory(conversationId, history);
        return send(std::move(abort));
    };
    // The queue gets a bare pointer; this coroutine's own shared pointer keeps the operation alive
    // until the send ends.
    QCoro::Task<ChatMessage> queued = queue_.run(conversationId, operation.get(), std::move(guarded), stallLimit);
    co_return co_await std::move(queued);
}

} // namespace kavo
