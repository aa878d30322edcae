// The server's group video routes.
#include "server/group_call_routes.h"

#include "base/clock.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

namespace kavo::server {

// Each handler captures this, so the object must live as long as the table may call it. The
// invitations path also starts with the POST prefix, but its different method keeps it from being
// read as a call id.
GroupCallRoutes::GroupCallRoutes(RouteTable& server, const Clock& clock) : clock_(clock)
{
    server.route("GET", QStringLiteral("/group-calls/capability"), [this](const Request& request) {
        if (userOf(request).isEmpty()) return refusal(401, "Invalid token");
        return Reply::json(dumpJson(capability));
    });
    server.route("POST", QStringLiteral("/group-calls"), [this](const Request& r) { return create(r); });
    server.routePrefix("POST", QStringLiteral("/group-calls/"), [this](const Request& r) { return action(r); });
    server.route("GET", QStringLiteral("/group-calls/invitations"), [this](const Request& r) { return invitations(r); });
}

// A user may hold several tokens, each its own entry, while one key is kept per user and the last
// one given replaces it.
void GroupCallRoutes::addUser(const QByteArray& token, const QString& userId, const QString& publicKey)
{
    sessions_[token] = userId;
    keys_[userId] = publicKey;
}

QString GroupCallRoutes::userOf(const Request& request) const { return sessions_.value(request.bearer()); }

bool GroupCallRoutes::mayCall(const QString& groupId, const QString& userId) const { return !isMember || isMember(groupId, userId); }

void GroupCallRoutes::addCall(const QString& ownerId, Json createBody)
{
    // Braces evaluate their parts left to right, so the call id is read from the body before the
    // body is moved away.
    calls_.push_back({ownerId, textOf(createBody, "call_id"), std::move(createBody)});
}

// Gives the last stored call with the id, or null when the id is unknown or withdrawn. The pointer
// leads into calls_, so it must not be used after addCall, which may move the elements.
const GroupCallRoutes::Call* GroupCallRoutes::live(const QString& callId) const
{
    if (ended_.contains(callId)) return nullptr;
    const Call* found = nullptr;
    for (const Call& call : calls_)
        if (call.callId == callId) found = &call;
    return found;
}

Reply GroupCallRoutes::create(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    const QString callId = textOf(body, "call_id");
    if (callId.isEmpty()) return refusal(422, "call_id required");
    if (!mayCall(textOf(body, "group_id"), user)) return refusal(403, "Not a member of this group");
    // A repeated create (its answer was lost) keeps the first.
    if (!live(callId)) addCall(user, body);
    return Reply::json(dumpJson(Json{{"call_id", callId}, {"status", "active"}}));
}

Reply GroupCallRoutes::action(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    // Exactly an id and a verb must follow the prefix: "/group-calls/c1/join" gives "c1" and
    // "join", while a missing verb gives one part, a further slash three, and both end in 404.
    const QStringList parts = request.path.mid(QStringLiteral("/group-calls/").size()).split(QLatin1Char('/'));
    if (parts.size() != 2) return refusal(404, "Not found");
    const QString& callId = parts[0];
    const QString& verb = parts[1];
    const Call* call = live(callId);
    // An unknown or ended call is null here and has no group to check. Leave, abort and end still
    // answer it with success, so they can be repeated; join is refused further down.
    if (call && !mayCall(textOf(call->body, "group_id"), user)) return refusal(403, "Not a member of this group");
    if (verb == u"leave" || verb == u"abort") return Reply::json("{}");
    if (verb == u"end") {
        withdraw(callId);
        return Reply::json("{}");
    }
    if (verb != u"join") return refusal(404, "Not found");
    if (!call) return refusal(404, "No such call");
    Json admission = Json::object();
    admission["participant_id"] = user;
    admission["call_id"] = callId;
    admission["group_id"] = call->body.value("group_id", Json(""));
    admission["revision"] = call->body.value("revision", Json(0));
    admission["key_id"] = call->body.value("key_id", Json(""));
    admission["status"] = "active";
    admission["max_participants"] = capability.value("max_participants", 9);
    // The clock's microseconds become seconds before the lifetime is added: 7,000,000 with the
    // default 40 gives 47.
    admission["token_expires_at"] = clock_.now().micros() / 1'000'000 + tokenSeconds;
    admission["token"] = QString(QStringLiteral("lk-") + user);
    admission["url"] = roomUrl;
    return Reply::json(dumpJson(admission));
}

Reply GroupCallRoutes::invitations(const Request& request) const
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    Json list = Json::array();
    // Listing uses nothing up: an invitation comes back on each request until its call is
    // withdrawn. A call with two envelopes for the user is listed twice, once for each ciphertext.
    for (const Call& call : calls_) {
        if (ended_.contains(call.callId)) continue;
        const Json* envelopes = jsonMember(call.body, "envelopes");
        if (!envelopes || !envelopes->is_array()) continue;
        for (const Json& envelope : *envelopes) {
            if (textOf(envelope, "receiver_id") != user) continue;
            Json invitation = Json::object();
            invitation["call_id"] = call.callId;
            invitation["group_id"] = call.body.value("group_id", Json(""));
            invitation["revision"] = call.body.value("revision", Json(0));
            invitation["key_id"] = call.body.value("key_id", Json(""));
            invitation["expires_at"] = call.body.value("expires_at", Json(0));
            invitation["owner_id"] = call.owner;
            // Looked up now, not at the create, so a key replaced since then shows; an owner
            // without one gets an empty text.
            invitation["owner_public_key"] = keys_.value(call.owner);
            invitation["ciphertext"] = envelope.value("ciphertext", Json(""));
            invitation["status"] = "active";
            list.push_back(std::move(invitation));
        }
    }
    return Reply::json(dumpJson(Json{{"invitations", list}}));
}

} // namespace kavo::server
