// The fake server's inbox routes: "/messages/sync" answers the queue, "/messages/consume" and
// "/messages/edits/ack" take items off it.
#include "tests/support/fake_inbox_routes.h"

#include <algorithm>

namespace kavo::test {
namespace {

FakeReply refusalReply(int status, const QByteArray& detail)
{
    Json body = Json::object();
    body["detail"] = detail.toStdString();
    return FakeReply::json(dumpJson(body), status);
}

QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

} // namespace

FakeInboxRoutes::FakeInboxRoutes(FakeServer& server)
{
    server.route("GET", QStringLiteral("/messages/sync"), [this](const FakeRequest& r) { return sync(r); });
    server.route("POST", QStringLiteral("/messages/consume"), [this](const FakeRequest& r) { return consume(r); });
    server.route("POST", QStringLiteral("/messages/edits/ack"), [this](const FakeRequest& r) { return acknowledge(r); });
}

void FakeInboxRoutes::refuseNext(int status, const QByteArray& detail, int times)
{
    for (int i = 0; i < times; ++i) refusals_.emplace_back(status, detail);
}

void FakeInboxRoutes::remove(const QString& id)
{
    std::erase_if(items_, [&](const Json& item) { return textOf(item, "id") == id; });
}

std::optional<FakeReply> FakeInboxRoutes::refusal(const FakeRequest& request)
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    if (token != token_) return refusalReply(401, "Invalid token");
    return std::nullopt;
}

FakeReply FakeInboxRoutes::sync(const FakeRequest& request)
{
    ++syncRequests_;
    if (auto refused = refusal(request)) return *refused;
    if (!refusals_.empty()) {
        const auto [status, detail] = refusals_.front();
        refusals_.pop_front();
        return refusalReply(status, detail);
    }
    Json body = extra;
    body["messages"] = Json(items_);
    body["edits"] = Json(edits_);
    return FakeReply::json(dumpJson(body));
}

FakeReply FakeInboxRoutes::consume(const FakeRequest& request)
{
    if (auto refused = refusal(request)) return *refused;
    const FakeReply reply = consumeReply_ ? consumeReply_(request) : FakeReply::json("{}");
    if (reply.status != 200) return reply;
    const Json body = parseJson(request.body);
    const Json* ids = jsonMember(body, "message_ids");
    QStringList taken;
    if (ids && ids->is_array())
        for (const Json& id : *ids) taken << jsonString(id).value_or(QString());
    consumed_ << taken;
    std::erase_if(items_, [&](const Json& item) { return taken.contains(textOf(item, "id")); });
    return reply;
}

FakeReply FakeInboxRoutes::acknowledge(const FakeRequest& request)
{
    if (auto refused = refusal(request)) return *refused;
    const Json body = parseJson(request.body);
    const Json* edits = jsonMember(body, "edits");
    if (!edits || !edits->is_array()) return refusalReply(422, "edits required");
    for (const Json& edit : *edits) {
        const QString id = textOf(edit, "message_id");
        const Json* version = jsonMember(edit, "version");
        const std::int64_t number = version ? jsonInt64(*version).value_or(-1) : -1;
        acknowledged_ << id + u'@' + QString::number(number);
        std::erase_if(edits_, [&](const Json& queued) {
            const Json* queuedVersion = jsonMember(queued, "version");
            return textOf(queued, "message_id") == id && queuedVersion && jsonInt64(*queuedVersion) == number;
        });
    }
    return FakeReply::json("{}");
}

} // namespace kavo::test
