// The prefetch queue and its one-at-a-time loop over the media availability.
#include "messaging/media_prefetch.h"

#include "base/async.h"
#include "messaging/media_availability.h"
#include "session/app_resource_policy.h"
#include "session/app_state.h"

namespace kavo {

// Keeps waiting messages in order and loads them one after another through the media availability.
// The local queue holds the messages, the state's set their ids; an id removed from that set
// withdraws its message at the next prune. Queueing and starting are separate calls, and the end
// of energy saving also starts the loop.
MediaPrefetch::MediaPrefetch(AppState& state, MediaAvailability& availability, std::function<bool()> callActive)
    : state_(state), availability_(availability), callActive_(std::move(callActive))
{
    // The listener may be called after this object is gone, so the watch is asked before any
    // member is touched.
    state_.resourcePolicy().addEnergyListener([this, watch = life_.watch()](bool conserveEnergy) {
        if (watch.alive() && !conserveEnergy) startMediaPrefetch();
    });
}

bool MediaPrefetch::allowed() const
{
    return !state_.resources().conserveEnergy && !state_.locked() && state_.lock().foreground;
}

void MediaPrefetch::prune()
{
    const QSet<QString>& members = state_.resources().mediaPrefetchQueue;
    std::erase_if(queue_, [&](const ChatMessage& message) { return !members.contains(message.id); });
}

qsizetype MediaPrefetch::queued()
{
    prune();
    return qsizetype(queue_.size());
}

QStringList MediaPrefetch::queuedOf(const QString& conversationId)
{
    prune();
    QStringList ids;
    for (const ChatMessage& message : queue_)
        if (message.peerId == conversationId) ids << message.id;
    return ids;
}

void MediaPrefetch::queueMediaPrefetch(const ChatMessage& message)
{
    if (!message.hasMediaAttachment() || !allowed() || availability_.isInvalidated(message.id)) return;
    // Pruning comes before the duplicate check: a withdrawn message still in the local queue would
    // otherwise block its own re-queueing.
    prune();
    for (const ChatMessage& queued : queue_)
        if (queued.id == message.id) return;
    // A full queue turns the new message away; those already waiting keep their places.
    if (qsizetype(queue_.size()) >= queueLimit) return;
    queue_.push_back(message);
    state_.resources().mediaPrefetchQueue.insert(message.id);
}

void MediaPrefetch::startMediaPrefetch()
{
    if (running_ || !allowed() || (callActive_ && callActive_()) || queued() == 0) return;
    // Set before the coroutine starts, so a second call cannot begin another loop.
    running_ = true;
    fireAndForget(run(state_.lockGeneration().current()), "media prefetch");
}

QCoro::Task<void> MediaPrefetch::run(std::uint64_t lockGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    // The generation is compared as well because the app may have been locked and unlocked during
    // a load, when allowed() alone would be true again.
    while (queued() > 0 && allowed() && state_.lockGeneration().is(lockGeneration)) {
        if (callActive_ && callActive_()) break;
        // Copied, since pop_front destroys the element. Leaving both queues before the load means
        // a failure is not retried by this loop.
        const ChatMessage next = queue_.front();
        queue_.pop_front();
        state_.resources().mediaPrefetchQueue.remove(next.id);
        try {
            (void)co_await availability_.ensureMediaAvailable(next);
        } catch (const std::exception&) {
            // A failed prefetch is made again when the message is shown.
        }
        // The object may have been destroyed during the load; not even running_ may be touched
        // then.
        if (!watch.alive()) co_return;
    }
    running_ = false;
}

} // namespace kavo
