// What the sign-in screen asks of the linked-computer controller: starting and cancelling the sign-in
// by pairing code, the pairing in progress, and this computer's host name.
#pragma once

#include "linked/desktop_pairing.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kavo {

class AppState;

// Changes of the pairing reach the screen through AppState's change notification.
class DesktopPairingPort {
public:
    virtual ~DesktopPairingPort() = default;
    // Completes once the server handed out a code and the pairing waits; server and network failures
    // reach the caller.
    virtual QCoro::Task<void> startDesktopLogin(QString account, QString password, QString computerName) = 0;
    virtual void cancelDesktopLogin() = 0;
    [[nodiscard]] virtual std::optional<DesktopPairing> pairing() const = 0;
    // Empty when it cannot be read.
    [[nodiscard]] virtual QString hostName() const = 0;
};

// The port over the state's linked-device controller, looked up at every call; without one a start
// fails with a state error and no pairing shows.
[[nodiscard]] std::shared_ptr<DesktopPairingPort> linkedDesktopPairing(AppState& state);

} // namespace kavo
