// The group video routes' scripting over the loopback server.
#include "tests/support/fake_group_call_routes.h"

#include "server/route_replies.h"
#include "tests/support/virtual_clock.h"

namespace kavo::test {
namespace {

// Runs the group call routes on the fake server with scripted trouble on both sides of them. An
// interceptor fails creates before the routes see them, and a shaping step rewrites join and
// invitation replies after the routes have answered. The record of call actions is not stored
// here: it is rebuilt from the server's request log each time it is asked for.
const QString kGroupCalls = QStringLiteral("/group-calls/");

// Invitation posts share the prefix but are no call action, so they are left out of the record.
bool isCallPost(const FakeRequest& request)
{
    return request.method == "POST" && (request.path == u"/group-calls" || request.path.startsWith(kGroupCalls))
           && request.path != u"/group-calls/invitations";
}

bool isJoin(const FakeRequest& request)
{
    return request.method == "POST" && request.path.startsWith(kGroupCalls) && request.path.endsWith(u"/join");
}

} // namespace

FakeGroupCallRoutes::FakeGroupCallRoutes(FakeServer& server, VirtualClock& clock) : routes(server, clock), server_(server)
{
    server.intercept([this](const FakeRequest& request) -> std::optional<FakeReply> {
        // A create without a known session does not use up a failure; it goes on to the routes.
        if (request.method != "POST" || request.path != u"/group-calls" || failingCreates <= 0
            || routes.userOf(request).isEmpty())
            return std::nullopt;
        --failingCreates;
        return server::refusal(503, "Try again");
    });
    server.shape([this](const FakeRequest& request, FakeReply& reply) {
        // Only a successful join is handed to the test's function, so refusals made by the routes
        // keep their body.
        if (alterJoin && isJoin(request) && reply.status == 200) {
            Json admission = parseJson(reply.body);
            alterJoin(admission);
            reply.body = dumpJson(admission);
        }
        if (request.method == "GET" && request.path == u"/group-calls/invitations" && reply.status == 200) {
            const std::vector<Json>& extras = extras_.value(routes.userOf(request));
            if (extras.empty()) return;
            Json answer = parseJson(reply.body);
            // The list starts as the extras, and the routes' own invitations are added behind
            // them.
            Json list = Json(extras);
            for (const Json& invitation : answer["invitations"]) list.push_back(invitation);
            answer["invitations"] = std::move(list);
            reply.body = dumpJson(answer);
        }
    });
}

std::vector<FakeGroupCallRoutes::Posted> FakeGroupCallRoutes::posted() const
{
    std::vector<Posted> found;
    for (const FakeRequest& request : server_.requestsWhere(isCallPost)) {
        const QString user = routes.userOf(request);
        // Requests are matched to users by the sessions known now; those without one are skipped.
        if (user.isEmpty()) continue;
        const Json body = request.body.isEmpty() ? Json::object() : parseJson(request.body);
        if (request.path == u"/group-calls") {
            // A create has no call id in its path, so it is taken from the body.
            found.push_back({user, server::textOf(body, "call_id"), QStringLiteral("create"), body});
            continue;
        }
        // "/group-calls/c1/join" leaves "c1/join", giving call "c1" and verb "join". Paths with
        // fewer or more parts are not recorded.
        const QStringList parts = request.path.mid(kGroupCalls.size()).split(QLatin1Char('/'));
        if (parts.size() == 2) found.push_back({user, parts[0], parts[1], body});
    }
    return found;
}

std::vector<FakeGroupCallRoutes::Posted> FakeGroupCallRoutes::postedOf(const QString& verb) const
{
    std::vector<Posted> found;
    for (const Posted& post : posted())
        if (post.verb == verb) found.push_back(post);
    return found;
}

} // namespace kavo::test
