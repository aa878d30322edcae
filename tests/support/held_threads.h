// Worker threads held by a test's jobs until it lets them go.
#pragma once

#include <QSemaphore>

namespace kavo::test {

// Shared by the held jobs (behind a pointer each job copies): each says it started, then waits until let go.
struct HeldThreads {
    QSemaphore started;
    QSemaphore release;

    // The body of one held job.
    void hold()
    {
        started.release();
        release.acquire();
    }
};

} // namespace kavo::test
