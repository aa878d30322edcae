// The media codec's stage thread, taken from the pool it is given so that media jobs never wait on each other.
#include "crypto/media_file_codec_stage.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>

namespace kavo::crypto {

MediaCodecStage::MediaCodecStage(QThreadPool& pool, int depth)
    : pool_(pool), depth_(std::max(0, depth)), drainer_(QRunnable::create([this] { drain(); }))
{
    drainer_->setAutoDelete(false);
}

MediaCodecStage::~MediaCodecStage()
{
    std::unique_lock lock(mutex_);
    waitUntilAtMost(0, lock);
    // The drainer may still be returning from its last run after it let the waiters go.
    changed_.wait(lock, [this] { return !draining_; });
}

void MediaCodecStage::start(std::function<void()> job)
{
    std::unique_lock lock(mutex_);
    waitUntilAtMost(std::max(0, depth_ - 1), lock);
    if (failure_) std::rethrow_exception(failure_);
    jobs_.push_back(std::move(job));
    ++unfinished_;
    if (depth_ == 0) {
        lock.unlock();
        drain();
        return;
    }
    if (draining_) return;
    draining_ = true;
    lock.unlock();
    pool_.start(drainer_.get());
}

void MediaCodecStage::finish()
{
    std::unique_lock lock(mutex_);
    waitUntilAtMost(0, lock);
    if (failure_) std::rethrow_exception(failure_);
}

bool MediaCodecStage::isIdle() const
{
    const std::lock_guard lock(mutex_);
    return unfinished_ == 0;
}

bool MediaCodecStage::isFull() const
{
    const std::lock_guard lock(mutex_);
    return depth_ > 0 && unfinished_ >= depth_;
}

void MediaCodecStage::waitUntilAtMost(int count, std::unique_lock<std::mutex>& lock)
{
    if (unfinished_ <= count) return;
    // Jobs the pool has no thread for yet would hold this caller until another media job let one go.
    lock.unlock();
    const bool taken = pool_.tryTake(drainer_.get());
    if (taken) drain();
    lock.lock();
    changed_.wait(lock, [this, count] { return unfinished_ <= count; });
}

void MediaCodecStage::drain()
{
    std::unique_lock lock(mutex_);
    while (!jobs_.empty()) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        const bool failed = static_cast<bool>(failure_);
        lock.unlock();
        if (!failed) {
            try {
                job();
            } catch (...) {
                lock.lock();
                if (!failure_) failure_ = std::current_exception();
                lock.unlock();
            }
        }
        job = nullptr;
        lock.lock();
        --unfinished_;
        changed_.notify_all();
    }
    draining_ = false;
    changed_.notify_all();
}

} // namespace kavo::crypto
