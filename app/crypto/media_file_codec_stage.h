// The second thread of the media codec: one job at a time, in order, while the caller prepares the next.
#pragma once

#include <QFuture>

class QThreadPool;

#include <exception>
#include <functional>

namespace kavo::crypto {

// The caller reads and seals (or reads and hashes) block n + 1 while the stage writes (or opens) block n:
// two blocks in flight. The first failure of a job sticks: every later start and finish rethrows it and no
// further job runs. The destructor waits for the job in flight, so the buffers it uses must outlive the stage.
// Its jobs run on the pool it is given (the program's "media-stage" pool).
class MediaCodecStage final {
public:
    explicit MediaCodecStage(QThreadPool& pool) : pool_(pool) {}
    ~MediaCodecStage();
    MediaCodecStage(const MediaCodecStage&) = delete;
    MediaCodecStage& operator=(const MediaCodecStage&) = delete;

    // Waits for the job before, then hands this one to the stage's thread.
    void start(std::function<void()> job);
    // Waits for the job in flight.
    void finish();
    // Whether no job is in flight: a start now would not wait.
    [[nodiscard]] bool isIdle() const { return running_.isFinished(); }

private:
    QThreadPool& pool_;
    QFuture<void> running_;
    std::exception_ptr failure_; // written by a job, read after its future has finished
};

} // namespace kavo::crypto
