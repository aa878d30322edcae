// The signals of a one-to-one call through the server: the poll with its acknowledgement, which also reads
// the server's clock; each delivered signal checked against the sender's pinned key, opened, matched with
// its outer fields and applied to the current call, invitations handed to the ringing.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "calls/call_one_shot.h"
#include "calls/call_signal_reading.h"
#include "calls/call_state.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class CallIceRecovery;
class CallNegotiator;
class CallNetwork;
class CallRecordKeeper;
class CallRinging;
class CallLifeOwner;
class CallTimers;
class CallTurnRefresher;
struct CallIceNegotiation;
struct CallServerClock;

struct CallSignallingHooks {
    std::function<QCoro::Task<Json>(QString path)> getJson;
    std::function<QCoro::Task<Json>(QString path, Json body)> postJson;
    std::function<QCoro::Task<QString>(QString ciphertext, QString publicKey)> decryptFrom;
    std::function<QCoro::Task<std::optional<CallPeer>>(QString userId)> resolvePeer;
    std::function<void(QString senderId, QString pinnedKey, QString presentedKey)> noteKeyMismatch;
};

// The parts a received signal is applied to.
struct CallSignalTargets {
    CallRinging& ringing;
    CallRecordKeeper& records;
    CallNegotiator& negotiator;
    CallTurnRefresher& turn;
    CallIceRecovery& recovery;
    CallTimers& timers;
};

class CallSignalling final {
public:
    // Its steps end with the owner's life.
    CallSignalling(CallServerClock& server, CallNetwork& network, CallSignallingHooks hooks, CallState& call,
                   CallIceNegotiation& negotiation, CallSignalTargets targets, CallLifeOwner& owner,
                   const LifeGuard& ownerLife);
    CallSignalling(const CallSignalling&) = delete;
    CallSignalling& operator=(const CallSignalling&) = delete;

    // One poll with its acknowledgement; a poll asked for while one runs follows it.
    QCoro::Task<void> sync();

private:
    QCoro::Task<void> runSync();
    QCoro::Task<void> process(CallDeliveredSignal signal, std::uint64_t context, CallOneShot contextChanged,
                              QSet<QString> ended);
    void receiveAccept(const Json& inner);

    CallServerClock& server_;
    CallNetwork& network_;
    CallSignallingHooks hooks_;
    CallState& call_;
    CallIceNegotiation& negotiation_;
    CallSignalTargets targets_;
    CallLifeOwner& owner_;
    const LifeGuard& life_;
    bool running_ = false;
    bool again_ = false;
};

} // namespace kavo
