// What the call engine decides for its TURN refresh: whether the call is current and connected, which side
// it is, the server's time, how a signal is sent, and ICE recovery. The engine implements it.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

class CallTurnRefreshOwner {
public:
    virtual ~CallTurnRefreshOwner() = default;

    [[nodiscard]] virtual bool disposed() const = 0;
    // A call is in one of the active phases.
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual bool callConnected() const = 0;
    // This side placed the call, so it makes the refresh offers.
    [[nodiscard]] virtual bool outgoingCall() const = 0;
    [[nodiscard]] virtual bool videoCall() const = 0;
    // Changes whenever a call ends or is reset.
    [[nodiscard]] virtual std::uint64_t callGeneration() const = 0;
    [[nodiscard]] virtual bool mediaAllowed() const = 0;
    [[nodiscard]] virtual Timestamp serverNow() const = 0;
    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void scheduleIceRecovery(bool immediate) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
