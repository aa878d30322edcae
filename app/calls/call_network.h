// The call network configuration of the call engine: "/calls/config" loaded once for concurrent callers,
// cached until it runs out or is invalidated, and the context generation that an invalidation raises.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "calls/call_ice_servers.h"
#include "calls/call_network_config.h"
#include "calls/call_one_shot.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class Clock;

// What the network configuration asks of the call engine around it.
struct CallNetworkHooks {
    // GET of the path on the current session with the time-out.
    std::function<QCoro::Task<Json>(QString path, std::chrono::milliseconds timeout)> get;
    std::function<bool()> disposed;
    // A call is active.
    std::function<bool()> callActive;
    std::function<void()> suspendTurnRefresh;
    // The server's clock minus the local one, as the last signalling poll measured it (zero before).
    std::function<std::chrono::microseconds()> serverClockOffset;
};

class CallNetwork final {
public:
    static constexpr std::chrono::seconds requestTimeout{4};

    CallNetwork(Clock& clock, CallNetworkSettings settings, CallNetworkHooks hooks);
    ~CallNetwork();
    CallNetwork(const CallNetwork&) = delete;
    CallNetwork& operator=(const CallNetwork&) = delete;

    // The configuration to use now: the cached one while valid (unless forced), else the load in flight
    // (also when forced), else a fresh GET.
    [[nodiscard]] QCoro::Task<CallNetworkConfig> loadNetworkConfig(bool force = false);
    // Starts a load and ignores its outcome, so that the peer connection finds a cached answer.
    void primeNetworkConfig();
    // Drops everything cached; a load still running fails. With contextChanged the context generation
    // rises and its signal fires (a fresh one takes its place).
    void invalidateNetworkCache(bool contextChanged = true);

    [[nodiscard]] std::uint64_t contextGeneration() const { return contextGeneration_; }
    [[nodiscard]] CallOneShot contextChanged() const { return contextChanged_; }
    [[nodiscard]] const std::optional<CallNetworkConfig>& cached() const { return config_; }

    // The lease in force for the running call.
    [[nodiscard]] const std::optional<CallTurnLease>& turnLease() const { return turnLease_; }
    void setTurnLease(std::optional<CallTurnLease> lease) { turnLease_ = std::move(lease); }

    // Builds the configuration of one answer; requestTime is local, the offset turns it into the server's.
    [[nodiscard]] static CallNetworkConfig fromAnswer(const Json& answer, Timestamp requestTime,
                                                      std::chrono::microseconds serverOffset,
                                                      const CallNetworkSettings& settings);

private:
    static QCoro::Task<CallNetworkConfig> runLoad(CallNetwork* self, LifeGuard::Watch alive, std::uint64_t load);

    Clock& clock_;
    CallNetworkSettings settings_;
    CallNetworkHooks hooks_;
    std::optional<CallNetworkConfig> config_;
    SharedTask<CallNetworkConfig> load_;
    std::uint64_t loadId_ = 0;
    std::uint64_t networkGeneration_ = 0;
    std::uint64_t contextGeneration_ = 0;
    CallOneShot contextChanged_;
    std::optional<CallTurnLease> turnLease_;
    LifeGuard life_;
};

} // namespace kavo
