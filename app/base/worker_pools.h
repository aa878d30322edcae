// The named worker pools of one program and the queue in front of its media pool.
#pragma once

#include <memory>

class QThreadPool;

namespace kavo {

class ResourceWorkQueue;

// The named worker pools of one program, owned by its composition root and handed to what runs jobs on
// them: two programs in one process have their own threads and drain their own work. A pool is made at
// its name's first use: "media" runs at most two jobs at a time, the others as many as the machine has
// cores. The destructor waits for every job.
class WorkerPools final {
public:
    WorkerPools();
    ~WorkerPools();
    WorkerPools(const WorkerPools&) = delete;
    WorkerPools& operator=(const WorkerPools&) = delete;

    // Thread-safe.
    [[nodiscard]] QThreadPool& pool(const char* name);
    // The turns of the program's media workers, two at a time in their order (see runMediaWorker); on the
    // interface thread only.
    [[nodiscard]] ResourceWorkQueue& mediaWork();
    // Waits until every pool is idle (for orderly shut-down and tests).
    void drain();
    // Whether no pool runs a job now (tests tell a quiet program from one still at work).
    [[nodiscard]] bool idle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kavo
