// The server's lists of signed-in computers.
#include "server/device_routes.h"

#include "base/clock.h"
#include "server/route_replies.h"

#include <QUrl>

#include <algorithm>

namespace kavo::server {

// Both handlers capture this object and the clock is held by reference, so both must outlive the
// requests. A token without a session gives the empty user id.
DeviceRoutes::DeviceRoutes(RouteTable& server, const Clock& clock) : clock_(clock)
{
    server.route("GET", QStringLiteral("/devices"), [this](const Request& r) {
        return Reply::json(dumpJson(Json{{"devices", devices(sessions_.value(r.bearer()))}}));
    });
    server.routePrefix("POST", QStringLiteral("/devices/"), [this](const Request& r) { return action(r); });
}

// A user's first access creates a null entry, which becomes an array here so that callers can
// iterate and append. The reference stays valid when other users are added, since map entries do
// not move.
Json& DeviceRoutes::devices(const QString& userId)
{
    Json& list = devices_[userId];
    if (!list.is_array()) list = Json::array();
    return list;
}

void DeviceRoutes::signedIn(const QString& userId, const QString& deviceId, const QString& deviceName, const QString& platform)
{
    const QString now = clock_.now().toIso();
    // A computer already listed keeps its name, platform and status; a pending one stays pending
    // after this.
    for (Json& entry : devices(userId))
        if (textOf(entry, "id") == deviceId) {
            entry["last_seen_at"] = now;
            return;
        }
    devices(userId).push_back(Json{{"id", deviceId}, {"status", "approved"}, {"platform", platform}, {"device_name", deviceName},
                                   {"approved_at", now}, {"last_seen_at", now}});
}

Reply DeviceRoutes::action(const Request& request)
{
    // "/devices/{id}/{verb}"
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != 3) return refusal(404, "Not Found");
    // Decoded after the split, so an encoded slash inside an id does not add a path part.
    const QString id = QUrl::fromPercentEncoding(parts[1].toUtf8());
    const QString& verb = parts[2];
    Json& list = devices(sessions_.value(request.bearer()));
    const auto found = std::find_if(list.begin(), list.end(), [&](const Json& entry) { return textOf(entry, "id") == id; });
    // Revoking accepts an entry of whatever status, so it is handled before the pending check
    // below.
    if (verb == u"revoke") {
        if (found == list.end()) return refusal(404, "Device not found");
        list.erase(found);
        return Reply::json(dumpJson(Json{{"ok", true}}));
    }
    if (verb != u"approve" && verb != u"reject") return refusal(404, "Not Found");
    // Approving and rejecting need a waiting entry. A second approval of the same computer gets
    // the 404, and its first approval time stays.
    if (found == list.end() || textOf(*found, "status") != u"pending") return refusal(404, "Device request not found");
    if (verb == u"reject") {
        list.erase(found);
        return Reply::json(dumpJson(Json{{"ok", true}}));
    }
    (*found)["status"] = "approved";
    (*found)["approved_at"] = clock_.now().toIso();
    return Reply::json(dumpJson(Json{{"device", *found}}));
}

} // namespace kavo::server
