// Picture headers read by one job at a time that takes the reads while they are still being queued and
// hands the results back to the interface thread as they are read, not once the whole lot is.
#pragma once

#include "base/life_guard.h"
#include "media/picture_header_read.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;

namespace kavo {
class ResourceWorkQueue;
}

namespace kavo::media {

class PictureHeaderStream final {
public:
    struct Request {
        std::uint64_t id = 0;
        QString path;
    };
    // The queue a reading job works through, shared with the job: it may run on after the stream went.
    class Feed final {
    public:
        // The oldest queued read; none when nothing waits, and the job ends then (any thread).
        [[nodiscard]] std::optional<Request> take();
        // A header read of the request id, handed back to the stream's thread (any thread).
        void deliver(std::uint64_t id, PictureHeaderRead read);

    private:
        friend class PictureHeaderStream;
        struct Landed {
            std::uint64_t id = 0;
            PictureHeaderRead read;
        };
        void wakeLocked();

        std::mutex mutex_;
        std::deque<Request> pending_;
        std::vector<Landed> landed_;
        std::chrono::steady_clock::time_point oldestLanded_;
        bool reading_ = false;      // a job is queued or running and will take what is queued
        bool wakePosted_ = false;   // the stream's thread is already asked to take what landed
        PictureHeaderStream* owner_ = nullptr;
    };
    // While more reads are queued, how long the first of a run of landed reads waits for others before
    // the run is handed back (a run goes at once when the last queued read is taken or lands).
    static constexpr std::chrono::microseconds announceAfter{500};
    // A job: reads what feed.take() gives, delivering each, until it gives none.
    using Reader = std::function<QCoro::Task<void>(std::shared_ptr<Feed> feed)>;
    // Called on the stream's thread for every landed read, in the order they landed.
    using Landing = std::function<void(std::uint64_t id, PictureHeaderRead read)>;

    // The jobs run on a work queue of the concurrency given; only one is reading at a time.
    PictureHeaderStream(Reader reader, Landing landing, int concurrency);
    ~PictureHeaderStream();
    PictureHeaderStream(const PictureHeaderStream&) = delete;
    PictureHeaderStream& operator=(const PictureHeaderStream&) = delete;

    // Queues the read of path under id, starting a job when none will take it.
    void queue(std::uint64_t id, QString path);
    // The queued reads no job has taken yet whose id `drop` picks land with nothing read.
    void withdraw(const std::function<bool(std::uint64_t id)>& drop);

private:
    static QCoro::Task<void> run(std::shared_ptr<ResourceWorkQueue> queue, Reader reader, std::shared_ptr<Feed> feed);
    void takeLanded();

    Reader reader_;
    Landing landing_;
    // Shared with the jobs in it: a job's turn ends in the queue even when the stream went during the read.
    std::shared_ptr<ResourceWorkQueue> queue_;
    std::shared_ptr<Feed> feed_ = std::make_shared<Feed>();
    std::unique_ptr<QObject> receiver_;   // on the stream's thread: what landed is taken there
    LifeGuard life_;
};

} // namespace kavo::media
