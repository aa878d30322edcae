// The server's shared pin routes.
#include "server/pin_routes.h"

#include "server/inbox_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QUrl>
#include <QUrlQuery>

namespace kavo::server {
namespace {

const QString pinPrefix = QStringLiteral("/messages/pins/");

} // namespace

// The handlers and the inbox member keep this object's address, so it must outlive every request
// and sync that can reach them.
PinRoutes::PinRoutes(RouteTable& server, InboxRoutes* inbox)
{
    server.route("GET", QStringLiteral("/messages/pins"), [this](const Request& request) {
        // One page holds every pin: there is no page after it.
        if (!QUrlQuery(request.query).queryItemValue(QStringLiteral("after")).isEmpty()) return refusal(404, "Not found");
        return Reply::json(dumpJson(snapshot(userOf(request))));
    });
    server.routePrefix("GET", pinPrefix, [this](const Request& request) { return conversation(request); });
    server.routePrefix("POST", pinPrefix, [this](const Request& request) { return conversation(request); });
    if (inbox)
        inbox->addSyncMember([this](const QByteArray& token, Json& body) {
            body["shared_pins"] = snapshot(sessions_.value(token));
        });
}

void PinRoutes::addSession(const QByteArray& token, const QString& userId)
{
    sessions_[token] = userId;
}

Json PinRoutes::pinJson(const QString& userId, const QString& peerId) const
{
    Pin pin;
    // Looked up with find, since a const read must not add entries. A pair without a pin reads as
    // message_id null at revision 0, the revision a first POST has to send.
    if (const auto user = pins_.find(userId); user != pins_.end())
        if (const auto found = user->second.find(peerId); found != user->second.end()) pin = found->second;
    Json value = Json::object();
    value["peer_id"] = peerId.toStdString();
    value["message_id"] = pin.messageId ? Json(pin.messageId->toStdString()) : Json();
    value["revision"] = pin.revision;
    value["pending_delivery"] = pin.pendingDelivery;
    return value;
}

Json PinRoutes::snapshot(const QString& userId) const
{
    Json list = Json::array();
    // A cleared pin stays in the map, so it is still listed, with message_id null and its last
    // revision.
    if (const auto user = pins_.find(userId); user != pins_.end())
        for (const auto& [peer, pin] : user->second) list.push_back(pinJson(userId, peer));
    return Json{{"protocol", 1}, {"pins", std::move(list)}, {"next", nullptr}};
}

Reply PinRoutes::conversation(const Request& request)
{
    const QString user = userOf(request);
    const QString peer = QUrl::fromPercentEncoding(request.path.mid(pinPrefix.size()).toUtf8());
    // Tested after decoding, so a peer sent with "%2F" is refused like one with a plain slash.
    if (peer.isEmpty() || peer.contains(u'/')) return refusal(404, "Not found");
    if (request.method == "POST") {
        const Json body = requestObject(request.body);
        Pin pin = pinsOf(user)[peer];
        const Json* expected = jsonMember(body, "expected_message_id");
        // No revision is checked here. If the pin has moved to another message, nothing changes
        // and the answer is the current pin, so a repeated clean-up has no effect.
        if (expected && expected->is_string()) {
            // A clean-up: only the pin it expects goes.
            if (pin.messageId && pin.messageId->toStdString() == expected->get<std::string>()) {
                pin.messageId.reset();
                ++pin.revision;
            }
        } else {
            const Json* revision = jsonMember(body, "revision");
            // With revision 3 stored, a POST sending 3 is taken and stores 4; a second one still
            // sending 3 gets 409.
            if (!revision || !revision->is_number_integer() || revision->get<std::int64_t>() != pin.revision)
                return refusal(409, "Stale pin revision");
            const Json* message = jsonMember(body, "message_id");
            // A message_id that is missing, null or not a string clears the pin, and the revision
            // rises just as for a new one.
            pin.messageId = message && message->is_string() ? std::optional<QString>(QString::fromStdString(message->get<std::string>()))
                                                            : std::nullopt;
            ++pin.revision;
        }
        // One pin per conversation: both sides hold it.
        pinsOf(user)[peer] = pin;
        // The peer's copy is overwritten whole, so both sides hold the same revision and either
        // can send the next change. With oneself as peer there is one entry, already written.
        if (user != peer) pinsOf(peer)[user] = pin;
    }
    return Reply::json(dumpJson(Json{{"protocol", 1}, {"pin", pinJson(user, peer)}}));
}

} // namespace kavo::server
