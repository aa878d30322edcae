// The invitations a one-to-one call engine receives: one rings when no call runs and no group video call
// holds the devices, is answered busy when another call runs, refused when the user declined it before it
// came, and only recorded when it expired or was dismissed. It keeps the ids declined and dismissed ahead.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "calls/call_bounded_ids.h"
#include "calls/call_state.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class CallMedia;
class CallRecordKeeper;
class CallSignalSender;
class CallTimers;
struct CallIceNegotiation;
struct CallServerClock;

struct CallRingingHooks {
    std::function<bool()> groupVideoBusy;
    std::function<bool()> defaultBurnAfterRead;
    // The call rings: its listeners are told.
    std::function<void()> changed;
};

class CallRinging final {
public:
    static constexpr std::size_t dismissedIdsKept = 128;
    static constexpr std::size_t declinedIdsKept = 64;

    // Its steps end with the owner's life.
    CallRinging(const CallServerClock& server, CallRingingHooks hooks, CallState& call, CallIceNegotiation& negotiation,
                CallMedia& media, CallTimers& timers, CallSignalSender& sender, CallRecordKeeper& records,
                const LifeGuard& ownerLife);
    CallRinging(const CallRinging&) = delete;
    CallRinging& operator=(const CallRinging&) = delete;

    // An opened invitation from the peer, posted at createdAt (server time); ended holds the calls the
    // server lists as ended. Nothing when the call changed since callGeneration or the call finished.
    QCoro::Task<void> receiveInvite(Json inner, CallPeer peer, QString callId, QString createdAt,
                                    std::uint64_t callGeneration, QSet<QString> ended);
    // The user declined or dismissed a call whose invitation has not come yet.
    void declineAhead(const QString& callId);
    void dismissAhead(const QString& callId);

private:
    void ring(const Json& inner, CallPeer peer, const QString& callId, std::optional<Timestamp> serverDeadline);

    const CallServerClock& server_;
    CallRingingHooks hooks_;
    CallState& call_;
    CallIceNegotiation& negotiation_;
    CallMedia& media_;
    CallTimers& timers_;
    CallSignalSender& sender_;
    CallRecordKeeper& records_;
    const LifeGuard& life_;
    CallBoundedIds dismissed_{dismissedIdsKept};
    CallBoundedIds declined_{declinedIdsKept};
};

} // namespace kavo
