// What the call engine does for its ICE recovery (which reads the call's state itself): the call marked
// connected again or failed, and its listeners told. The engine implements it.
#pragma once

#include <QString>

namespace kavo {

class CallIceRecoveryOwner {
public:
    virtual ~CallIceRecoveryOwner() = default;

    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
