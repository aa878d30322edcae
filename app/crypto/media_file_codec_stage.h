// The second thread of the media codec: its jobs one at a time, in order, while the caller prepares the next.
#pragma once


#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QRunnable;
class QThreadPool;

namespace kavo::crypto {

// The caller reads and seals (or reads and hashes) block n + 1 while the stage writes (or opens) block n.
// With a depth above one the caller may run that many blocks ahead: on a machine with fewer cores than
// busy threads, a stage that was not given its core for a while catches up without holding the caller.
// The first failure of a job sticks: every later start and finish rethrows it and no further job runs.
// The destructor waits for the jobs queued and running, so the buffers they use must outlive the stage.
// Its jobs run on the pool it is given (the program's "media-stage" pool); a caller that waits while the
// pool has not yet found a thread for them runs them itself.
class MediaCodecStage final {
public:
    // depth: the most jobs queued or running at once; with none, each job runs on the caller within its
    // start, its failure held for the next call as a stage's is (one core has no second thread to give).
    explicit MediaCodecStage(QThreadPool& pool, int depth = 1);
    ~MediaCodecStage();
    MediaCodecStage(const MediaCodecStage&) = delete;
    MediaCodecStage& operator=(const MediaCodecStage&) = delete;

    // Waits while depth jobs are queued or running, then queues this one.
    void start(std::function<void()> job);
    // Waits for every job queued or running.
    void finish();
    // Whether no job is queued or running.
    [[nodiscard]] bool isIdle() const;
    // Whether depth jobs are queued or running: a start now would wait.
    [[nodiscard]] bool isFull() const;

private:
    // Runs the queued jobs in order until none is left; on the pool's thread or a waiting caller's.
    void drain();
    // Waits until at most count jobs are queued or running.
    void waitUntilAtMost(int count, std::unique_lock<std::mutex>& lock);

    QThreadPool& pool_;
    const int depth_;
    const std::unique_ptr<QRunnable> drainer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    int unfinished_ = 0;    // queued or running
    bool draining_ = false; // the drainer is queued on the pool or running
    std::exception_ptr failure_;
};

} // namespace kavo::crypto
