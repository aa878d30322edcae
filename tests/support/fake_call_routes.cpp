// The fake server's call signalling and call network routes.
#include "tests/support/fake_call_routes.h"

#include "tests/support/virtual_clock.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace kavo::test {

namespace {

// Plays the server side of call signalling from memory. A posted signal goes into one lasting
// list, and its id joins the receiver's queue. Sync reads that queue without emptying it, so a
// signal comes back on every sync until an ack from the same receiver takes its id out. Users have
// to be added before their tokens, or signals addressed to them, are accepted. Times come from the
// virtual clock plus a skew, and the config route answers from queued replies, generated leases or
// a fixed answer.
FakeReply callRefusal(int status, const char* detail)
{
    return FakeReply::json(dumpJson(Json{{"detail", detail}}), status);
}

} // namespace

FakeCallRoutes::FakeCallRoutes(FakeServer& server, VirtualClock& clock) : server_(server), clock_(clock)
{
    // The handlers hold a bare pointer to this object, so it has to live as long as the server can
    // still be asked for these paths.
    server_.route("POST", QStringLiteral("/calls/signal"), [this](const FakeRequest& r) { return signal(r); });
    server_.route("GET", QStringLiteral("/calls/sync"), [this](const FakeRequest& r) { return sync(r); });
    server_.route("POST", QStringLiteral("/calls/ack"), [this](const FakeRequest& r) { return ack(r); });
    server_.route("GET", QStringLiteral("/calls/config"), [this](const FakeRequest&) { return config(); });
}

void FakeCallRoutes::addUser(const QByteArray& token, const QString& userId, const QString& publicKey)
{
    // Several tokens may name the same user. The key is held once per user, so a later call with
    // another key replaces it for all of that user's sessions.
    sessions_[token] = userId;
    keys_[userId] = publicKey;
}

// The skew moves the server's time alone; the shared virtual clock stays as it is.
Timestamp FakeCallRoutes::serverNow() const { return clock_.now().plusMicros(skew.count()); }

QString FakeCallRoutes::userOf(const FakeRequest& request) const
{
    // The token is looked up with or without its "Bearer " prefix. An unknown or absent one gives
    // an empty id, which the handlers turn into a 401.
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    return sessions_.value(token);
}

FakeReply FakeCallRoutes::signal(const FakeRequest& request)
{
    const QString sender = userOf(request);
    if (sender.isEmpty()) return callRefusal(401, "Invalid token");
    const Json outer = parseJson(request.body);
    const QString receiver = jsonString(outer.value("receiver_id", Json())).value_or(QString());
    // A receiver is known when at least one session token maps to it. The check comes before the
    // id counter moves, so a refused post uses up no number and leaves nothing in the list or the
    // queues.
    if (!outer.is_object() || !sessions_.values().contains(receiver)) return callRefusal(404, "Unknown receiver");
    Signal posted{QStringLiteral("sig-%1").arg(++nextId_), sender, receiver, outer, serverNow()};
    // The id is queued before the signal is moved into the list; after the move, the reply has to
    // read it from the stored element.
    queues_[receiver].append(posted.serverId);
    posted_.push_back(std::move(posted));
    return FakeReply::json(dumpJson(Json{{"id", posted_.back().serverId.toStdString()}}));
}

FakeReply FakeCallRoutes::sync(const FakeRequest& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return callRefusal(401, "Invalid token");
    Json queued = Json::array();
    // The queue sets the order, not the list of posts: a signal put back by deliverAgain comes
    // after those still waiting. Reading with value() leaves no empty queue behind for a user who
    // has none.
    for (const QString& id : queues_.value(user)) {
        for (const Signal& signal : posted_) {
            if (signal.serverId != id) continue;
            // The sender's key is looked up now, not when the signal was posted, so a key changed
            // in between shows on older signals too. Fields missing from the posted body go out as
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
    // The nameless entry is a copy of the first queued signal, added after the real ones. With an
    // empty queue there is nothing to copy and the list stays empty.
    if (entryWithoutId && !queued.empty()) {
        Json nameless = queued.front();
        nameless.erase("id");
        queued.push_back(nameless);
    }
    Json ended = Json::array();
    for (const QString& id : endedCallIds.value(user)) ended.push_back(id.toStdString());
    // A scripted text goes out exactly as given, so it need not be a valid time.
    const QString serverTime = serverTimeText.value_or(serverNow().toIso());
    return FakeReply::json(dumpJson(Json{{"server_time", serverTime.toStdString()}, {"signals", queued}, {"ended_call_ids", ended}}));
}

FakeReply FakeCallRoutes::ack(const FakeRequest& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return callRefusal(401, "Invalid token");
    const Json body = parseJson(request.body);
    const Json* ids = jsonMember(body, "signal_ids");
    if (!ids || !ids->is_array()) return callRefusal(422, "signal_ids required");
    for (const Json& id : *ids) {
        const QString text = jsonString(id).value_or(QString());
        // Only an id that was waiting for this user is logged. With sig-1 queued, acking ["sig-1",
        // "sig-1"] logs it once; another user's id or a non-string entry changes nothing, and the
        // reply is still 200.
        if (queues_[user].removeAll(text) > 0) acknowledged_.append(text);
    }
    return FakeReply::json("{}");
}

FakeReply FakeCallRoutes::config()
{
    // Queued replies come first, one per request, and do not advance the lease counter.
    if (!configReplies.empty()) {
        FakeReply reply = configReplies.front();
        configReplies.pop_front();
        return reply;
    }
    // The number is padded to four digits, so the first lease is "lease-0001" and each later
    // answer gets a fresh id.
    if (leases) return FakeReply::json(dumpJson(leaseAnswer(*leases, QStringLiteral("lease-%1").arg(++leasesIssued_, 4, 10, QLatin1Char('0')))));
    return FakeReply::json(dumpJson(configAnswer));
}

Json FakeCallRoutes::leaseAnswer(const LeaseTerms& terms, const QString& leaseId) const
{
    constexpr std::int64_t second = 1'000'000;
    // Integer division drops the part below a second: 12,345,678 microseconds become 12,000,000.
    // This keeps the expiry in the username equal to the one in expires_at.
    const Timestamp issued = Timestamp::fromMicros(serverNow().micros() / second * second);
    const Timestamp until = issued.plusMicros(std::int64_t(terms.lifetime) * second);
    // The username carries the expiry in seconds: issued at 12 with a lifetime of 600, it is
    // "612:kavos". The credential is the Base64 HMAC-SHA1 of exactly this text under the terms'
    // secret, so the two must be made together.
    const QString username = QStringLiteral("%1:kavos").arg(until.micros() / second);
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

QStringList FakeCallRoutes::typesFrom(const QString& sender) const
{
    QStringList types;
    // A signal without a text type still adds an empty string, so positions match the order of the
    // sender's posts.
    for (const Signal& signal : posted_)
        if (signal.sender == sender) types << jsonString(signal.outer.value("signal_type", Json())).value_or(QString());
    return types;
}

void FakeCallRoutes::deliverAgain(const QString& serverId)
{
    // Works from the lasting list, so an acknowledged signal can be queued again. One that is
    // still waiting is not added twice, and an unknown id does nothing.
    for (const Signal& signal : posted_)
        if (signal.serverId == serverId && !queues_[signal.receiver].contains(serverId)) queues_[signal.receiver].append(serverId);
}

QString FakeCallRoutes::firstOf(const QString& sender, const QString& type) const
{
    // The oldest match wins; an empty string means there is none.
    for (const Signal& signal : posted_)
        if (signal.sender == sender && signal.outer.value("signal_type", Json()) == type.toStdString()) return signal.serverId;
    return {};
}

int FakeCallRoutes::pending(const QString& receiver) const { return int(queues_.value(receiver).size()); }

int FakeCallRoutes::syncs() const { return server_.count("GET", QStringLiteral("/calls/sync")); }

int FakeCallRoutes::configGets() const { return server_.count("GET", QStringLiteral("/calls/config")); }

} // namespace kavo::test
