// The group video routes of the fake server.
#include "tests/support/fake_group_call_routes.h"

#include "server/route_replies.h"
#include "tests/support/virtual_clock.h"

namespace kavo::test {

FakeGroupCallRoutes::FakeGroupCallRoutes(FakeServer& server, VirtualClock& clock) : server_(server), clock_(clock)
{
    server_.route("GET", QStringLiteral("/group-calls/capability"), [this](const FakeRequest& request) {
        ++capabilityGets_;
        if (userOf(request).isEmpty()) return server::refusal(401, "Invalid token");
        return FakeReply::json(dumpJson(capability));
    });
    server_.route("POST", QStringLiteral("/group-calls"), [this](const FakeRequest& r) { return create(r); });
    server_.routePrefix("POST", QStringLiteral("/group-calls/"), [this](const FakeRequest& r) { return action(r); });
    server_.route("GET", QStringLiteral("/group-calls/invitations"), [this](const FakeRequest& r) { return invitations(r); });
}

void FakeGroupCallRoutes::addUser(const QByteArray& token, const QString& userId, const QString& publicKey)
{
    sessions_[token] = userId;
    keys_[userId] = publicKey;
}

QString FakeGroupCallRoutes::userOf(const FakeRequest& request) const
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    return sessions_.value(token);
}

std::vector<FakeGroupCallRoutes::Posted> FakeGroupCallRoutes::postedOf(const QString& verb) const
{
    std::vector<Posted> found;
    for (const Posted& post : posted_)
        if (post.verb == verb) found.push_back(post);
    return found;
}

FakeReply FakeGroupCallRoutes::create(const FakeRequest& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return server::refusal(401, "Invalid token");
    const Json body = parseJson(request.body);
    Posted post{user, server::textOf(body, "call_id"), QStringLiteral("create"), body};
    posted_.push_back(post);
    if (failingCreates > 0) {
        --failingCreates;
        return server::refusal(503, "Try again");
    }
    calls_.push_back(std::move(post));
    return FakeReply::json(dumpJson(Json{{"call_id", server::textOf(body, "call_id").toStdString()}, {"status", "active"}}));
}

FakeReply FakeGroupCallRoutes::action(const FakeRequest& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return server::refusal(401, "Invalid token");
    const QStringList parts = request.path.mid(QStringLiteral("/group-calls/").size()).split(QLatin1Char('/'));
    if (parts.size() != 2) return server::refusal(404, "Not found");
    const QString callId = parts[0];
    const QString verb = parts[1];
    const Json body = request.body.isEmpty() ? Json::object() : parseJson(request.body);
    posted_.push_back({user, callId, verb, body});
    if (verb == QLatin1String("leave") || verb == QLatin1String("abort")) return FakeReply::json("{}");
    if (verb == QLatin1String("end")) {
        withdrawn_.insert(callId);
        return FakeReply::json("{}");
    }
    if (verb != QLatin1String("join")) return server::refusal(404, "Not found");
    const Posted* call = nullptr;
    for (const Posted& created : calls_)
        if (created.callId == callId) call = &created;
    if (!call || joinStatus != 200) return server::refusal(call ? joinStatus : 404, "No such call");
    Json admission = Json::object();
    admission["participant_id"] = user;
    admission["call_id"] = callId;
    admission["group_id"] = call->body.value("group_id", Json(""));
    admission["revision"] = call->body.value("revision", Json(0));
    admission["key_id"] = call->body.value("key_id", Json(""));
    admission["status"] = "active";
    admission["max_participants"] = 9;
    admission["token_expires_at"] = clock_.now().micros() / 1'000'000 + tokenSeconds;
    admission["token"] = QString(QStringLiteral("lk-") + user);
    admission["url"] = roomUrl;
    if (alterJoin) alterJoin(admission);
    return FakeReply::json(dumpJson(admission));
}

FakeReply FakeGroupCallRoutes::invitations(const FakeRequest& request)
{
    ++invitationGets_;
    const QString user = userOf(request);
    if (user.isEmpty()) return server::refusal(401, "Invalid token");
    Json list = Json::array();
    for (const Json& extra : extras_.value(user)) list.push_back(extra);
    for (const Posted& call : calls_) {
        if (withdrawn_.contains(call.callId)) continue;
        const Json* envelopes = jsonMember(call.body, "envelopes");
        if (!envelopes || !envelopes->is_array()) continue;
        for (const Json& envelope : *envelopes) {
            if (server::textOf(envelope, "receiver_id") != user) continue;
            Json invitation = Json::object();
            invitation["call_id"] = call.callId;
            invitation["group_id"] = call.body.value("group_id", Json(""));
            invitation["revision"] = call.body.value("revision", Json(0));
            invitation["key_id"] = call.body.value("key_id", Json(""));
            invitation["expires_at"] = call.body.value("expires_at", Json(0));
            invitation["owner_id"] = call.user;
            invitation["owner_public_key"] = keys_.value(call.user);
            invitation["ciphertext"] = envelope.value("ciphertext", Json(""));
            invitation["status"] = "active";
            list.push_back(std::move(invitation));
        }
    }
    return FakeReply::json(dumpJson(Json{{"invitations", list}}));
}

} // namespace kavo::test
