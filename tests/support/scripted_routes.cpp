// The tests' scripting over the server library's routes.
#include "tests/support/scripted_routes.h"

#include <QUrlQuery>

#include <algorithm>

namespace kavo::test {
namespace {

bool isMessageSend(const FakeRequest& request)
{
    return request.method == "POST"
           && (request.path == u"/messages/send" || request.path == u"/devices/messages/send");
}

// Wider than isGroupSend: sends lie under "/groups/" too, so refusals queued for group writes are
// also used up by them.
bool isGroupWrite(const FakeRequest& request)
{
    return request.method == "POST" && (request.path == u"/groups" || request.path.startsWith(u"/groups/"));
}

bool isGroupSend(const FakeRequest& request)
{
    // Three slashes allow exactly one segment between: "/groups/g1/send" matches,
    // "/groups/g1/x/send" has four and does not.
    return request.method == "POST" && request.path.startsWith(u"/groups/") && request.path.endsWith(u"/send")
           && request.path.count(u'/') == 3;
}

// "/collaboration/{kind}/{id}/tasks" and what lies under it, split.
QStringList taskPathOf(const FakeRequest& request)
{
    // Callers go by the number of parts: "/collaboration/k/c/tasks" gives four and means the list,
    // one more gives five with the task id last. An empty result means no task path. Empty parts
    // are skipped, so a trailing slash changes nothing.
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 4 || parts[0] != u"collaboration" || parts[3] != u"tasks") return {};
    return parts;
}

// GET "/collaboration/{kind}/{id}/tasks".
bool isTaskList(const FakeRequest& request)
{
    return request.method == "GET" && taskPathOf(request).size() == 4;
}

bool isCallSync(const FakeRequest& request) { return request.method == "GET" && request.path == u"/calls/sync"; }

} // namespace

// The queue sits behind a shared pointer that the interceptor copies, so the server can go on
// calling it after this object has gone. The predicate has no such protection and must guard what
// it captures itself.
ScriptedReplies::ScriptedReplies(FakeServer& server, std::function<bool(const FakeRequest&)> takes)
    : queued_(std::make_shared<std::deque<FakeReply>>())
{
    server.intercept([queued = queued_, takes = std::move(takes)](const FakeRequest& request) -> std::optional<FakeReply> {
        // A request the predicate turns down leaves the queue as it is, so a queued reply waits
        // for the first request that fits. With nothing queued the predicate is not even asked.
        if (queued->empty() || !takes(request)) return std::nullopt;
        FakeReply reply = queued->front();
        queued->pop_front();
        return reply;
    });
}

void ScriptedReplies::refuseNext(int status, const QByteArray& detail, int times)
{
    // One entry per refusal, behind whatever is queued already; a count of zero adds none.
    for (int i = 0; i < times; ++i) push_back(FakeReply::json(dumpJson(Json{{"detail", detail.toStdString()}}), status));
}

void ScriptedLayer::intercept(std::function<std::optional<FakeReply>(const FakeRequest&)> script)
{
    // The server keeps the script, which usually points into the object built on this layer. The
    // weak pointer expires with the layer, and from then on requests pass by without the script
    // being run.
    fake_.intercept([life = std::weak_ptr<int>(life_), script = std::move(script)](const FakeRequest& request) {
        return life.expired() ? std::nullopt : script(request);
    });
}

void ScriptedLayer::shape(FakeServer::Shaper shaper)
{
    // The same guard as for intercept: once the layer is gone, replies are left as they are.
    fake_.shape([life = std::weak_ptr<int>(life_), shaper = std::move(shaper)](const FakeRequest& request, FakeReply& reply) {
        if (!life.expired()) shaper(request, reply);
    });
}

void ScriptedLayer::shapeJson(std::function<bool(const FakeRequest&)> takes, std::function<void(const FakeRequest&, Json&)> change)
{
    shape([takes = std::move(takes), change = std::move(change)](const FakeRequest& request, FakeReply& reply) {
        // Checked first, so a refusal or an error body is neither parsed nor altered. Only then is
        // the body parsed, changed in place and written back.
        if (reply.status != 200 || !takes(request)) return;
        Json body = parseJson(reply.body);
        change(request, body);
        reply.body = dumpJson(body);
    });
}

ScriptedMessageRoutes::ScriptedMessageRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : MessageRoutes(server, inbox), ScriptedLayer(server), refusals_(server, isMessageSend)
{
    shape([this](const FakeRequest& request, FakeReply& reply) {
        if (!replyShape || reply.status != 200 || !isMessageSend(request)) return;
        // The answer names just its message id, so the stored message is looked up by it and
        // handed to replyShape, whose result replaces the body. When no message matches, the
        // routes' answer stands.
        const QString id = jsonString(parseJson(reply.body).value("message_id", Json())).value_or(QString());
        for (const Stored& stored : messages())
            if (stored.messageId == id) reply.body = replyShape(stored);
    });
}

int ScriptedMessageRoutes::sendRequests() const { return static_cast<int>(fake_.requestsWhere(isMessageSend).size()); }

std::vector<QByteArray> ScriptedMessageRoutes::sendBodies() const
{
    std::vector<QByteArray> bodies;
    for (const FakeRequest& request : fake_.requestsWhere(isMessageSend)) bodies.push_back(request.body);
    return bodies;
}

ScriptedInboxRoutes::ScriptedInboxRoutes(FakeServer& server)
    : InboxRoutes(server), ScriptedLayer(server),
      refusals_(server, [](const FakeRequest& r) { return r.method == "GET" && r.path == u"/messages/sync"; })
{
    addSyncMember([this](const QByteArray&, Json& body) {
        // Assigned over the finished members, so an extra with the name of one already there wins.
        // The map is read at each sync, so a test may change it between two of them.
        for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
    });
}

int ScriptedInboxRoutes::syncRequests() const { return fake_.count("GET", QStringLiteral("/messages/sync")); }

ScriptedGroupRoutes::ScriptedGroupRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : GroupRoutes(server, inbox), ScriptedLayer(server), refusals_(server, isGroupWrite)
{
    shapeJson(isGroupSend, [this](const FakeRequest&, Json& answer) {
        // Read as each answer is shaped, so switching it affects later sends only.
        if (answerRecalled) answer["recalled"] = true;
    });
}

int ScriptedGroupRoutes::listRequests() const { return fake_.count("GET", QStringLiteral("/groups")); }

std::vector<Json> ScriptedGroupRoutes::sendBodies() const
{
    std::vector<Json> bodies;
    // A send without a body is listed as an empty object, which keeps one entry per send and the
    // positions in step with them.
    for (const FakeRequest& request : fake_.requestsWhere(isGroupSend))
        bodies.push_back(request.body.isEmpty() ? Json::object() : parseJson(request.body));
    return bodies;
}

ScriptedTaskRoutes::ScriptedTaskRoutes(FakeServer& server, server::InboxRoutes* inbox)
    : TaskRoutes(server, inbox), ScriptedLayer(server),
      writeReplies(server,
                   [this, alive = life()](const FakeRequest& r) {
                       // The life check has to come first: userOf needs this object, and the
                       // queue's interceptor may still be called after it has gone. The layer is a
                       // base and so is built before this member, which is why life() can be used
                       // here.
                       return !alive.expired() && r.method == "POST" && !taskPathOf(r).isEmpty() && !userOf(r).isEmpty();
                   }),
      echoReplies(server, [](const FakeRequest& r) { return r.method == "GET" && r.path == u"/collaboration/cards/echoes"; })
{
    intercept([this](const FakeRequest& request) -> std::optional<FakeReply> {
        const QStringList parts = taskPathOf(request);
        // Five parts address a single task. The id is decoded before the lookup, so missingTasks
        // holds plain ids: "a%2Fb" in the path is found as "a/b". Without a user the request goes
        // on to the routes.
        if (request.method == "GET" && parts.size() == 5 && !userOf(request).isEmpty()
            && missingTasks.contains(QUrl::fromPercentEncoding(parts[4].toUtf8())))
            return FakeReply::json(R"({"detail":"Task not found"})", 404);
        // An acknowledgement takes the user's extra echoes of those tasks too.
        if (request.method == "POST" && request.path == u"/collaboration/cards/ack") {
            QSet<QString> ids;
            for (const Json& id : parseJson(request.body).value("task_ids", Json::array())) ids.insert(jsonString(id).value_or(QString()));
            // Extras that are not objects stay, however malformed a test made them, as there is no
            // task id to match. The request then still goes on, so the routes clear their own
            // echoes.
            std::erase_if(extraEchoes[userOf(request)], [&](const Json& echo) {
                return echo.is_object() && ids.contains(jsonString(echo.value("task_id", Json())).value_or(QString()));
            });
        }
        return std::nullopt;
    });
    shapeJson(isTaskList, [this](const FakeRequest& request, Json& answer) {
        if (!editPage) return;
        const QString after = QUrlQuery(request.query).queryItemValue(QStringLiteral("after"));
        // The cursor is one character and then a number: "p50" gives 50. No cursor means the first
        // page, passed as 0.
        editPage(after.isEmpty() ? 0 : after.mid(1).toInt(), userOf(request), answer);
    });
    shapeJson([](const FakeRequest& r) { return r.method == "GET" && r.path == u"/collaboration/cards/echoes"; },
              [this](const FakeRequest& request, Json& answer) {
                  const std::vector<Json>& extras = extraEchoes[userOf(request)];
                  if (extras.empty()) return;
                  // The extras first, then the routes' own up to the page of 50.
                  Json list = Json(extras);
                  // Three extras leave room for 47 of the routes' echoes. The extras themselves
                  // are not cut, so 60 of them give a page of 60 with none of the routes' own.
                  for (const Json& echo : answer["echoes"])
                      if (list.size() < 50) list.push_back(echo);
                  answer["echoes"] = std::move(list);
              });
}

std::vector<FakeRequest> ScriptedTaskRoutes::writes() const
{
    // The same test as for writeReplies, so what is listed here is what a queued write reply can
    // answer.
    return fake_.requestsWhere([this](const FakeRequest& r) { return r.method == "POST" && !taskPathOf(r).isEmpty() && !userOf(r).isEmpty(); });
}

int ScriptedTaskRoutes::listRequests() const { return static_cast<int>(fake_.requestsWhere(isTaskList).size()); }

ScriptedCallRoutes::ScriptedCallRoutes(FakeServer& server, Clock& clock)
    : ServerClockOf{SkewedClock(clock)}, CallRoutes(server, serverClock), ScriptedLayer(server),
      configReplies(server, [](const FakeRequest& r) { return r.method == "GET" && r.path == u"/calls/config"; })
{
    shapeJson(isCallSync, [this](const FakeRequest& request, Json& answer) {
        Json& queued = answer["signals"];
        if (entryWithoutId && !queued.empty()) {
            // A copy is changed and the original stays: signals a, b become a, b and a once more
            // without its id. An empty list stays empty.
            Json nameless = queued.front();
            nameless.erase("id");
            queued.push_back(nameless);
        }
        // Added after the ids the routes report themselves; a user without an entry adds none.
        for (const QString& id : endedCallIds.value(userOf(request))) answer["ended_call_ids"].push_back(id.toStdString());
        // Put in as text, unchecked, so a test can send a time that does not parse.
        if (serverTimeText) answer["server_time"] = serverTimeText->toStdString();
    });
}

ScriptedSocialRoutes::ScriptedSocialRoutes(FakeServer& server) : SocialRoutes(server), ScriptedLayer(server)
{
    intercept([this](const FakeRequest& request) -> std::optional<FakeReply> {
        if (request.method != "GET" || !request.path.startsWith(u"/social/spaces/") || !request.path.endsWith(u"/people"))
            return std::nullopt;
        // Noted whether or not the request then fails. Only the failures are answered here: at 1,
        // the first request gets a 500 and the next reaches the routes' own list.
        peopleQueries << QUrlQuery(request.query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        if (failPeople <= 0) return std::nullopt;
        --failPeople;
        return FakeReply::json(R"({"detail":"People unavailable"})", 500);
    });
}

} // namespace kavo::test
