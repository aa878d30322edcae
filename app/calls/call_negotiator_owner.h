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

    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
