// The fake server's push and unread-badge routes.
#include "tests/support/fake_push_routes.h"

#include "base/json.h"

namespace kavo::test {

FakePushRoutes::FakePushRoutes(FakeServer& server) : server_(server)
{
    server_.route("GET", QStringLiteral("/push/local-unread"), [this](const FakeRequest&) { return snapshot(); });
    server_.route("POST", QStringLiteral("/push/local-unread"), [this](const FakeRequest& r) { return publish(r); });
    server_.route("POST", QStringLiteral("/messages/consume"), [this](const FakeRequest& r) { return publish(r); });
    server_.route("POST", QStringLiteral("/push/register-token"),
                  [this](const FakeRequest&) { return FakeReply::json(registerReply); });
    server_.route("POST", QStringLiteral("/push/unregister-token"), FakeReply::json("{}"));
}

FakeReply FakePushRoutes::snapshot() const
{
    Json body = Json::object();
    body["revision"] = revision;
    body["count"] = count;
    return FakeReply::json(dumpJson(body));
}

FakeReply FakePushRoutes::publish(const FakeRequest& request)
{
    if (!scriptedPublishReplies.empty()) {
        FakeReply reply = scriptedPublishReplies.front();
        scriptedPublishReplies.pop_front();
        return reply;
    }
    if (request.body == lastAccepted_) return snapshot();
    const Json body = parseJson(request.body);
    const bool consume = body.contains("message_ids");
    const auto sentRevision = jsonInt64(body.value(consume ? "local_unread_revision" : "revision", Json()));
    const auto sentCount = jsonInt64(body.value(consume ? "local_unread_count" : "count", Json()));
    if (!sentRevision || !sentCount || *sentRevision != revision + 1)
        return FakeReply::json(R"({"detail":"unread revision conflict"})", 409);
    revision = *sentRevision;
    count = *sentCount;
    if (consume)
        for (const auto& id : body["message_ids"])
            if (const auto text = jsonString(id); text && !consumed.contains(*text)) consumed << *text;
    lastAccepted_ = request.body;
    return snapshot();
}

std::vector<QByteArray> FakePushRoutes::bodies(const QString& path) const
{
    std::vector<QByteArray> out;
    for (const auto& request : server_.requests())
        if (request.method == "POST" && request.path == path) out.push_back(request.body);
    return out;
}

int FakePushRoutes::gets() const
{
    return server_.count("GET", QStringLiteral("/push/local-unread"));
}

} // namespace kavo::test
