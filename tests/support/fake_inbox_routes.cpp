// The fake server's inbox routes: "/messages/sync" answers the token's queue, "/messages/consume" and
// "/messages/edits/ack" take items off it.
#include "tests/support/fake_inbox_routes.h"

#include "tests/support/fake_route_replies.h"

#include <algorithm>

namespace kavo::test {
namespace {

} // namespace

// Answers three routes from queues kept by bearer token. A sync only reads the token's queue, so
// the same items come back until a consumption or an acknowledgement takes them off. Each handler
// first calls refusal(), which makes the later dereference of queueOf() valid. The route handlers
// hold this object's address, so it must stay in place while the server can call them.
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

// The queue moves to the new token with its items and history, and the old token is then unknown
// and gets 401.
void FakeInboxRoutes::setToken(const QByteArray& token)
{
    if (token == token_) return;
    Queue queue = std::move(own());
    queues_.erase(token_);
    token_ = token;
    queues_[token_] = std::move(queue);
}

void FakeInboxRoutes::remove(const QString& id)
{
    std::erase_if(own().items, [&](const Json& item) { return fakeTextOf(item, "id") == id; });
}

FakeInboxRoutes::Queue* FakeInboxRoutes::queueOf(const FakeRequest& request)
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    const auto found = queues_.find(token);
    return found == queues_.end() ? nullptr : &found->second;
}

std::optional<FakeReply> FakeInboxRoutes::refusal(const FakeRequest& request)
{
    if (!queueOf(request)) return fakeRefusal(401, "Invalid token");
    return std::nullopt;
}

FakeReply FakeInboxRoutes::sync(const FakeRequest& request)
{
    ++syncRequests_;
    // The token check comes before the scripted refusals, so a 401 does not use one up. Only syncs
    // take from that list.
    if (auto refused = refusal(request)) return *refused;
    if (!refusals_.empty()) {
        const auto [status, detail] = refusals_.front();
        refusals_.pop_front();
        return fakeRefusal(status, detail);
    }
    const Queue& queue = *queueOf(request);
    Json body = extra;
    // Set after the copy of extra, so the queue wins over members of the same name in it.
    body["messages"] = Json(queue.items);
    body["edits"] = Json(queue.edits);
    return FakeReply::json(dumpJson(body));
}

FakeReply FakeInboxRoutes::consume(const FakeRequest& request)
{
    if (auto refused = refusal(request)) return *refused;
    const FakeReply reply = consumeReply_ ? consumeReply_(request) : FakeReply::json("{}");
    // Any other status leaves the queue and the consumed list as they were.
    if (reply.status != 200) return reply;
    const Json body = parseJson(request.body);
    const Json* ids = jsonMember(body, "message_ids");
    QStringList taken;
    if (ids && ids->is_array())
        for (const Json& id : *ids) taken << jsonString(id).value_or(QString());
    Queue& queue = *queueOf(request);
    queue.consumed << taken;
    std::erase_if(queue.items, [&](const Json& item) { return taken.contains(fakeTextOf(item, "id")); });
    return reply;
}

FakeReply FakeInboxRoutes::acknowledge(const FakeRequest& request)
{
    if (auto refused = refusal(request)) return *refused;
    const Json body = parseJson(request.body);
    const Json* edits = jsonMember(body, "edits");
    if (!edits || !edits->is_array()) return fakeRefusal(422, "edits required");
    Queue& queue = *queueOf(request);
    for (const Json& edit : *edits) {
        const QString id = fakeTextOf(edit, "message_id");
        const Json* version = jsonMember(edit, "version");
        // A missing or unreadable version counts as -1, so the edit is recorded as "m1@-1".
        const std::int64_t number = version ? jsonInt64(*version).value_or(-1) : -1;
        queue.acknowledged << id + u'@' + QString::number(number);
        // Id and version must both match: acknowledging m1 at version 2 leaves a queued version 3
        // of m1 in place.
        std::erase_if(queue.edits, [&](const Json& queued) {
            const Json* queuedVersion = jsonMember(queued, "version");
            return fakeTextOf(queued, "message_id") == id && queuedVersion && jsonInt64(*queuedVersion) == number;
        });
    }
    return FakeReply::json("{}");
}

} // namespace kavo::test
