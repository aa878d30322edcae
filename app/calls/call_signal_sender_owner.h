// What the call engine decides for the signals it sends: whether it is current and which call is running,
// whether that call was connected, and the media policy. The engine implements it.
#pragma once

#include <QString>

namespace kavo {

class CallSignalSenderOwner {
public:
    virtual ~CallSignalSenderOwner() = default;

    [[nodiscard]] virtual bool disposed() const = 0;
    // A call is in one of the active phases.
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual QString callId() const = 0;
    // The call was marked connected at least once.
    [[nodiscard]] virtual bool wasConnected() const = 0;
    // False while the app is locked or away, or another call holds the devices.
    [[nodiscard]] virtual bool mediaAllowed() const = 0;
};

} // namespace kavo
