// One TURN refresh in progress: the ICE restart that renews the call's TURN credentials, with what it
// saved of the negotiation to put back when it fails, and its native steps marked while they run.
#pragma once

#include "calls/call_network_config.h"
#include "platform/call_media_stack.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace kavo {

struct CallTurnRefresh {
    QString iceRefreshId;
    std::shared_ptr<CallPeerConnection> connection;
    std::uint64_t callGeneration = 0;
    // The fresh configuration once loaded.
    std::optional<CallNetworkConfig> config;
    int iceRefreshSeq = 0;

    bool cancelled = false;
    bool nativeStepRunning = false;
    // The caller set its refresh offer as local description and has no answer yet.
    bool localOfferApplied = false;
    // The callee set the caller's refresh offer as remote description and not yet its answer.
    bool remoteOfferApplied = false;
    bool failed = false;
    // Started by ICE recovery.
    bool recovering = false;

    std::optional<QString> savedLocalIceRefreshId;
    std::optional<QString> savedRemoteIceRefreshId;
    bool savedRemoteDescriptionApplied = false;
};

// Runs a native step of the refresh with nativeStepRunning set, so that a failure meanwhile waits for it.
// Without a refresh it is the step alone.
template <typename T>
QCoro::Task<T> turnNative(std::shared_ptr<CallTurnRefresh> refresh, QCoro::Task<T> step)
{
    if (refresh) refresh->nativeStepRunning = true;
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(step);
        } catch (...) {
            failure = std::current_exception();
        }
        if (refresh) refresh->nativeStepRunning = false;
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result = co_await std::move(step);
        } catch (...) {
            failure = std::current_exception();
        }
        if (refresh) refresh->nativeStepRunning = false;
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

// Puts the ICE servers into the connection's configuration and applies it, each step a native step of the
// refresh when there is one; false once current() no longer holds after a step.
QCoro::Task<bool> applyIceServers(std::shared_ptr<CallTurnRefresh> refresh, std::shared_ptr<CallPeerConnection> connection,
                                  Json iceServers, std::function<bool()> current);

} // namespace kavo
