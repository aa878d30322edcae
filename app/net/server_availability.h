// Confirms through "/health" whether the server is reachable: one check at a time, at most one per 15 s for
// the same key and address, two tries of 5 s, and answers overtaken by newer observations are dropped.
#pragma once

#include "base/clock.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace kavo {

class ServerAvailabilityMonitor final {
public:
    static constexpr std::chrono::seconds checkTimeout{5};
    static constexpr std::chrono::seconds minimumSpacing{15};
    static constexpr std::chrono::milliseconds retryPause{250};
    static constexpr qsizetype maxBodyBytes = 4096;

    explicit ServerAvailabilityMonitor(Clock& clock = systemClock());
    ~ServerAvailabilityMonitor();
    ServerAvailabilityMonitor(const ServerAvailabilityMonitor&) = delete;
    ServerAvailabilityMonitor& operator=(const ServerAvailabilityMonitor&) = delete;

    // Starts a check unless one runs (then its end is awaited, without this call's callback) or the last
    // one for this key and address started less than 15 s ago. onResult gets the answer at most once, and
    // only when it is still current. Another key or address cancels the running check first.
    [[nodiscard]] QCoro::Task<void> confirm(QNetworkAccessManager& transport, QUrl healthUri,
                                            std::function<void(bool healthy)> onResult, QString key);
    // A newer observation of the connection: the answer of a running check is dropped.
    void connectionObserved();
    // Final: cancels the running check; later confirms do nothing.
    void dispose();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Whether a health answer means the server takes traffic: {"ok": true} and, for a production authority,
// "phase" "active" with "customer_traffic_enabled" true.
[[nodiscard]] bool healthAnswerIsHealthy(const QByteArray& body);

} // namespace kavo
