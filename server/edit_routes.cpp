// The server's edit, recall, conversation delete and notification cancellation routes.
#include "server/edit_routes.h"

#include "base/clock.h"
#include "server/inbox_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

namespace kavo::server {

EditRoutes::EditRoutes(RouteTable& server, InboxRoutes* inbox, const Clock* clock) : inbox_(inbox), clock_(clock)
{
    // The lambda copies the path, as the loop's list is gone by the time a request comes, and
    // keeps a pointer to this object, which must therefore outlive the routes.
    for (const QString& path : {editPath, relayEditPath, recallPath, relayRecallPath, deletePeerPath, cancellationsPath})
        server.route("POST", path, [this, path](const Request& request) { return answer(path, request); });
}

void EditRoutes::addSession(const QByteArray& token, const QString& userId, const QString& publicKey)
{
    sessions_[token] = userId;
    // The first token registered for a user names that user's queue for good. With tokens A and
    // then B, both sign the user in, but items still go to A's queue.
    if (!queues_.contains(userId)) queues_[userId] = token;
    // An empty key leaves an earlier one in place.
    if (!publicKey.isEmpty()) keys_[userId] = publicKey;
}

Reply EditRoutes::answer(const QString& path, const Request& request)
{
    const QString user = sessions_.value(request.bearer());
    // An unknown token looks up as an empty user.
    if (user.isEmpty()) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    const bool changes = path == editPath || path == relayEditPath || path == recallPath || path == relayRecallPath;
    // Settled before a version is raised or an item queued, so a refused change leaves no trace.
    if (changes && senderOf) {
        const std::optional<QString> sender = senderOf(textOf(body, "message_id"));
        if (sender && *sender != user) return refusal(403, "Only the sender can change a message");
    }
    Json reply = Json::object();
    if (path == editPath || path == relayEditPath) {
        const QString id = textOf(body, "message_id");
        if (id.isEmpty()) return refusal(422, "message_id required");
        reply["edited_at"] = clock_ ? clock_->now().toIso() : unclockedEditTime;
        // Counted per message and shared by both edit paths: the first edit answers 1, the next 2.
        reply["version"] = ++versions_[id];
        // The relay path gets the same reply but queues nothing for the peer.
        if (path == editPath) deliverEdit(user, body, reply);
    } else if (path == cancellationsPath) {
        Json ids = Json::array();
        if (const Json* asked = jsonMember(body, "event_ids"); asked && asked->is_array())
            for (const Json& item : *asked)
                if (const auto id = jsonString(item); id && resolved.contains(*id)) ids.push_back(id->toStdString());
        reply["version"] = 1;
        reply["resolved_event_ids"] = std::move(ids);
    } else {
        if (path == recallPath) deliverRecall(user, body);
        reply["ok"] = true;
    }
    return Reply::json(dumpJson(reply));
}

void EditRoutes::deliverEdit(const QString& sender, const Json& body, const Json& reply)
{
    const QString peer = textOf(body, "peer_id");
    // A peer without a registered session has no queue; the sender still gets the normal reply.
    if (!inbox_ || !queues_.contains(peer)) return;
    Json item = Json::object();
    item["message_id"] = textOf(body, "message_id");
    item["sender_id"] = sender;
    // Time and version are taken from the finished reply, so both sides hold the same values; the
    // reply must be filled before this call.
    item["version"] = reply["version"];
    item["edited_at"] = reply["edited_at"];
    item["sender_public_key"] = keys_.value(sender);
    item["ciphertext"] = textOf(body, "ciphertext");
    inbox_->queueEditFor(queues_.value(peer), std::move(item));
}

void EditRoutes::deliverRecall(const QString& sender, const Json& body)
{
    const QString peer = textOf(body, "peer_id");
    const QString id = textOf(body, "message_id");
    // Recall does not refuse an empty id earlier, so it is stopped here.
    if (!inbox_ || !queues_.contains(peer) || id.isEmpty()) return;
    // The copy may be on the peer's device already although not yet consumed: its place in the queue goes
    // to the recalled item, which deletes the device's copy, or finds none.
    inbox_->removeFor(queues_.value(peer), id);
    // Queued only after the removal, which goes by the same id and would otherwise take this item
    // out too.
    Json item = Json::object();
    item["id"] = id;
    item["sender_id"] = sender;
    item["recalled_at"] = clock_ ? clock_->now().toIso() : unclockedEditTime;
    inbox_->queueFor(queues_.value(peer), std::move(item));
}

} // namespace kavo::server
