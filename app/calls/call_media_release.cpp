// The bounded release steps of a call's native media.
#include "calls/call_media_release.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"

#include <vector>

namespace kavo {

// The outcome of the wait is dropped, so the caller goes on to its next step whether the action
// ended or ran out of time.
QCoro::Task<void> callReleaseStep(Clock& clock, QCoro::Task<void> action)
{
    SharedTask<void> step(std::move(action));
    auto bounded = endsWithin(clock, step, callReleaseBound);
    (void)co_await std::move(bounded);
}

QCoro::Task<void> releaseCallStream(Clock& clock, std::shared_ptr<CallMediaStream> stream)
{
    if (!stream) co_return;
    std::vector<QCoro::Task<void>> stops;
    // The stops run side by side: three stuck tracks cost about one second together, not three,
    // and the stream's disposal adds at most one more.
    for (auto& track : stream->tracks())
        if (track) stops.push_back(callReleaseStep(clock, track->stop()));
    auto stopping = whenAll(std::move(stops));
    co_await std::move(stopping);
    auto disposing = callReleaseStep(clock, stream->dispose());
    co_await std::move(disposing);
}

QCoro::Task<void> releaseCallConnection(Clock& clock, std::shared_ptr<CallPeerConnection> connection)
{
    if (!connection) co_return;
    // Handlers go first, so that state changes raised by closing do not reach the engine as events
    // of a live call.
    QObject::disconnect(connection.get(), nullptr, nullptr, nullptr);
    auto closing = callReleaseStep(clock, connection->close());
    co_await std::move(closing);
    auto disposing = callReleaseStep(clock, connection->dispose());
    co_await std::move(disposing);
}

} // namespace kavo
