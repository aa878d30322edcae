// What the call engine does for the offer and answer exchange of a call (which reads the call's state
// itself): its listeners told. The engine implements it.
#pragma once

namespace kavo {

class CallNegotiatorOwner {
public:
    virtual ~CallNegotiatorOwner() = default;

    virtual void notifyListeners() = 0;
};

} // namespace kavo
