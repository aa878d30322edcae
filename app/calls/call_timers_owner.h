// What the call engine decides for the timers of a call: whether the call is current and in which phase,
// and what happens when it rang or tried to connect too long. The engine implements it.
#pragma once

#include <QString>

#include <cstdint>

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
