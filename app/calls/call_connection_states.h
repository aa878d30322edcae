// The connection state and the ICE connection state of a call's peer connection, read together within a
// bound: what the recovery deadline and the check after a failed refresh decide on.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kavo {

class CallPeerConnection;
class Clock;

struct CallConnectionStates {
    QString connection;
    QString ice;

    // The connection and its ICE transport are both up.
    [[nodiscard]] bool connected() const
    {
        return connection == QLatin1String("connected") && (ice == QLatin1String("connected") || ice == QLatin1String("completed"));
    }
};

// None when a read failed or the two took longer than the bound.
QCoro::Task<std::optional<CallConnectionStates>> readConnectionStates(Clock& clock,
                                                                      std::shared_ptr<CallPeerConnection> connection,
                                                                      std::chrono::microseconds bound);

} // namespace kavo
