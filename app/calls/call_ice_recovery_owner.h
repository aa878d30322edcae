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

    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
