// What the call engine does for its TURN refresh (which reads the call's state itself): ICE recovery, and
// its listeners told. The engine implements it.
#pragma once

namespace kavo {

class CallTurnRefreshOwner {
public:
    virtual ~CallTurnRefreshOwner() = default;

    virtual void scheduleIceRecovery(bool immediate) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
