// What the call engine does for the offer and answer exchange of a call (which reads the call's state
// itself): how a signal is sent, and its listeners told. The engine implements it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {

class CallNegotiatorOwner {
public:
    virtual ~CallNegotiatorOwner() = default;

    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
