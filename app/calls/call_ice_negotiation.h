// The negotiation state of a running call that the engine, its TURN refresh and its ICE recovery share:
// whether an ICE negotiation or an answer runs, whether the peer speaks the refresh protocol, and the
// refresh ids and sequences of the local, remote and pending descriptions.
#pragma once

#include "base/timestamp.h"
#include "calls/call_bounded_ids.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace kavo {

struct CallIceNegotiation {
    static constexpr std::size_t finishedRefreshIdsKept = 32;

    bool iceNegotiating = false;
    bool answering = false;
    bool peerIceRefresh = false;
    std::optional<QString> localRefreshId;
    int localRefreshSeq = 0;
    std::optional<QString> remoteRefreshId;
    int remoteRefreshSeq = 0;
    // The refresh id and sequence of the offer waiting for an answer.
    std::optional<QString> pendingRefreshId;
    int pendingRefreshSeq = 0;
    CallBoundedIds finishedRefreshIds{finishedRefreshIdsKept};
    // Server time.
    std::optional<Timestamp> peerRefreshNotBefore;
};

} // namespace kavo
