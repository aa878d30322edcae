// Reading both states of a peer connection within a bound.
#include "calls/call_connection_states.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "platform/call_media_stack.h"

namespace kavo {

namespace {

// Reads the two states one after the other and gives up on the pair once the bound has passed.
// readConnectionStates shares one task between the timed wait and the join that fetches its
// result. readBoth owns a reference to the connection, so the connection stays alive while a read
// is still under way.
QCoro::Task<CallConnectionStates> readBoth(std::shared_ptr<CallPeerConnection> connection)
{
    auto reading = connection->connectionState();
    QString state = co_await std::move(reading);
    auto readingIce = connection->iceConnectionState();
    QString ice = co_await std::move(readingIce);
    co_return CallConnectionStates{std::move(state), std::move(ice)};
}

} // namespace

QCoro::Task<std::optional<CallConnectionStates>> readConnectionStates(Clock& clock,
                                                                      std::shared_ptr<CallPeerConnection> connection,
                                                                      std::chrono::microseconds bound)
{
    SharedTask<CallConnectionStates> reading(readBoth(std::move(connection)));
    const bool inTime = co_await endsWithin(clock, reading, bound);
    if (!inTime) co_return std::nullopt;
    std::optional<CallConnectionStates> states;
    try {
        states = co_await reading.join();
    } catch (...) {
        // A failed read decides like a slow one.
    }
    // Still empty when the read threw, so callers get the same answer for a failed read as for a
    // late one.
    co_return states;
}

} // namespace kavo
