// What the call engine does for its TURN refresh (which reads the call's state itself): the media policy,
// the server's time, how a signal is sent, and ICE recovery. The engine implements it.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {

class CallTurnRefreshOwner {
public:
    virtual ~CallTurnRefreshOwner() = default;

    // False while the app is locked or away, or another call holds the devices.
    [[nodiscard]] virtual bool mediaAllowed() const = 0;
    [[nodiscard]] virtual Timestamp serverNow() const = 0;
    // Sends a signal of the call to its peer, skipped once stillCurrent() no longer holds.
    virtual QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent) = 0;
    virtual void scheduleIceRecovery(bool immediate) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
