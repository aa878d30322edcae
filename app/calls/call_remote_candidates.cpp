// The peer's candidates of one call, kept and queued.
#include "calls/call_remote_candidates.h"

namespace kavo {

QCoro::Task<void> CallRemoteCandidates::add(CallIceCandidate candidate)
{
    // Copied, because the candidate is moved away below. A full list only stops the keeping: with
    // the description applied, a 129th candidate still reaches the connection.
    if (received_.size() < maxQueued) received_.push_back(candidate);
    if (!connection_ || !descriptionApplied_) {
        if (pending_.size() < maxQueued) pending_.push_back(std::move(candidate));
        co_return;
    }
    // connection_ refers to the media's own pointer, which may change during the wait, so a local
    // copy keeps this connection alive.
    const auto connection = connection_;
    co_await connection->addCandidate(std::move(candidate));
}

QCoro::Task<void> CallRemoteCandidates::flush()
{
    if (!connection_ || !descriptionApplied_) co_return;
    const auto connection = connection_;
    // The queue is emptied before the first wait, so a candidate queued meanwhile does not disturb
    // this loop.
    const auto queued = std::exchange(pending_, {});
    for (const auto& candidate : queued) {
        auto adding = connection->addCandidate(candidate);
        co_await std::move(adding);
    }
}

void CallRemoteCandidates::reset(bool keepReceived)
{
    descriptionApplied_ = false;
    if (!keepReceived) received_.clear();
    pending_.clear();
}

} // namespace kavo
