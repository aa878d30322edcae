// Watching and steering the outbox from outside: the delivery wait of one entry and its withdrawal,
// the views of the conversation list and screen, manual retries and the stored progress of a send.
#include "messaging/chat_outbox.h"

#include "base/api_exception.h"

#include <coroutine>

namespace kavo {
namespace {

// One delivery wait: its subscriptions, the network window and the result its caller awaits.
struct DeliveryWait final {
    ChatOutbox* outbox = nullptr;
    Clock* clock = nullptr;
    std::shared_ptr<OutboxEntry> entry;
    std::function<void(const ChatMessage&)> sentAfterAll;
    std::function<void()> networkFailure;
    std::vector<QMetaObject::Connection> connections;
    std::optional<TimerId> timer;
    // Set when the network window ends and never cleared: from then on a network failure ends the
    // wait as soon as no attempt is running.
    bool expired = false;
    bool done = false;
    std::optional<ChatMessage> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    // The outbox connections capture the wait by shared pointer, so dropping them here also
    // releases those references to it.
    void finish()
    {
        for (const auto& connection : connections) QObject::disconnect(connection);
        connections.clear();
        if (timer) clock->cancel(*timer);
        timer.reset();
    }
    // The result must be stored before this runs, because resume continues the caller at once,
    // inside the signal or timer that ended the wait. With no waiter yet, only done is set and the
    // later co_await does not suspend.
    void complete()
    {
        done = true;
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
    void succeed(const ChatMessage& message)
    {
        finish();
        value = message;
        complete();
    }
    void fail(std::exception_ptr failure)
    {
        if (done) return;
        // Unsubscribed before the withdrawal: done is still false there, so a signal raised by it
        // would otherwise run watch again in the middle of this failure.
        finish();
        error = std::move(failure);
        // Withdrawn first, so a caller resumed by the failure finds the entry on its way out.
        outbox->withdraw(entry, sentAfterAll);
        complete();
    }
    // Judges the wait afresh from the entry's present state, so it may run after any signal,
    // however many were emitted. It either settles the wait or returns to be called again.
    void watch(const std::shared_ptr<DeliveryWait>& self)
    {
        if (done) return;
        // Looked at before the queue, since a sent entry that has already left it would otherwise
        // be reported as removed.
        if (entry->sentMessage) {
            succeed(*entry->sentMessage);
            return;
        }
        // Compared by pointer, so another entry stored under the same key does not count as this
        // one.
        const bool queued = !outbox->isDisposed() && outbox->entry(entry->key()) == entry;
        if (!queued) {
            fail(std::make_exception_ptr(StateError("Queued send was removed")));
            return;
        }
        // A running attempt decides for itself, even past the window: if the window ends during a
        // retry, the wait goes on and fails only if that retry ends in a network failure.
        if (entry->sending) return;
        if (entry->failure == OutboxFailure::refused || entry->failure == OutboxFailure::safetyKey) {
            fail(entry->error ? entry->error : std::make_exception_ptr(ApiException("Send refused")));
            return;
        }
        if (entry->failure == OutboxFailure::network) {
            if (expired) {
                fail(entry->error ? entry->error : std::make_exception_ptr(SocketError("Connection lost")));
                return;
            }
            // The window counts from the first network failure seen, and later failures do not
            // restart it. With failures at 0 s and 16 s the wait ends at 30 s, not at 46 s.
            if (!timer) {
                const std::weak_ptr<DeliveryWait> weak = self;
                timer = clock->schedule(ChatOutbox::deliveryWindow, [weak] {
                    if (const auto wait = weak.lock()) {
                        // The timer has fired, so its id is forgotten before watch can reach
                        // finish, which would cancel it.
                        wait->timer.reset();
                        wait->expired = true;
                        wait->watch(wait);
                    }
                });
            }
        }
        // Pending or held: waited for without a time limit.
    }
};

// Removes an entry once no attempt holds it. After withdraw returns, only its signal connections
// keep this object alive, and finish drops them.
struct Withdrawal final {
    ChatOutbox* outbox = nullptr;
    std::shared_ptr<OutboxEntry> entry;
    std::function<void(const ChatMessage&)> sentAfterAll;
    std::vector<QMetaObject::Connection> connections;
    bool done = false;

    void finish()
    {
        done = true;
        for (const auto& connection : connections) QObject::disconnect(connection);
        connections.clear();
    }
    void check()
    {
        if (done) return;
        const bool queued = !outbox->isDisposed() && outbox->entry(entry->key()) == entry;
        if (queued) {
            if (entry->sending || entry->sent) return; // the attempt's outcome decides
            // Finished before the removal starts, so that a change signalled by it cannot lead to
            // a second remove.
            finish();
            fireAndForget(outbox->remove(entry->key()), "outbox withdraw");
            return;
        }
        // The entry has left the queue by another way. It is handed over only if it carries a sent
        // message; a plain removal ends the withdrawal silently.
        finish();
        if (entry->sentMessage && sentAfterAll) sentAfterAll(*entry->sentMessage);
    }
};

} // namespace

QCoro::Task<ChatMessage> ChatOutbox::delivery(std::shared_ptr<OutboxEntry> watched, std::shared_ptr<DeliveryCancel> cancel,
                                              std::function<void(const ChatMessage&)> sentAfterAll,
                                              std::function<void()> networkFailure)
{
    auto wait = std::make_shared<DeliveryWait>();
    wait->outbox = this;
    wait->clock = &clock();
    wait->entry = watched;
    wait->sentAfterAll = std::move(sentAfterAll);
    wait->networkFailure = std::move(networkFailure);
    // An entry that is already sent, refused or gone settles here, and no subscriptions are made.
    wait->watch(wait);
    if (!wait->done) {
        wait->connections.push_back(connect(this, &ChatOutbox::changed, this, [wait] { wait->watch(wait); }));
        wait->connections.push_back(connect(this, &ChatOutbox::outboxEvent, this, [wait](const OutboxEvent& event) {
            if (event.key != wait->entry->key()) return;
            const OutboxFailed* failedEvent = event.failedEvent();
            // Reported for each network failure of this entry until the window has ended, and
            // before watch, which may resume the caller.
            if (failedEvent && failedEvent->failure == OutboxFailure::network && !wait->expired && wait->networkFailure)
                wait->networkFailure();
            wait->watch(wait);
        }));
        // dispose sets disposed_ before it emits this, so the withdrawal inside fail returns at
        // once and the entry is left alone.
        wait->connections.push_back(connect(this, &ChatOutbox::eventsClosed, this, [wait] {
            wait->fail(std::make_exception_ptr(SendSessionGone()));
        }));
        if (cancel) {
            // Held weakly, because the caller's cancel object may outlive the wait and keeps its
            // listeners.
            const std::weak_ptr<DeliveryWait> weak = wait;
            auto onCancel = [weak] {
                if (const auto running = weak.lock(); running && !running->done)
                    running->fail(std::make_exception_ptr(OutboxSendCancelled()));
            };
            if (cancel->cancelled())
                onCancel();
            else
                cancel->listeners_.push_back(std::move(onCancel));
        }
    }
    struct Awaiter {
        std::shared_ptr<DeliveryWait> wait;
        bool await_ready() const noexcept { return wait->done; }
        void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{wait};
    co_await awaiter;
    if (wait->error) std::rethrow_exception(wait->error);
    co_return ChatMessage(*wait->value);
}

void ChatOutbox::withdraw(std::shared_ptr<OutboxEntry> withdrawn, std::function<void(const ChatMessage&)> sentAfterAll)
{
    // After disposal nothing is removed and sentAfterAll is not called.
    if (disposed_) return;
    auto withdrawal = std::make_shared<Withdrawal>();
    withdrawal->outbox = this;
    withdrawal->entry = std::move(withdrawn);
    withdrawal->sentAfterAll = std::move(sentAfterAll);
    withdrawal->check();
    if (withdrawal->done) return;
    withdrawal->connections.push_back(connect(this, &ChatOutbox::changed, this, [withdrawal] { withdrawal->check(); }));
    withdrawal->connections.push_back(connect(this, &ChatOutbox::outboxEvent, this, [withdrawal](const OutboxEvent& event) {
        if (event.key == withdrawal->entry->key()) withdrawal->check();
    }));
    withdrawal->connections.push_back(connect(this, &ChatOutbox::eventsClosed, this, [withdrawal] { withdrawal->finish(); }));
}

std::shared_ptr<OutboxEntry> ChatOutbox::shownFor(const QString& conversationId) const
{
    const auto entries = entriesFor(conversationId);
    if (entries.empty()) return nullptr;
    // Walked from the newest back: with 4 and 5 failed and 6 pending, 5 is shown, so a newer
    // message does not hide a failure.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((*it)->failed) return *it;
    return entries.back();
}

std::map<QString, Timestamp> ChatOutbox::latestActivity() const
{
    std::map<QString, Timestamp> latest;
    for (const auto& item : entries_) {
        // Compared by creation time, not by place in the queue. Conversations without entries are
        // absent from the map.
        const auto found = latest.find(item->peerId);
        if (found == latest.end() || found->second.micros() < item->createdAt.micros())
            latest[item->peerId] = item->createdAt;
    }
    return latest;
}

bool ChatOutbox::waitingForNetwork(const QString& conversationId) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& item) {
        return item->peerId == conversationId && item->failed && item->failure == OutboxFailure::network;
    });
}

void ChatOutbox::noteProgress(const std::shared_ptr<SendOperation>& operation)
{
    const auto found = outboxEntry_.find(std::weak_ptr<SendOperation>(operation));
    if (found == outboxEntry_.end()) return;
    // An operation can outlive its entry's place in the queue; storing it then would write back
    // the row of a removed entry.
    if (const auto item = found->second.lock(); item && isQueued(item)) store(item);
}

void ChatOutbox::retry(const QString& key)
{
    const std::shared_ptr<OutboxEntry> item = entry(key);
    // A running attempt is left to finish; resetting its failure state here would interfere with
    // its outcome.
    if (!item || item->sending) return;
    item->sessionRebinds = 0;
    item->failed = false;
    item->failure.reset();
    store(item);
    emit changed();
    // Drains the whole conversation, not just this entry, as sending keeps the order within it.
    drain(item->peerId);
}

void ChatOutbox::retryConversation(const QString& conversationId, const std::set<OutboxFailure>& kinds)
{
    if (requeue(conversationId, kinds)) emit changed();
    // Drained even when nothing was requeued, so entries that are merely pending get their chance
    // too.
    drain(conversationId);
}

} // namespace kavo
