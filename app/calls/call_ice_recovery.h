// ICE recovery of a connected call: a connection that became disconnected or failed is restarted at most
// twice per budget, led by the caller (the callee asks for the restart), and the call fails when the
// connection has not come back within 12 seconds.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>

namespace kavo {

struct CallState;
class CallIceRecoveryOwner;
class CallMedia;
class CallNetwork;
class CallPeerConnection;
class CallSignalSender;
class CallTurnRefresher;
struct CallIceNegotiation;

class CallIceRecovery final {
public:
    // Its steps end with the owner's life.
    CallIceRecovery(Clock& clock, CallNetwork& network, CallMedia& media, CallIceNegotiation& negotiation,
                    CallTurnRefresher& turn, const CallState& call, CallSignalSender& sender, CallIceRecoveryOwner& owner,
                    const LifeGuard& ownerLife);
    CallIceRecovery(const CallIceRecovery&) = delete;
    CallIceRecovery& operator=(const CallIceRecovery&) = delete;

    // Starts the recovery deadline and, within the budget, a restart (at once or after a short delay).
    void schedule(bool immediate);
    void clear();
    [[nodiscard]] bool running() const { return deadline_.isActive(); }
    // The restart budget refills once the call stayed connected for a while.
    void armRefill();
    void stopRefill();
    void resetBudget() { attempts_ = 0; }

private:
    [[nodiscard]] bool current(const std::shared_ptr<CallPeerConnection>& connection, const QString& id) const;
    QCoro::Task<void> recover(std::shared_ptr<CallPeerConnection> connection, QString id);
    QCoro::Task<void> restartAsCaller(std::shared_ptr<CallPeerConnection> connection, QString id);
    QCoro::Task<void> checkDeadline(std::shared_ptr<CallPeerConnection> connection, QString id, std::uint64_t generation);

    Clock& clock_;
    CallNetwork& network_;
    CallMedia& media_;
    CallIceNegotiation& negotiation_;
    CallTurnRefresher& turn_;
    const CallState& call_;
    CallSignalSender& sender_;
    CallIceRecoveryOwner& owner_;
    ClockTimer deadline_;
    ClockTimer restartTimer_;
    ClockTimer refillTimer_;
    std::uint64_t generation_ = 0;
    int attempts_ = 0;
    const LifeGuard& life_;
};

} // namespace kavo
