// The server's inbox routes: "/messages/sync" answers the token's queue, "/messages/consume" and
// "/messages/edits/ack" take items off it.
#include "server/inbox_routes.h"

#include "server/request_reader.h"
#include "server/route_replies.h"

#include <algorithm>

namespace kavo::server {
// The handlers keep a pointer to this object, so it must stay at its address for as long as the
// table may call them.
InboxRoutes::InboxRoutes(RouteTable& server)
{
    server.route("GET", QStringLiteral("/messages/sync"), [this](const Request& r) { return sync(r); });
    server.route("POST", QStringLiteral("/messages/consume"), [this](const Request& r) { return consume(r); });
    server.route("POST", QStringLiteral("/messages/edits/ack"), [this](const Request& r) { return acknowledge(r); });
}

void InboxRoutes::setToken(const QByteArray& token)
{
    if (token == token_) return;
    // The queue is moved out before its entry is erased, then replaces whatever the new token had.
    // Requests with the old token are refused afterwards, as its entry is gone.
    Queue queue = std::move(own());
    queues_.erase(token_);
    token_ = token;
    queues_[token_] = std::move(queue);
}

bool InboxRoutes::removeFor(const QByteArray& token, const QString& id)
{
    // Looked up with find, since the index operator would create a queue and so make an unknown
    // token valid.
    const auto found = queues_.find(token);
    if (found == queues_.end()) return false;
    return std::erase_if(found->second.items, [&](const Json& item) { return textOf(item, "id") == id; }) > 0;
}

// A header without the "Bearer " prefix is taken whole as the token.
InboxRoutes::Queue* InboxRoutes::queueOf(const Request& request)
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    const auto found = queues_.find(token);
    return found == queues_.end() ? nullptr : &found->second;
}

// The handlers call this first and dereference queueOf only after it passes.
std::optional<Reply> InboxRoutes::tokenRefusal(const Request& request)
{
    if (!queueOf(request)) return server::refusal(401, "Invalid token");
    return std::nullopt;
}

Reply InboxRoutes::sync(const Request& request)
{
    if (auto refused = tokenRefusal(request)) return *refused;
    const Queue& queue = *queueOf(request);
    Json body = Json::object();
    // Members are written first, so messages and edits win over a member of the same name. Nothing
    // leaves the queue here, so a repeated sync answers it again.
    for (const auto& member : members_) member(request.bearer(), body);
    body["messages"] = Json(queue.items);
    body["edits"] = Json(queue.edits);
    return Reply::json(dumpJson(body));
}

Reply InboxRoutes::consume(const Request& request)
{
    if (auto refused = tokenRefusal(request)) return *refused;
    const Reply reply = consumeReply_ ? consumeReply_(request) : Reply::json("{}");
    // Any other status returns before the queue is touched, so the same ids can be reported again.
    if (reply.status != 200) return reply;
    const Json body = requestObject(request.body);
    const Json* ids = jsonMember(body, "message_ids");
    QStringList taken;
    if (ids && ids->is_array())
        for (const Json& id : *ids) taken << jsonString(id).value_or(QString());
    Queue& queue = *queueOf(request);
    // The log takes the reported ids as they come, whether or not the queue held them.
    queue.consumed << taken;
    std::erase_if(queue.items, [&](const Json& item) { return taken.contains(textOf(item, "id")); });
    return reply;
}

Reply InboxRoutes::acknowledge(const Request& request)
{
    if (auto refused = tokenRefusal(request)) return *refused;
    const Json body = requestObject(request.body);
    const Json* edits = jsonMember(body, "edits");
    if (!edits || !edits->is_array()) return server::refusal(422, "edits required");
    Queue& queue = *queueOf(request);
    for (const Json& edit : *edits) {
        const QString id = textOf(edit, "message_id");
        const Json* version = jsonMember(edit, "version");
        // A missing or unreadable version becomes -1 and is logged as such.
        const std::int64_t number = version ? jsonInt64(*version).value_or(-1) : -1;
        queue.acknowledged << id + u'@' + QString::number(number);
        // Both id and version must match: acknowledging m1 at version 1 leaves m1 at version 2
        // queued.
        std::erase_if(queue.edits, [&](const Json& queued) {
            const Json* queuedVersion = jsonMember(queued, "version");
            return textOf(queued, "message_id") == id && queuedVersion && jsonInt64(*queuedVersion) == number;
        });
    }
    return Reply::json("{}");
}

} // namespace kavo::server
