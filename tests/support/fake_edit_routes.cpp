// The fake server's edit, recall, conversation delete and notification cancellation routes.
#include "tests/support/fake_edit_routes.h"

#include <optional>

namespace kavo::test {

FakeEditRoutes::FakeEditRoutes(FakeServer& server) : server_(server)
{
    for (const QString& path :
         {editPath, relayEditPath, recallPath, relayRecallPath, deletePeerPath, cancellationsPath})
        server_.route("POST", path, [this, path](const FakeRequest& request) { return answer(path, request); });
}

void FakeEditRoutes::addSession(const QByteArray& token)
{
    sessions_.insert(token);
}

void FakeEditRoutes::refuseNext(const QString& path, int status, const QByteArray& detail, int times)
{
    for (int i = 0; i < times; ++i) refusals_[path].emplace_back(status, detail);
}

std::vector<Json> FakeEditRoutes::bodies(const QString& path) const
{
    const auto found = bodies_.find(path);
    return found == bodies_.end() ? std::vector<Json>() : found->second;
}

FakeReply FakeEditRoutes::answer(const QString& path, const FakeRequest& request)
{
    const Json body = parseJson(request.body);
    bodies_[path].push_back(body);
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    std::optional<std::pair<int, QByteArray>> refused;
    if (!sessions_.contains(token)) {
        refused.emplace(401, "Invalid token");
    } else if (auto& queued = refusals_[path]; !queued.empty()) {
        refused = queued.front();
        queued.pop_front();
    }
    if (refused) return FakeReply::json(dumpJson(Json{{"detail", refused->second.toStdString()}}), refused->first);
    Json reply = Json::object();
    if (path == editPath || path == relayEditPath) {
        const QString id = jsonString(body.value("message_id", Json())).value_or(QString());
        reply["edited_at"] = editedAt;
        reply["version"] = ++versions_[id];
    } else if (path == cancellationsPath) {
        Json ids = Json::array();
        if (const Json* asked = jsonMember(body, "event_ids"); asked && asked->is_array())
            for (const Json& item : *asked)
                if (const auto id = jsonString(item); id && resolved.contains(*id)) ids.push_back(id->toStdString());
        for (const QString& id : extraResolved) ids.push_back(id.toStdString());
        reply["version"] = 1;
        reply["resolved_event_ids"] = std::move(ids);
    } else {
        reply["ok"] = true;
    }
    return FakeReply::json(dumpJson(reply));
}

} // namespace kavo::test
