// The server's call signalling and call network routes.
#include "server/call_routes.h"

#include "base/clock.h"
#include "server/request_reader.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace kavo::server {

namespace {

Reply callRefusal(int status, const char* detail)
{
    return Reply::json(dumpJson(Json{{"detail", detail}}), status);
}

} // namespace

// The handlers capture `this` and the clock is held by reference, so this object must live as long
// as the table may call them, and the clock as long as this object.
CallRoutes::CallRoutes(RouteTable& server, const Clock& clock) : clock_(clock)
{
    server.route("POST", QStringLiteral("/calls/signal"), [this](const Request& r) { return signal(r); });
    server.route("GET", QStringLiteral("/calls/sync"), [this](const Request& r) { return sync(r); });
    server.route("POST", QStringLiteral("/calls/ack"), [this](const Request& r) { return ack(r); });
    server.route("GET", QStringLiteral("/calls/config"), [this](const Request&) { return config(); });
}

// A user may have several tokens but has one key: adding the user again under another token keeps
// the earlier token and replaces the key.
void CallRoutes::addUser(const QByteArray& token, const QString& userId, const QString& publicKey)
{
    sessions_[token] = userId;
    keys_[userId] = publicKey;
}

Timestamp CallRoutes::serverNow() const { return clock_.now(); }

QString CallRoutes::userOf(const Request& request) const
{
    QByteArray token = request.header("Authorization");
    // The prefix is optional; a header without it is taken whole as the token. An unknown token
    // gives the empty text, which the callers answer with 401.
    if (token.startsWith("Bearer ")) token = token.mid(7);
    return sessions_.value(token);
}

Reply CallRoutes::signal(const Request& request)
{
    const QString sender = userOf(request);
    if (sender.isEmpty()) return callRefusal(401, "Invalid token");
    const Json outer = requestObject(request.body);
    const QString receiver = jsonString(outer.value("receiver_id", Json())).value_or(QString());
    // The map runs from token to user, so the receiver is sought among its values. A receiver_id
    // that is absent or not a string becomes the empty text before this check.
    if (!outer.is_object() || !sessions_.values().contains(receiver)) return callRefusal(404, "Unknown receiver");
    Signal posted{QStringLiteral("sig-%1").arg(++nextId_), sender, receiver, outer, serverNow()};
    // The id is queued before the next line moves `posted` away; the reply then reads it from the
    // stored element.
    queues_[receiver].append(posted.serverId);
    posted_.push_back(std::move(posted));
    return Reply::json(dumpJson(Json{{"id", posted_.back().serverId.toStdString()}}));
}

// Reading leaves the queue as it is, so a signal comes with every sync until ack() removes it. The
// outer loop follows the queue, not the order of posting, so a signal queued again by
// deliverAgain() comes after those already waiting.
Reply CallRoutes::sync(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return callRefusal(401, "Invalid token");
    Json queued = Json::array();
    for (const QString& id : queues_.value(user)) {
        for (const Signal& signal : posted_) {
            if (signal.serverId != id) continue;
            // The key is looked up at delivery, not at posting: a change through setPresentedKey()
            // also shows on signals already waiting. Fields the sender left out are delivered as
            // empty strings.
            queued.push_back(Json{{"id", id.toStdString()},
                                   {"sender_id", signal.sender.toStdString()},
                                   {"sender_public_key", keys_.value(signal.sender).toStdString()},
                                   {"call_id", signal.outer.value("call_id", Json(""))},
                                   {"signal_type", signal.outer.value("signal_type", Json(""))},
                                   {"ciphertext", signal.outer.value("ciphertext", Json(""))},
                                   {"created_at", signal.createdAt.toIso().toStdString()}});
        }
    }
    return Reply::json(
        dumpJson(Json{{"server_time", serverNow().toIso().toStdString()}, {"signals", queued}, {"ended_call_ids", Json::array()}}));
}

Reply CallRoutes::ack(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return callRefusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    const Json* ids = jsonMember(body, "signal_ids");
    if (!ids || !ids->is_array()) return callRefusal(422, "signal_ids required");
    for (const Json& id : *ids) {
        const QString text = jsonString(id).value_or(QString());
        // Only ids found in this user's own queue are recorded. Repeated or unknown ids and those
        // of other receivers change nothing, and the reply is the same.
        if (queues_[user].removeAll(text) > 0) acknowledged_.append(text);
    }
    return Reply::json("{}");
}

Reply CallRoutes::config()
{
    // The number goes up only when a lease is answered here; a direct call of leaseAnswer() does
    // not use one up.
    if (leases) return Reply::json(dumpJson(leaseAnswer(*leases, QStringLiteral("lease-%1").arg(++leasesIssued_, 4, 10, QLatin1Char('0')))));
    return Reply::json(dumpJson(configAnswer));
}

Json CallRoutes::leaseAnswer(const LeaseTerms& terms, const QString& leaseId) const
{
    constexpr std::int64_t second = 1'000'000;
    // Integer division drops the part of a second: 12,345,678 microseconds become 12,000,000. With
    // a lifetime of 60 the lease ends at second 72 and the username is "72:kavos", so the username
    // and `expires_at` name the same instant.
    const Timestamp issued = Timestamp::fromMicros(serverNow().micros() / second * second);
    const Timestamp until = issued.plusMicros(std::int64_t(terms.lifetime) * second);
    const QString username = QStringLiteral("%1:kavos").arg(until.micros() / second);
    // The message comes first and the key second. The MAC covers the whole username, so another
    // expiry needs another credential.
    const QByteArray credential =
        QMessageAuthenticationCode::hash(username.toUtf8(), terms.secret, QCryptographicHash::Sha1).toBase64();
    const std::string url = terms.url.toStdString();
    return Json{{"ice_servers", Json::array({Json{{"urls", url},
                                                  {"username", username.toStdString()},
                                                  {"credential", credential.toStdString()}}})},
                {"ttl_seconds", terms.lifetime},
                {"owned_turn_refresh",
                 {{"version", 1},
                  {"policy", "offerer-coordinated-ice-v1"},
                  {"lease_id", leaseId.toStdString()},
                  {"issued_at", issued.toIso().toStdString()},
                  {"expires_at", until.toIso().toStdString()},
                  {"refresh_after_seconds", terms.refreshAfter},
                  {"admission_ids", {"admit-001"}},
                  {"owned_urls", {url}}}}};
}

// A type that is absent or not a string is listed as an empty text, so the list has one entry for
// each post of the sender.
QStringList CallRoutes::typesFrom(const QString& sender) const
{
    QStringList types;
    for (const Signal& signal : posted_)
        if (signal.sender == sender) types << jsonString(signal.outer.value("signal_type", Json())).value_or(QString());
    return types;
}

// An id still waiting is not queued twice, and an unknown id does nothing. The earlier entry in
// `acknowledged_` stays, so a second acknowledgement lists the id again.
void CallRoutes::deliverAgain(const QString& serverId)
{
    for (const Signal& signal : posted_)
        if (signal.serverId == serverId && !queues_[signal.receiver].contains(serverId)) queues_[signal.receiver].append(serverId);
}

// The comparison is between JSON values, so a signal without a type matches no text, not even the
// empty one. Without a match the result is empty.
QString CallRoutes::firstOf(const QString& sender, const QString& type) const
{
    for (const Signal& signal : posted_)
        if (signal.sender == sender && signal.outer.value("signal_type", Json()) == type.toStdString()) return signal.serverId;
    return {};
}

// Counts the whole queue, including signals no sync has fetched yet; an unknown receiver gives 0.
int CallRoutes::pending(const QString& receiver) const { return int(queues_.value(receiver).size()); }

} // namespace kavo::server
