// A short-lived TURN lease of the policy "offerer-coordinated-ice-v1": the server issues it for this
// device with the call network's answer, and the caller refreshes it by an ICE restart while a call runs.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kavo {

class CallTurnLease final {
public:
    // None without "owned_turn_refresh" (or with null). Fails with a StateError when the lease is present
    // but unacceptable. iceServers: the cleaned list; requestTime: the request's time on the server's clock.
    [[nodiscard]] static std::optional<CallTurnLease> parse(const Json& answer, const Json& iceServers,
                                                            Timestamp requestTime);

    [[nodiscard]] const QString& leaseId() const { return leaseId_; }
    [[nodiscard]] Timestamp expiresAt() const { return expiresAt_; }
    [[nodiscard]] Timestamp refreshAt() const { return refreshAt_; }
    [[nodiscard]] const QStringList& ownedUrls() const { return ownedUrls_; }
    // Half the whole seconds from the refresh point to the expiry, held between 3 and 20 seconds.
    [[nodiscard]] std::chrono::seconds cacheMargin() const;

    // Another lease id and a later expiry than the other one.
    [[nodiscard]] bool supersedes(const CallTurnLease& other) const;

private:
    CallTurnLease(QString leaseId, Timestamp expiresAt, Timestamp refreshAt, QStringList ownedUrls);

    QString leaseId_;
    Timestamp expiresAt_;
    Timestamp refreshAt_;
    QStringList ownedUrls_;
};

} // namespace kavo
