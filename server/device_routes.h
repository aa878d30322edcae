// The signed-in computers of each user: "/devices" lists them, and "/devices/{id}/approve", "/reject"
// and "/revoke" approve a waiting one, turn it away or sign one out (it leaves the list).
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <map>

namespace kavo {
class Clock;
}

namespace kavo::server {

class DeviceRoutes {
public:
    DeviceRoutes(RouteTable& server, const Clock& clock);
    virtual ~DeviceRoutes() = default;
    DeviceRoutes(const DeviceRoutes&) = delete;
    DeviceRoutes& operator=(const DeviceRoutes&) = delete;

    // A session of the user. Requests whose token names no user read the list of the empty user id (the
    // server in front has checked their token).
    void addSession(const QByteArray& token, const QString& userId) { sessions_[token] = userId; }
    // The user's computer entries in the order they signed in: "id", "status" ("pending" or "approved"),
    // "platform", "device_name", "approved_at", "last_seen_at".
    [[nodiscard]] Json& devices(const QString& userId);
    // A computer approved now, or seen again now when it is listed already.
    void signedIn(const QString& userId, const QString& deviceId, const QString& deviceName, const QString& platform = {});

private:
    Reply action(const Request& request);

    const Clock& clock_;
    QMap<QByteArray, QString> sessions_;
    std::map<QString, Json> devices_;
};

} // namespace kavo::server
