// What the call engine does for its ICE recovery (which reads the call's state itself): how a signal is
// sent, and the call marked connected again or failed. The engine implements it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {

class CallIceRecoveryOwner {
public:
    virtual ~CallIceRecoveryOwner() = default;

    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
