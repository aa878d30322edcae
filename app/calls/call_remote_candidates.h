// The peer's ICE candidates of one call: every one received is kept (at most 128) for an answer made anew,
// and queued (at most 128) until the remote description is applied, then handed to the connection in order.
#pragma once

#include "platform/call_media_stack.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <memory>
#include <vector>

namespace kavo {

class CallRemoteCandidates final {
public:
    static constexpr std::size_t maxQueued = 128;

    // The connection is the media's, read at each use.
    explicit CallRemoteCandidates(const std::shared_ptr<CallPeerConnection>& connection) : connection_(connection) {}
    CallRemoteCandidates(const CallRemoteCandidates&) = delete;
    CallRemoteCandidates& operator=(const CallRemoteCandidates&) = delete;

    // Kept, and queued until the remote description is applied, else handed over at once.
    QCoro::Task<void> add(CallIceCandidate candidate);
    // Hands the queued candidates to the connection in order; a failure stops it.
    QCoro::Task<void> flush();

    [[nodiscard]] const std::vector<CallIceCandidate>& received() const { return received_; }
    [[nodiscard]] const std::vector<CallIceCandidate>& pending() const { return pending_; }
    void clearPending() { pending_.clear(); }
    void clearReceived() { received_.clear(); }
    // An answer made anew after a suspension applies every candidate the peer sent.
    void restorePending() { pending_ = received_; }
    [[nodiscard]] bool descriptionApplied() const { return descriptionApplied_; }
    void setDescriptionApplied(bool applied) { descriptionApplied_ = applied; }
    // The media ended: nothing is queued, the received ones stay only when asked.
    void reset(bool keepReceived);

private:
    const std::shared_ptr<CallPeerConnection>& connection_;
    std::vector<CallIceCandidate> received_;
    std::vector<CallIceCandidate> pending_;
    bool descriptionApplied_ = false;
};

} // namespace kavo
