// What the call engine does for the parts that end a call (the signalling, the timers), which read the
// call's state themselves: how a call fails or finishes, how an invitation the server lists as ended
// stops ringing, and its listeners told. The engine implements it.
#pragma once

#include "calls/call_record.h"
#include "calls/call_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kavo {

class CallLifeOwner {
public:
    virtual ~CallLifeOwner() = default;

    // The call fails with this text; its peer is told.
    virtual QCoro::Task<void> fail(QString errorText) = 0;
    virtual QCoro::Task<void> finish(KavoCallPhase phase, std::optional<CallOutcome> outcome) = 0;
    virtual QCoro::Task<void> dismissIncoming(QString callId) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
