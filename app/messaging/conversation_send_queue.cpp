// The send queue's chain of sends per conversation, with the stall limit on the injectable clock.
#include "messaging/conversation_send_queue.h"

#include "base/bounded_wait.h"
#include "messaging/send_errors.h"

namespace kavo {

void SendAbort::check() const
{
    if (aborted_) throw ConversationSendStalled();
}

ConversationSendQueue::ConversationSendQueue(Clock& clock) : clock_(clock) {}

ConversationSendQueue::~ConversationSendQueue() = default;

QCoro::Task<ChatMessage> ConversationSendQueue::run(QString peer, const SendOperation* operation, SendFunction send,
                                                    std::optional<std::chrono::microseconds> stallLimit)
{
    if (const auto found = running_.find(operation); found != running_.end()) {
        if (found->second.peer != peer) throw StateError("Send belongs to another conversation");
        const SharedTask<ChatMessage> joined = found->second.result;
        co_return co_await joined.join();
    }
    SharedTask<void> previous;
    if (const auto tail = tails_.find(peer); tail != tails_.end()) previous = tail->second.done;
    const std::uint64_t serial = ++serials_;
    const SharedTask<ChatMessage> result(body(clock_, previous, std::move(send), stallLimit));
    running_[operation] = Running{peer, result, serial};
    const SharedTask<void> done(settle(result, peer, operation, serial));
    // A send that ended at once has settled already and leaves nothing behind.
    if (!done.isDone()) tails_[peer] = Tail{done, serial};
    co_return co_await result.join();
}

QCoro::Task<ChatMessage> ConversationSendQueue::body(Clock& clock, SharedTask<void> previous, SendFunction send,
                                                     std::optional<std::chrono::microseconds> stallLimit)
{
    if (previous.isValid()) {
        if (stallLimit) {
            const bool ended = co_await endsWithin(clock, previous, *stallLimit);
            if (!ended) throw ConversationSendStalled();
        } else {
            co_await previous.join();
        }
    }
    auto abort = std::make_shared<SendAbort>();
    const SharedTask<ChatMessage> sending(send(abort));
    if (stallLimit) {
        const bool ended = co_await endsWithin(clock, sending, *stallLimit);
        if (!ended) {
            // The send goes on until its next step, which sees the abort and lands nothing.
            abort->abort();
            throw ConversationSendStalled();
        }
    }
    co_return co_await sending.join();
}

QCoro::Task<void> ConversationSendQueue::settle(SharedTask<ChatMessage> result, QString peer,
                                                const SendOperation* operation, std::uint64_t serial)
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        (void)co_await result.join();
    } catch (...) {
        // The caller of run() receives the failure; the conversation is freed either way.
    }
    if (!watch.alive()) co_return;
    if (const auto found = running_.find(operation); found != running_.end() && found->second.serial == serial)
        running_.erase(found);
    if (const auto tail = tails_.find(peer); tail != tails_.end() && tail->second.serial == serial) tails_.erase(tail);
}

} // namespace kavo
