// What the call engine decides for the media half (which reads the call's state itself): when the call
// counts as connected or failed, how a local candidate is signalled, and ICE recovery. The engine
// implements it.
#pragma once

#include "base/json_fwd.h"

#include <QString>

namespace kavo {

class CallMediaOwner {
public:
    virtual ~CallMediaOwner() = default;

    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    // Sends a "candidate" signal with these fields; a failed send is the engine's to ignore.
    virtual void sendCandidate(Json fields) = 0;
    virtual void scheduleIceRecovery(bool immediate) = 0;
    virtual void clearIceRecovery() = 0;
    // A media reset: the TURN refresh suspended and forgotten, the connection time-out cancelled, ICE
    // recovery and its budget cleared, no negotiation or answer running.
    virtual void resetNegotiation() = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
