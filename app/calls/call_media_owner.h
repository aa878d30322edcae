// What the call engine decides for the media half: whether the call is current, when it counts as
// connected or failed, how a local candidate is signalled, and ICE recovery. The engine implements it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class CallMediaStream;

class CallMediaOwner {
public:
    virtual ~CallMediaOwner() = default;

    [[nodiscard]] virtual bool disposed() const = 0;
    // A call is in one of the active phases.
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual QString callId() const = 0;
    [[nodiscard]] virtual bool videoCall() const = 0;
    // The call was marked connected at least once.
    [[nodiscard]] virtual bool wasConnected() const = 0;
    // The media policy: false while the app is locked or away, or another call holds the devices.
    [[nodiscard]] virtual bool mediaAllowed() const = 0;
    // The capture request; by default the media stack's.
    virtual QCoro::Task<std::shared_ptr<CallMediaStream>> getUserMedia(Json constraints) = 0;

    virtual void markConnected() = 0;
    virtual void failCall(const QString& message) = 0;
    // Sends a "candidate" signal with these fields; a failed send is the engine's to ignore.
    virtual void sendCandidate(Json fields) = 0;
    [[nodiscard]] virtual std::optional<QString> localIceRefreshId() const = 0;
    [[nodiscard]] virtual int localIceRefreshSeq() const = 0;
    virtual void scheduleIceRecovery(bool immediate) = 0;
    virtual void clearIceRecovery() = 0;
    // A media reset: the TURN refresh suspended and forgotten, the connection time-out cancelled, ICE
    // recovery and its budget cleared, no negotiation or answer running.
    virtual void resetNegotiation() = 0;
    virtual void notifyListeners() = 0;
};

} // namespace kavo
