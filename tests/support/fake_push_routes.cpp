// The tests' scripting over the server's push and unread-badge routes.
#include "tests/support/fake_push_routes.h"

namespace kavo::test {

// Routes badge publications and consumptions to one publish(), which gives a scripted reply first
// and otherwise leaves the work to the base class. The public references point into the badge
// under the empty key, the same key badgeKey() returns for each request, so tests and handlers
// share one state.
FakePushRoutes::FakePushRoutes(FakeServer& server)
    : PushRoutes(server), revision(badges_[{}].revision), count(badges_[{}].count), consumed(badges_[{}].consumed), server_(server)
{
    server_.route("POST", QStringLiteral("/push/local-unread"), [this](const FakeRequest& r) { return publish(r); });
    server_.route("POST", QStringLiteral("/messages/consume"), [this](const FakeRequest& r) { return publish(r); });
    server_.route("POST", QStringLiteral("/push/register-token"),
                  [this](const FakeRequest&) { return FakeReply::json(registerReply); });
}

FakeReply FakePushRoutes::publish(const FakeRequest& request)
{
    if (!scriptedPublishReplies.empty()) {
        // Copied before pop_front() destroys the element. Both routes draw from this one list, in
        // order of arrival.
        FakeReply reply = scriptedPublishReplies.front();
        scriptedPublishReplies.pop_front();
        return reply;
    }
    return PushRoutes::publish(request);
}

std::vector<QByteArray> FakePushRoutes::bodies(const QString& path) const
{
    std::vector<QByteArray> out;
    for (const auto& request : server_.requests())
        if (request.method == "POST" && request.path == path) out.push_back(request.body);
    return out;
}

// Publications to the same path are POSTs and are not counted.
int FakePushRoutes::gets() const
{
    return server_.count("GET", QStringLiteral("/push/local-unread"));
}

} // namespace kavo::test
