// Sign-in of this computer by a pairing code that the phone approves: the login, the status polls with
// the pending token, and the completion that installs the session and starts the receive loop.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "linked/desktop_pairing.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace kavo {

class LinkedDeviceContext;
class LinkedDeviceReceiver;

class LinkedDevicePairing final {
public:
    LinkedDevicePairing(LinkedDeviceContext& context, LinkedDeviceReceiver& receiver);
    ~LinkedDevicePairing();
    LinkedDevicePairing(const LinkedDevicePairing&) = delete;
    LinkedDevicePairing& operator=(const LinkedDevicePairing&) = delete;

    QCoro::Task<void> startDesktopLogin(QString userName, QString password, QString computerName);
    QCoro::Task<void> pollPairing();
    void cancelDesktopLogin(bool notifyListeners = true);
    [[nodiscard]] const std::optional<DesktopPairing>& pairing() const { return pairing_; }

private:
    void setPairingDeadline(Timestamp expiry);
    // Whether the current pairing's code is past its expiry by this computer's count.
    [[nodiscard]] bool pairingExpiredLocally() const;
    void schedulePairingPoll(std::optional<std::chrono::microseconds> delay = std::nullopt);
    QCoro::Task<void> completeDesktopLogin(std::uint64_t pairingSerial, Json reply);
    void endPairing(std::uint64_t pairingSerial, DesktopPairingStatus status, const QString& textKey);
    QCoro::Task<QString> deviceId();

    LinkedDeviceContext& context_;
    LinkedDeviceReceiver& receiver_;
    LifeGuard life_;

    std::optional<DesktopPairing> pairing_;
    std::uint64_t pairingSerial_ = 0;
    std::optional<std::int64_t> pairingDeadline_; // monotonic micros
    std::uint64_t pairingTimer_ = 0;
    bool pairingTimerArmed_ = false;
};

} // namespace kavo
