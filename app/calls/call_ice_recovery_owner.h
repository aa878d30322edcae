// What the call engine decides for its ICE recovery: whether the call is current, which side leads the
// restart, how a signal is sent, and whether the call counts as connected again or has failed. The engine
// implements it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {

class CallIceRecoveryOwner {
public:
    virtual ~CallIceRecoveryOwner() = default;

    [[nodiscard]] virtual bool disposed() const = 0;
    // A call is in one of the active phases.
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual bool callConnected() const = 0;
    [[nodiscard]] virtual QString callId() const = 0;
    // The call was marked connected at least once.
    [[nodiscard]] virtual bool wasConnected() const = 0;
    // This side placed the call, so it makes the restart offers.
    [[nodiscard]] virtual bool outgoingCall() const = 0;
    [[nodiscard]] virtual bool videoCall() const = 0;
    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
