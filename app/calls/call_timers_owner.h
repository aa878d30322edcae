// What the call engine does for the timers of a call (which read the call's state themselves): the call
// ended when it rang or tried to connect too long, and its listeners told. The engine implements it.
#pragma once

namespace kavo {

class CallTimersOwner {
public:
    virtual ~CallTimersOwner() = default;

    virtual void ringTimedOut() = 0;
    // The same call, never connected, is still connecting with the same media.
    virtual void connectionTimedOut() = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
