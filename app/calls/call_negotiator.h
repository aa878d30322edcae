// The offer and answer exchange of a running call: the peer's offer kept and answered (carrying out the
// TURN refresh it belongs to), the peer's answer applied, and the peer's candidates matched with the
// negotiation they belong to.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>

#include <cstdint>

namespace kavo {

struct CallState;
class CallMedia;
class CallNegotiatorOwner;
class CallNetwork;
class CallSignalSender;
class CallTurnRefresher;
struct CallIceNegotiation;

class CallNegotiator final {
public:
    // Its steps end with the owner's life.
    CallNegotiator(CallNetwork& network, CallMedia& media, CallIceNegotiation& negotiation, CallTurnRefresher& turn,
                   const CallState& call, CallSignalSender& sender, CallNegotiatorOwner& owner, const LifeGuard& ownerLife);
    CallNegotiator(const CallNegotiator&) = delete;
    CallNegotiator& operator=(const CallNegotiator&) = delete;

    // Answers the offer the media half keeps pending, once the connection and local media are ready.
    QCoro::Task<void> answerPendingOffer();
    QCoro::Task<void> receiveOffer(Json inner);
    QCoro::Task<void> receiveAnswer(Json inner, std::uint64_t callGeneration);
    QCoro::Task<void> receiveCandidate(Json inner);

private:
    CallNetwork& network_;
    CallMedia& media_;
    CallIceNegotiation& negotiation_;
    CallTurnRefresher& turn_;
    const CallState& call_;
    CallSignalSender& sender_;
    CallNegotiatorOwner& owner_;
    const LifeGuard& life_;
};

} // namespace kavo
