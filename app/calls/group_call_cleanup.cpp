// The teardown of group video.
#include "calls/group_call_cleanup.h"

namespace kavo {

// Calls each step inside the try and awaits it before the next, so a step that throws before it
// returns a task is recorded like one that fails later.
QCoro::Task<void> runGroupCallCleanup(std::vector<GroupCallCleanupStep> steps, std::exception_ptr initialError)
{
    std::exception_ptr first = initialError;
    for (GroupCallCleanupStep& step : steps) {
        try {
            auto running = step();
            co_await std::move(running);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace kavo
