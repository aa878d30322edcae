// The tests' refusals and request records over the server library's routes.
#include "tests/support/scripted_routes.h"

namespace kavo::test {
namespace {

bool isMessageSend(const FakeRequest& request)
{
    return request.method == "POST"
           && (request.path == u"/messages/send" || request.path == u"/devices/messages/send");
}

bool isGroupWrite(const FakeRequest& request)
{
    return request.method == "POST" && (request.path == u"/groups" || request.path.startsWith(u"/groups/"));
}

bool isGroupSend(const FakeRequest& request)
{
    return request.method == "POST" && request.path.startsWith(u"/groups/") && request.path.endsWith(u"/send")
           && request.path.count(u'/') == 3;
}

// GET "/collaboration/{kind}/{id}/tasks".
bool isTaskList(const FakeRequest& request)
{
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    return request.method == "GET" && parts.size() == 4 && parts[0] == u"collaboration" && parts[3] == u"tasks";
}

} // namespace

ScriptedRefusals::ScriptedRefusals(FakeServer& server, std::function<bool(const FakeRequest&)> takes)
    : queued_(std::make_shared<std::deque<std::pair<int, QByteArray>>>())
{
    server.intercept([queued = queued_, takes = std::move(takes)](const FakeRequest& request) -> std::optional<FakeReply> {
        if (queued->empty() || !takes(request)) return std::nullopt;
        const auto [status, detail] = queued->front();
        queued->pop_front();
        return FakeReply::json(dumpJson(Json{{"detail", detail.toStdString()}}), status);
    });
}

void ScriptedRefusals::refuseNext(int status, const QByteArray& detail, int times)
{
    for (int i = 0; i < times; ++i) queued_->emplace_back(status, detail);
}

ScriptedMessageRoutes::ScriptedMessageRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : MessageRoutes(server, inbox), fake_(server), refusals_(server, isMessageSend)
{
}

int ScriptedMessageRoutes::sendRequests() const { return static_cast<int>(fake_.requestsWhere(isMessageSend).size()); }

std::vector<QByteArray> ScriptedMessageRoutes::sendBodies() const
{
    std::vector<QByteArray> bodies;
    for (const FakeRequest& request : fake_.requestsWhere(isMessageSend)) bodies.push_back(request.body);
    return bodies;
}

ScriptedInboxRoutes::ScriptedInboxRoutes(FakeServer& server)
    : InboxRoutes(server), fake_(server),
      refusals_(server, [](const FakeRequest& r) { return r.method == "GET" && r.path == u"/messages/sync"; })
{
}

int ScriptedInboxRoutes::syncRequests() const { return fake_.count("GET", QStringLiteral("/messages/sync")); }

ScriptedGroupRoutes::ScriptedGroupRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : GroupRoutes(server, inbox), fake_(server), refusals_(server, isGroupWrite)
{
}

int ScriptedGroupRoutes::listRequests() const { return fake_.count("GET", QStringLiteral("/groups")); }

std::vector<Json> ScriptedGroupRoutes::sendBodies() const
{
    std::vector<Json> bodies;
    for (const FakeRequest& request : fake_.requestsWhere(isGroupSend))
        bodies.push_back(request.body.isEmpty() ? Json::object() : parseJson(request.body));
    return bodies;
}

ScriptedTaskRoutes::ScriptedTaskRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : TaskRoutes(server, inbox), fake_(server)
{
}

int ScriptedTaskRoutes::listRequests() const { return static_cast<int>(fake_.requestsWhere(isTaskList).size()); }

} // namespace kavo::test
