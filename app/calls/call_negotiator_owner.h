// What the call engine decides for the offer and answer exchange of a call: whether the call is current,
// accepted or connected, which side it is, and how a signal is sent. The engine implements it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

class CallNegotiatorOwner {
public:
    virtual ~CallNegotiatorOwner() = default;

    [[nodiscard]] virtual bool disposed() const = 0;
    // A call is in one of the active phases.
    [[nodiscard]] virtual bool callActive() const = 0;
    // The call is connecting or connected, so an offer is answered at once.
    [[nodiscard]] virtual bool callAccepted() const = 0;
    [[nodiscard]] virtual bool callConnected() const = 0;
    [[nodiscard]] virtual QString callId() const = 0;
    // Changes whenever a call ends or is reset.
    [[nodiscard]] virtual std::uint64_t callGeneration() const = 0;
    [[nodiscard]] virtual bool outgoingCall() const = 0;
    [[nodiscard]] virtual bool videoCall() const = 0;
    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
