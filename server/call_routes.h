// The call signalling routes of the server: "/calls/signal" queues each posted signal for its receiver
// under a server id with the sender's id, the key the sender's account presents (changeable) and the
// posting time on the server's own clock; "/calls/sync" delivers a user's queue until it is acknowledged,
// with the server time; "/calls/ack" takes signals off the queue; "/calls/config" answers with fresh TURN
// leases or with a default.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class CallRoutes {
public:
    CallRoutes(RouteTable& server, const Clock& clock);

    // A session token of a user and the key its account presents.
    void addUser(const QByteArray& token, const QString& userId, const QString& publicKey);
    void setPresentedKey(const QString& userId, const QString& publicKey) { keys_[userId] = publicKey; }

    struct Signal {
        QString serverId;
        QString sender;
        QString receiver;
        // The routing fields as posted, in their order, and the posting time on the server clock.
        Json outer;
        Timestamp createdAt;
    };
    // Every accepted post, in order.
    [[nodiscard]] const std::vector<Signal>& posted() const { return posted_; }
    // The types posted by a sender, in order.
    [[nodiscard]] QStringList typesFrom(const QString& sender) const;
    // Signals delivered to the receiver but not yet acknowledged.
    [[nodiscard]] int pending(const QString& receiver) const;
    [[nodiscard]] const QStringList& acknowledged() const { return acknowledged_; }
    // Queues a posted signal for its receiver once more, as a server that lost the acknowledgement would.
    void deliverAgain(const QString& serverId);
    // The server id of the first signal of the type from the sender.
    [[nodiscard]] QString firstOf(const QString& sender, const QString& type) const;

    // "/calls/config" without leases.
    Json configAnswer = Json{{"ice_servers", Json::array({Json{{"urls", "stun:stun.kavos.test:3478"}}})}, {"ttl_seconds", 600}};
    // The terms of the leases the routes issue: the TURN server's REST secret and url, the lifetime and
    // the seconds after issue at which the lease is to be refreshed.
    struct LeaseTerms {
        QByteArray secret = "kavo-turn-secret";
        QString url = QStringLiteral("turn:turn.kavos.test:3478");
        int lifetime = 60;
        int refreshAfter = 30;
    };
    // An answer with the TURN server, its REST credentials (the username carries the lease's expiry, the
    // credential is the HMAC-SHA1 of it under the secret) and the owned lease of the refresh policy under
    // the id, issued at the last whole second of the server clock.
    [[nodiscard]] Json leaseAnswer(const LeaseTerms& terms, const QString& leaseId) const;
    // When set, every "/calls/config" without a scripted reply answers a fresh lease of these terms
    // ("lease-0001", "lease-0002", ...).
    std::optional<LeaseTerms> leases;

    [[nodiscard]] Timestamp serverNow() const;
    // The user of a request's token, or an empty text.
    [[nodiscard]] QString userOf(const Request& request) const;

private:
    Reply signal(const Request& request);
    Reply sync(const Request& request);
    Reply ack(const Request& request);
    Reply config();

    const Clock& clock_;
    QHash<QByteArray, QString> sessions_;
    QHash<QString, QString> keys_;
    std::vector<Signal> posted_;
    // Per receiver, the server ids not yet acknowledged, in order of posting.
    QHash<QString, QStringList> queues_;
    QStringList acknowledged_;
    int nextId_ = 0;
    int leasesIssued_ = 0;
};

} // namespace kavo::server
