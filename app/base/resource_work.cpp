// The turn-taking of the work queues.
#include "base/resource_work.h"

#include "base/errors.h"

#include <QThread>

namespace kavo {

ResourceWorkQueue::ResourceWorkQueue(int concurrency) : concurrency_(concurrency)
{
    if (concurrency < 1) throw ArgumentError("A work queue needs room for one job");
}

bool ResourceWorkQueue::tryStart()
{
    // Queued jobs go first, so the start order is the queue order.
    if (running_ >= concurrency_ || !waiting_.empty()) return false;
    ++running_;
    return true;
}

void ResourceWorkQueue::finish()
{
    --running_;
    drain();
}

void ResourceWorkQueue::drain()
{
    // A waiter that ends at once frees its slot from inside resume(); the loop below already running
    // hands that slot on, so a run of failing jobs takes turns without one stack level per job.
    if (draining_) return;
    draining_ = true;
    while (running_ < concurrency_ && !waiting_.empty()) {
        const auto next = waiting_.front();
        waiting_.pop_front();
        // The slot is handed over before the waiter runs.
        ++running_;
        next.resume();
    }
    draining_ = false;
}

namespace detail {
void nameMediaThread(const QString& debugName)
{
    if (!debugName.isEmpty()) QThread::currentThread()->setObjectName(debugName);
}
} // namespace detail

} // namespace kavo
