// TURN refresh of a connected call: before the lease in force runs out, fresh credentials are loaded and
// an ICE restart with them is carried out by both sides together, the caller making the offer and the
// callee asking for it. A refresh that fails is rolled back and retried after 2 s and 4 s; three failures
// in a row, or a rollback that failed, stop the refreshes.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "calls/call_network_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

struct CallState;
class CallMedia;
class CallNetwork;
class CallPeerConnection;
class CallTurnLease;
class CallSignalSender;
class CallTurnRefreshOwner;
struct CallIceNegotiation;
struct CallServerClock;
struct CallTurnRefresh;

class CallTurnRefresher final {
public:
    static constexpr int failuresAllowed = 3;

    // Its steps end with the owner's life.
    // It asks mediaAllowed whether the app is unlocked, in the foreground and no other call holds the
    // devices.
    CallTurnRefresher(const CallServerClock& server, CallNetwork& network, CallMedia& media, CallIceNegotiation& negotiation,
                      const CallState& call, CallSignalSender& sender, std::function<bool()> mediaAllowed,
                      CallTurnRefreshOwner& owner, const LifeGuard& ownerLife);
    ~CallTurnRefresher();
    CallTurnRefresher(const CallTurnRefresher&) = delete;
    CallTurnRefresher& operator=(const CallTurnRefresher&) = delete;

    // The refresh in progress, if any.
    [[nodiscard]] const std::shared_ptr<CallTurnRefresh>& running() const { return refresh_; }
    // Schedules the next refresh of the connected call before its lease runs out, or after retryAfter.
    void arm(std::optional<std::chrono::microseconds> retryAfter = std::nullopt);
    // Starts a refresh of the lease this side owns (with the peer's id when the peer asked for it).
    void refreshOwned(std::optional<QString> remoteId = std::nullopt, bool recovering = false);
    [[nodiscard]] bool current(const CallTurnRefresh& refresh) const;
    // False when the refresh may not be committed (no longer current or without a configuration).
    bool commit(const std::shared_ptr<CallTurnRefresh>& refresh);
    QCoro::Task<void> fail(std::shared_ptr<CallTurnRefresh> refresh, bool retry = true);
    // Stops the scheduled refresh and cancels the running one without a retry.
    void suspend();
    // Everything of the call's refreshes and refresh ids dropped.
    void forget();
    // The callee's side of a refresh offer: the refresh begun for it (none when the offer is to be left
    // unanswered), then negotiation found stable and the fresh servers applied (fails on a step's error).
    QCoro::Task<std::shared_ptr<CallTurnRefresh>> beginAnswer(QString refreshId, int sequence,
                                                              std::shared_ptr<CallPeerConnection> connection);
    QCoro::Task<void> prepareAnswer(std::shared_ptr<CallTurnRefresh> refresh);

private:
    [[nodiscard]] bool mayStart() const;
    QCoro::Task<void> runOwned(std::optional<QString> remoteId, bool recovering);
    QCoro::Task<void> offer(std::shared_ptr<CallTurnRefresh> refresh);
    std::shared_ptr<CallTurnRefresh> begin(const QString& id, std::shared_ptr<CallPeerConnection> connection,
                                           const CallTurnLease& lease);
    [[nodiscard]] bool sameCallAs(const CallTurnRefresh& refresh) const;
    // The same as fail, from a place that does not wait for it.
    void drop(const std::shared_ptr<CallTurnRefresh>& refresh, bool retry = true);
    QCoro::Task<void> probeCallAfter(std::shared_ptr<CallTurnRefresh> refresh);

    Clock& clock_;
    CallNetwork& network_;
    CallMedia& media_;
    CallIceNegotiation& negotiation_;
    const CallState& call_;
    const CallServerClock& server_;
    CallSignalSender& sender_;
    std::function<bool()> mediaAllowed_;
    CallTurnRefreshOwner& owner_;

    ClockTimer timer_;
    ClockTimer deadline_;
    std::shared_ptr<CallTurnRefresh> refresh_;
    std::uint64_t generation_ = 0;
    int failures_ = 0;
    bool broken_ = false;
    bool relayProbeRunning_ = false;
    // The configuration of the callee's own request, kept for the answer to the caller's offer.
    std::optional<CallNetworkConfig> keptConfig_;
    const LifeGuard& life_;
};

} // namespace kavo
