// The server's message routes: the server keeps one message per (sender, client message id) and
// answers a repeated send with the original id and time.
#include "server/message_routes.h"

#include "base/clock.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "server/inbox_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

namespace kavo::server {
MessageRoutes::MessageRoutes(RouteTable& server, InboxRoutes* inbox) : server_(server), inbox_(inbox)
{
    // Both handlers capture this object, so it has to outlive every request the route table
    // dispatches. The flag is the sole difference between the two paths: it chooses where the
    // ciphertext is read from and keeps relayed sends out of the sync queue.
    server_.route("POST", QStringLiteral("/messages/send"), [this](const Request& r) { return send(r, false); });
    server_.route("POST", QStringLiteral("/devices/messages/send"), [this](const Request& r) { return send(r, true); });
}

void MessageRoutes::addSession(const QByteArray& token, const QString& userId)
{
    sessions_[token] = userId;
}

void MessageRoutes::setPublicKey(const QString& userId, const QString& key)
{
    keys_[userId] = key;
    // The handler looks the key up when the request arrives, so a key set later for the same user
    // is answered even by the handler registered first.
    server_.route("GET", QStringLiteral("/keys/") + userId, [this](const Request& r) { return keys(r); });
}

Reply MessageRoutes::keys(const Request& request)
{
    // The id is whatever follows the prefix: "/keys/ann" gives "ann".
    const QString userId = request.path.mid(QStringLiteral("/keys/").size());
    if (!keys_.contains(userId)) return refusal(404, "User key is unavailable");
    Json body = Json::object();
    body["user_id"] = userId;
    body["public_key"] = keys_.value(userId);
    return Reply::json(dumpJson(body));
}

std::optional<QString> MessageRoutes::senderOf(const QString& messageId) const
{
    for (const Stored& message : messages_)
        if (message.messageId == messageId) return message.sender;
    return std::nullopt;
}

Reply MessageRoutes::send(const Request& request, bool relayed)
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    if (!sessions_.contains(token)) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    Stored message;
    message.sender = sessions_.value(token);
    message.receiver = jsonString(body.value("receiver_id", Json())).value_or(QString());
    message.clientMessageId = jsonString(body.value("client_message_id", Json())).value_or(QString());
    message.burnAfterRead = body.value("burn_after_read", false);
    message.messageType = jsonString(body.value("message_type", Json())).value_or(QStringLiteral("text"));
    message.mediaId = jsonString(body.value("media_id", Json())).value_or(QString());
    message.isVoice = body.value("is_voice", false);
    message.relayed = relayed;
    // This runs before the search for an earlier copy, so once a block is in place even the repeat
    // of an accepted send is refused. A send without a receiver skips the check.
    if (blocked && !message.receiver.isEmpty() && blocked(message.sender, message.receiver))
        return refusal(403, "Message is blocked");
    if (relayed) {
        // A relayed send carries a list of envelopes; the first one's ciphertext stands for the
        // message, and with no list or an empty one it stays empty.
        if (const Json* envelopes = jsonMember(body, "envelopes"); envelopes && envelopes->is_array()
                                                                   && !envelopes->empty())
            message.ciphertext = jsonString(envelopes->front().value("ciphertext", Json())).value_or(QString());
    } else {
        message.ciphertext = jsonString(body.value("ciphertext", Json())).value_or(QString());
    }
    const Stored* kept = nullptr;
    for (const Stored& earlier : messages_)
        if (earlier.sender == message.sender && earlier.clientMessageId == message.clientMessageId) kept = &earlier;
    if (!kept) {
        // Messages are only ever appended, so the size plus one is a number not yet given. The
        // third message is "srv-3", or "srv-b-3" when idRun is "b".
        message.messageId = QStringLiteral("srv-%1%2").arg(idRun.isEmpty() ? QString() : idRun + u'-').arg(messages_.size() + 1);
        // Without a clock one second apart from a fixed start, so every message has its own time.
        message.sentAt = clock ? clock->now().toIso()
                               : Timestamp::fromMicros(1'767'225'600'000'000 + 1'000'000 * std::int64_t(messages_.size() + 1)).toIso();
        messages_.push_back(message);
        // Taken after push_back, because growing the vector may move its elements and leave older
        // pointers dangling.
        kept = &messages_.back();
        // A reverse search through the sessions: a user with several tokens gets the first in key
        // order, and an unknown receiver gives an empty token. The message is then stored and
        // answered but not queued. Standing inside the branch for new messages, this queues a
        // repeated send just once.
        const QByteArray receiverToken = sessions_.key(message.receiver);
        if (inbox_ && !relayed && !receiverToken.isEmpty()) {
            Json item = Json::object();
            item["id"] = message.messageId;
            item["sender_id"] = message.sender;
            item["sender_public_key"] = keys_.value(message.sender);
            item["ciphertext"] = message.ciphertext;
            item["message_type"] = message.messageType;
            if (!message.mediaId.isEmpty()) item["media_id"] = message.mediaId;
            if (message.isVoice) item["is_voice"] = true;
            item["burn_after_read"] = message.burnAfterRead;
            item["sent_at"] = message.sentAt;
            inbox_->queueFor(receiverToken, std::move(item));
        }
    }
    // Built from the kept message, so a repeat gets the first send's id and time even if its other
    // fields differ.
    Json reply = Json::object();
    reply["message_id"] = kept->messageId;
    reply["sent_at"] = kept->sentAt;
    return Reply::json(dumpJson(reply));
}

} // namespace kavo::server
