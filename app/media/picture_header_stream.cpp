#include "media/picture_header_stream.h"

#include "base/async.h"
#include "base/resource_work.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <utility>

namespace kavo::media {

std::optional<PictureHeaderStream::Request> PictureHeaderStream::Feed::take()
{
    const std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        // Decided under the lock: a read queued from here on starts a job of its own.
        reading_ = false;
        return std::nullopt;
    }
    Request request = std::move(pending_.front());
    pending_.pop_front();
    // The last queued read may be a slow one: what landed before it does not wait for it.
    if (pending_.empty() && !landed_.empty()) wakeLocked();
    return request;
}

void PictureHeaderStream::Feed::deliver(std::uint64_t id, PictureHeaderRead read)
{
    const std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (landed_.empty()) oldestLanded_ = now;
    landed_.push_back({id, std::move(read)});
    // Waking the stream's thread costs about as much as a header read, so while more are queued what
    // lands is handed over in runs: once the run's first waited announceAfter, when the last queued read
    // is taken and when it lands.
    if (!pending_.empty() && now - oldestLanded_ < announceAfter) return;
    wakeLocked();
}

void PictureHeaderStream::Feed::wakeLocked()
{
    // One wake for whatever lands until the stream's thread takes it. Posted under the lock, which the
    // stream takes before it lets its receiver go.
    if (wakePosted_ || !owner_) return;
    wakePosted_ = true;
    PictureHeaderStream* owner = owner_;
    QMetaObject::invokeMethod(owner->receiver_.get(), [owner] { owner->takeLanded(); }, Qt::QueuedConnection);
}

PictureHeaderStream::PictureHeaderStream(Reader reader, Landing landing, int concurrency)
    : reader_(std::move(reader)), landing_(std::move(landing)),
      queue_(std::make_shared<ResourceWorkQueue>(concurrency)), receiver_(std::make_unique<QObject>())
{
    feed_->owner_ = this;
}

PictureHeaderStream::~PictureHeaderStream()
{
    life_.end();
    const std::lock_guard lock(feed_->mutex_);
    feed_->owner_ = nullptr;
    // Nobody waits for these any more; a running job ends at its next take.
    feed_->pending_.clear();
    feed_->landed_.clear();
}

void PictureHeaderStream::queue(std::uint64_t id, QString path)
{
    bool start = false;
    {
        const std::lock_guard lock(feed_->mutex_);
        feed_->pending_.push_back({id, std::move(path)});
        start = !std::exchange(feed_->reading_, true);
    }
    if (start) fireAndForget(run(queue_, reader_, feed_), "picture header reads");
}

void PictureHeaderStream::withdraw(const std::function<bool(std::uint64_t id)>& drop)
{
    const std::lock_guard lock(feed_->mutex_);
    bool dropped = false;
    std::erase_if(feed_->pending_, [&](Request& request) {
        if (!drop(request.id)) return false;
        feed_->landed_.push_back({request.id, {}});
        dropped = true;
        return true;
    });
    if (dropped) feed_->wakeLocked();
}

QCoro::Task<void> PictureHeaderStream::run(std::shared_ptr<ResourceWorkQueue> queue, Reader reader,
                                           std::shared_ptr<Feed> feed)
{
    try {
        co_await queue->run([&reader, &feed] { return reader(feed); });
    } catch (...) {
        // The job could not read (its worker failed to start): what waits lands unread, and the next
        // read queued starts a job afresh.
        const std::lock_guard lock(feed->mutex_);
        feed->reading_ = false;
        for (Request& request : feed->pending_) feed->landed_.push_back({request.id, {}});
        feed->pending_.clear();
        feed->wakeLocked();
    }
}

void PictureHeaderStream::takeLanded()
{
    std::vector<Feed::Landed> landed;
    {
        const std::lock_guard lock(feed_->mutex_);
        landed.swap(feed_->landed_);
        feed_->wakePosted_ = false;
    }
    const LifeGuard::Watch watch = life_.watch();
    for (Feed::Landed& read : landed) {
        landing_(read.id, std::move(read.read));
        // A landing can end the stream's owner, and the stream with it.
        if (!watch.alive()) return;
    }
}

} // namespace kavo::media
