/*
 * Keeps an unread count with its revision for each badge key and moves it on one revision at a
 * time. Reading and publishing reach the same stored Badge through badgeKey and answer with the
 * same snapshot, so a client refused for its revision can read the current one. Registering or
 * unregistering a token gets a fixed empty object and stores nothing.
 */
#include "server/push_routes.h"

#include "base/json.h"

namespace kavo::server {

PushRoutes::PushRoutes(RouteTable& server)
{
    server.route("GET", QStringLiteral("/push/local-unread"), [this](const Request& r) { return snapshot(badges_[badgeKey(r)]); });
    server.route("POST", QStringLiteral("/push/local-unread"), [this](const Request& r) { return publish(r); });
    server.route("POST", QStringLiteral("/push/register-token"), Reply::json("{}"));
    server.route("POST", QStringLiteral("/push/unregister-token"), Reply::json("{}"));
}

Reply PushRoutes::snapshot(const Badge& badge) const
{
    Json body = Json::object();
    body["revision"] = badge.revision;
    body["count"] = badge.count;
    return Reply::json(dumpJson(body));
}

Reply PushRoutes::publish(const Request& request)
{
    Badge& badge = badges_[badgeKey(request)];
    // A resend of the last accepted body gets the snapshot again; its revision is already stored
    // and would otherwise meet the 409 below.
    if (request.body == badge.lastAccepted) return snapshot(badge);
    Json body;
    try {
        body = parseJson(request.body);
    } catch (const std::exception&) {
        return Reply::json(R"({"detail":"The body is not JSON"})", 400);
    }
    if (!body.is_object()) return Reply::json(R"({"detail":"The body must be a JSON object"})", 400);
    const bool consume = body.contains("message_ids");
    // A body with message_ids may leave the badge out; any other must carry revision and count.
    const bool carriesBadge = !consume || body.contains("local_unread_revision");
    if (carriesBadge) {
        const auto sentRevision = jsonInt64(body.value(consume ? "local_unread_revision" : "revision", Json()));
        const auto sentCount = jsonInt64(body.value(consume ? "local_unread_count" : "count", Json()));
        // With revision 4 stored, only 5 is taken. A conflict returns before the ids are read, so
        // none of them is consumed.
        if (!sentRevision || !sentCount || *sentRevision != badge.revision + 1)
            return Reply::json(R"({"detail":"unread revision conflict"})", 409);
        badge.revision = *sentRevision;
        badge.count = *sentCount;
        badge.lastAccepted = request.body;
    }
    if (consume)
        for (const auto& id : body["message_ids"])
            if (const auto text = jsonString(id); text && !badge.consumed.contains(*text)) badge.consumed << *text;
    return snapshot(badge);
}

} // namespace kavo::server
