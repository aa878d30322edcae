// The push and unread-badge routes of the server: each session's unread count under a revision (read,
// published, and carried by the consumption of messages), and the push token registration.
#pragma once

#include "server/route_table.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <map>

namespace kavo::server {

class PushRoutes {
public:
    explicit PushRoutes(RouteTable& server);
    virtual ~PushRoutes() = default;
    PushRoutes(const PushRoutes&) = delete;
    PushRoutes& operator=(const PushRoutes&) = delete;

    // The answer to a publication, or to a consumption that carries the badge ("local_unread_revision",
    // "local_unread_count"): it must bring the next revision (else 409); one that repeats the last accepted
    // body is acknowledged again without being applied twice. A consumption without the badge leaves it.
    Reply publish(const Request& request);

protected:
    struct Badge {
        std::int64_t revision = 0;
        std::int64_t count = 0;
        QStringList consumed; // every message id taken as consumed, once each
        QByteArray lastAccepted;
    };
    // Whose badge a request reads and changes: its session's.
    [[nodiscard]] virtual QByteArray badgeKey(const Request& request) const { return request.bearer(); }
    [[nodiscard]] Reply snapshot(const Badge& badge) const;

    std::map<QByteArray, Badge> badges_;
};

} // namespace kavo::server
