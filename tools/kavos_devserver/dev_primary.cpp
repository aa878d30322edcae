// Primary accounts, their sign-in and their session's routes.
#include "dev_primary.h"

#include "dev_answers.h"
#include "dev_journal.h"
#include "replay_clock.h"

#include "base/bytes.h"
#include "base/clock.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/peer_envelope.h"
#include "crypto/random_source.h"
#include "dev_media.h"
#include "server/device_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/media_routes.h"
#include "server/message_routes.h"
#include "server/profile_routes.h"
#include "server/game_rooms_model.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace kavo::devserver {
namespace {

// A user id from a sign-in name, the same for the name in any case: its ASCII letters and digits in lower
// case, and when the name holds anything else, a digest of the whole name, so no two names meet in one id
// (ids stay within the characters a task context id allows).
QString userIdOf(const QString& name)
{
    // "Anna" and "anna" both fold to "anna" and give "dev-anna". "Anna B" folds to "anna b", which
    // differs from its filtered "annab", so it gives "dev-annab-" and 16 hex digits. A name
    // without ASCII letters or digits gives "dev-" and the digest alone.
    const QString folded = name.toLower();
    QString id;
    for (const QChar c : folded)
        if (c.isLetterOrNumber() && c.unicode() < 128) id += c;
    if (!id.isEmpty() && id == folded) return QStringLiteral("dev-") + id;
    const QByteArray digest = QCryptographicHash::hash(folded.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("dev-") + (id.isEmpty() ? QString() : id + u'-') + QString::fromLatin1(digest);
}

// A header's bytes as JSON text and back, byte for byte.
Json bytesJson(const QByteArray& bytes) { return toBase64(bytes).toStdString(); }
// A value that is not JSON text is read as an empty text rather than refused.
QByteArray jsonBytes(const Json& json) { return fromBase64(jsonString(json).value_or(QString())); }

} // namespace

// The messenger is built from routes_ and the path of mediaFolder_, so both must stay declared
// before messenger_ in the class: members are built in the order of their declaration, not of this
// list.
DevPrimary::DevPrimary(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password,
                       gameserver::GameRoomsModel& rooms, ReplayClock& clock, DevJournal* journal)
    : log_(std::move(log)), clock_(clock), journal_(journal), now_(std::move(nowSeconds)), password_(std::move(password)),
      rooms_(rooms), messenger_(routes_, clock, mediaFolder_.path())
{
    // A data folder keeps its own run for good; without one every run draws one, so no id of an earlier run
    // comes back for another message.
    idRun_ = journal_ ? journal_->idRun() : randomHex(4);
    // The messenger's messages and the ones sendFrom queues share this run, so both kinds of id
    // change together from run to run.
    messenger_.messages().idRun = idRun_;
}

void DevPrimary::leaseTurn(const server::CallRoutes::LeaseTerms& terms) { messenger_.calls().leases = terms; }

// Does nothing without a journal, and nothing during a replay: replayed entries pass through the
// same admit, queueInbound and respond that recorded them, and would otherwise be written a second
// time.
void DevPrimary::record(const QString& kind, const Json& body)
{
    if (journal_ && !replaying_) journal_->record(kind, clock_.now(), body);
}

// Applies the entries in the order the journal gives them. That order matters: an account entry
// brings back the session token that later request entries carry, and without it those requests
// would be answered 401 and their changes lost.
void DevPrimary::replay()
{
    if (!journal_) return;
    replaying_ = true;
    int requests = 0;
    for (const DevJournal::Entry& entry : journal_->entries()) {
        const Json& body = entry.body;
        if (entry.kind == u"account") {
            // An entry of an earlier version has no account token: its token was the account's.
            admit({textOf(body, "name"), textOf(body, "public_key"), textOf(body, "token"),
                   textOf(body, "account_token").isEmpty() ? textOf(body, "token") : textOf(body, "account_token"),
                   textOf(body, "device_id"), textOf(body, "device_name"), textOf(body, "platform"),
                   body.value("expires_at", std::int64_t(0))});
        } else if (entry.kind == u"peer") {
            User& peer = users_[textOf(body, "id")];
            peer.id = textOf(body, "id");
            peer.name = textOf(body, "name");
            // The entry holds the private key alone; the public key is computed from it again, so
            // the two always match.
            peer.privateKey = jsonBytes(body["private_key"]);
            peer.publicKey = toBase64(crypto::x25519PublicKey(peer.privateKey));
            messenger_.addContact(peer.id, peer.name, peer.publicKey);
        } else if (entry.kind == u"object") {
            messenger_.media().putObject(textOf(body, "id"), jsonBytes(body["bytes"]));
        } else if (entry.kind == u"inbound") {
            // Moves the counter past the serials already used: after entries with serials 3 and 5,
            // the next message takes 6. It is set before queueInbound runs, and max keeps a lower
            // serial from turning it back.
            nextInbound_ = std::max(nextInbound_, int(body.value("serial", 0)));
            queueInbound(textOf(body, "token").toUtf8(), body["item"]);
        } else if (entry.kind == u"request") {
            // Both the routes and the session check then see the moment the request was first
            // made. A session that has ended since still counts as valid for a request it made in
            // its time.
            clock_.pin(entry.at);
            replayRequest(body);
            clock_.unpin();
            ++requests;
        }
    }
    replaying_ = false;
    log_(QStringLiteral("restored %1 account(s) and %2 change(s) from the data folder").arg(users_.size()).arg(requests));
}

// Rebuilds the request from its entry and sends it through handle like a live one, so sign-outs
// and revocations take effect again too. The answer is dropped, as no client waits for it. Header
// entries that are not a pair are left out.
void DevPrimary::replayRequest(const Json& body)
{
    DevRequest request;
    request.method = textOf(body, "method").toLatin1();
    request.path = textOf(body, "path");
    request.query = textOf(body, "query");
    request.authorization = jsonBytes(body["authorization"]);
    request.body = jsonBytes(body["body"]);
    for (const Json& header : body.value("headers", Json::array()))
        if (header.is_array() && header.size() == 2) request.headers.append({jsonBytes(header[0]), jsonBytes(header[1])});
    static_cast<void>(handle(request));
}

// Written in UTC, so 86400 gives "1970-01-02T00:00:00Z".
QString DevPrimary::isoTime(std::int64_t seconds) const
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// The key is left out, not sent empty, for a user who has none.
Json DevPrimary::userJson(const User& user) const
{
    Json json{{"id", user.id}, {"username", user.name}};
    if (!user.publicKey.isEmpty()) json["public_key"] = user.publicKey;
    return json;
}

// During a replay the pinned clock is read in whole seconds, micros divided by 1'000'000. With
// now_() instead, old sessions would count as expired and their recorded requests would be
// refused.
std::int64_t DevPrimary::seconds() const { return replaying_ ? clock_.now().micros() / 1'000'000 : now_(); }

// Looks up the token after "Bearer ", whose 7 characters are matched exactly, case included. A
// session still holds in the very second of expiresAt and ends one second later. The pointer leads
// into sessions_, so it must not be kept across a change to that map.
const DevPrimary::Session* DevPrimary::sessionOf(const QByteArray& authorization) const
{
    if (!authorization.startsWith("Bearer ")) return nullptr;
    const auto found = sessions_.find(QString::fromUtf8(authorization.mid(7)));
    if (found == sessions_.end() || seconds() > found->expiresAt) return nullptr;
    return &*found;
}

QString DevPrimary::userOf(const QByteArray& authorization) const
{
    const Session* session = sessionOf(authorization);
    return session ? session->userId : QString();
}

// Swaps the token of one sign-in for the token of its account. An unknown or expired session gives
// empty bytes, not a bare "Bearer ".
QByteArray DevPrimary::routedAuthorization(const QByteArray& authorization) const
{
    const Session* session = sessionOf(authorization);
    return session ? "Bearer " + users_.value(session->userId).accountToken.toUtf8() : QByteArray();
}

void DevPrimary::endSessions(const DevRequest& request, const QString& userId)
{
    // Called by respond with the client's own request, not the routed copy: the logout branch
    // needs the sign-in's token, and the account token is no key of sessions_.
    if (request.method != "POST") return;
    QString deviceId;
    if (request.path == u"/auth/logout") {
        // A sign-in here is a computer's: signing out signs that computer out, as its revocation does.
        deviceId = sessions_.take(QString::fromUtf8(request.authorization.mid(7))).deviceId;
        // take returns a default Session for an unknown token, and its empty device id stops here
        // before anything else is erased.
        if (deviceId.isEmpty()) return;
    } else {
        // "/devices/abc/revoke" splits into three parts. The id is decoded only after the split,
        // so an encoded slash inside it does not add a part.
        const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
        if (parts.size() != 3 || parts[0] != u"devices" || parts[2] != u"revoke") return;
        deviceId = QUrl::fromPercentEncoding(parts[1].toUtf8());
    }
    // Both the user and the device must match, so a revocation naming another user's device id
    // ends no session of that user. The loops step on with what erase returns, because the erased
    // iterator is no longer valid.
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->userId == userId && it->deviceId == deviceId ? sessions_.erase(it) : std::next(it);
    // The same computer also leaves the account's device list, which the messenger keeps apart
    // from sessions_.
    Json& devices = messenger_.devices().devices(userId);
    for (auto it = devices.begin(); it != devices.end();)
        it = textOf(*it, "id") == deviceId ? devices.erase(it) : std::next(it);
}

DevReply DevPrimary::handle(const DevRequest& request)
{
    // A request that throws changed nothing the journal keeps: it is refused before it is recorded.
    return guarded([&] { return respond(request); });
}

DevReply DevPrimary::respond(const DevRequest& request)
{
    // Every write but an upload's bytes (PUT) carries a JSON object: one that is not is refused whether or
    // not its route reads it.
    const bool write = request.method == "POST" || request.method == "PATCH" || request.method == "DELETE";
    if (write) static_cast<void>(server::requestObject(request.body));
    // These two routes come before the session check because their callers have no session yet:
    // one brings a password, the other a pending token.
    if (request.method == "POST" && request.path == u"/auth/devices/login") return login(parsed(request.body));
    if (request.method == "GET" && request.path == u"/auth/devices/status") return pairingStatus(request);
    const QString userId = userOf(request.authorization);
    if (userId.isEmpty()) return refusal("Invalid token", 401);
    // The routes and rooms know the account by its own token, whichever sign-in asks.
    DevRequest routed = request;
    routed.authorization = routedAuthorization(request.authorization);
    // The token is replaced in the header list too, since libraryRoute passes the headers on and
    // adds the authorization only where they have none.
    for (auto& [name, value] : routed.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0) value = routed.authorization;
    DevReply answer;
    // The game rooms are asked first; a request they give no reply to goes on to sessionRoute.
    if (const std::optional<gameserver::GameRoomsReply> game =
            rooms_.handle({routed.method, routed.path, routed.query, routed.authorization, routed.body}))
        answer = withCircleActivity(routed, reply(game->body, game->status));
    else
        answer = sessionRoute(routed, users_[userId]);
    if (answer.status < 400) endSessions(request, userId);
    // Reads change nothing, and a refused request changed nothing either: only the rest is kept.
    if (request.method != "GET" && request.method != "HEAD" && answer.status < 400) {
        Json headers = Json::array();
        for (const auto& [name, value] : request.headers) headers.push_back(Json::array({bytesJson(name), bytesJson(value)}));
        // Keeps the client's request with its own session token, not the routed copy. The replay
        // then goes through the same token lookup, and a replayed logout finds the session it has
        // to end.
        record(QStringLiteral("request"), Json{{"method", QString::fromLatin1(request.method)},
                                               {"path", request.path},
                                               {"query", request.query},
                                               {"authorization", bytesJson(request.authorization)},
                                               {"headers", std::move(headers)},
                                               {"body", bytesJson(request.body)}});
    }
    return answer;
}

// Passes the rooms' answer through except in two cases: an activity page they answered with 200,
// and a read they answered with 404. For such a read the circle's answer stands whatever its
// status; for a page, a circle that fails leaves the rooms' page as it was.
DevReply DevPrimary::withCircleActivity(const DevRequest& request, DevReply games)
{
    const bool page = request.method == "GET" && request.path == u"/social/activity";
    const bool read = request.method == "POST" && request.path.startsWith(u"/social/activity/");
    if (!(page && games.status == 200) && !(read && games.status == 404)) return games;
    const DevReply circle = libraryRoute(request);
    if (read || circle.status != 200) return read ? circle : games;
    // One feed of both: the rooms' invitations and the circle's comments and likes, newest first.
    Json merged = parsed(games.body);
    const Json theirs = parsed(circle.body);
    Json events = merged.value("events", Json::array());
    for (const Json& event : theirs.value("events", Json::array())) events.push_back(event);
    // The times are compared as text, so the order holds only while both feeds write them in one
    // sortable form. Events with equal times keep their order, the rooms' before the circle's.
    std::stable_sort(events.begin(), events.end(),
                     [](const Json& a, const Json& b) { return textOf(a, "created_at") > textOf(b, "created_at"); });
    merged["events"] = std::move(events);
    // The counts add up: 2 unread from the rooms and 3 from the circle give 5.
    merged["unread"] = merged.value("unread", 0) + theirs.value("unread", 0);
    if (theirs.contains("unread_by_kind")) merged["unread_by_kind"] = theirs["unread_by_kind"];
    return reply(merged);
}

// Only opens a pairing: the client gets a pending token to poll with, and no session exists until
// approve runs. Pairings are not journaled, so those still waiting are gone after a restart. An
// empty name and a wrong password get the same answer.
DevReply DevPrimary::login(const Json& body)
{
    const QString name = textOf(body, "username").trimmed();
    if (name.isEmpty() || textOf(body, "password") != password_) return refusal("Invalid username or password", 401);
    Pairing pairing;
    pairing.requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pairing.pendingToken = randomHex(24);
    // A source given to setPairingCodes goes first. Otherwise the code is a random number below a
    // million, padded to six digits, so 4711 becomes "004711".
    pairing.code = codes_ ? codes_()
                          : QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
    pairing.name = name;
    pairing.publicKey = textOf(body, "public_key");
    pairing.deviceName = textOf(body, "device_name");
    pairing.platform = textOf(body, "platform");
    pairing.expiresAt = now_() + kPairingSeconds;
    // A code shown twice would approve two sign-ins at once: the older one with it gives way.
    std::erase_if(pairings_, [&pairing](const Pairing& p) { return p.code == pairing.code && p.status == u"pending"; });
    pairings_.push_back(pairing);
    log_(QStringLiteral("pairing code %1 for %2 on \"%3\": type  approve %1").arg(pairing.code, name, pairing.deviceName));
    return reply(Json{{"request_id", pairing.requestId},
                      {"pending_token", pairing.pendingToken},
                      {"pairing_code", pairing.code},
                      {"expires_at", isoTime(pairing.expiresAt)},
                      {"poll_after_seconds", 2}});
}

// Finds the pairing by its pending token. Expiry is tested before the status, so an approved
// sign-in that is not collected in time also ends in 410.
DevReply DevPrimary::pairingStatus(const DevRequest& request)
{
    const auto found = std::find_if(pairings_.begin(), pairings_.end(), [&request](const Pairing& p) {
        return request.authorization == "Bearer " + p.pendingToken.toUtf8();
    });
    if (found == pairings_.end()) return refusal("Invalid token", 401);
    if (now_() > found->expiresAt) return refusal("device_pairing_expired", 410);
    if (found->status == u"rejected") return refusal("device_pairing_rejected", 403);
    if (found->status != u"approved") return reply(Json{{"status", "pending"}});
    const User& user = users_[userIdOf(found->name)];
    // The answer is built before the erase, which makes found invalid. The session token is handed
    // out once: a second poll with the same pending token gets 401.
    const Json answer{{"status", "approved"},
                      {"token", found->token},
                      {"user", userJson(user)},
                      {"device", Json{{"id", found->requestId}, {"device_name", found->deviceName}}},
                      {"expires_at", isoTime(sessions_.value(found->token).expiresAt)}};
    pairings_.erase(found);
    return reply(answer);
}

void DevPrimary::approve(Pairing& pairing)
{
    // The two empty tokens and the missing end let admit draw new ones. The pairing's request id
    // becomes the device id, the one a later revocation names.
    pairing.token = admit({pairing.name, pairing.publicKey, {}, {}, pairing.requestId, pairing.deviceName, pairing.platform});
    pairing.status = QStringLiteral("approved");
    log_(QStringLiteral("approved %1 (%2) on \"%3\"").arg(pairing.name, userIdOf(pairing.name), pairing.deviceName));
}

// Serves both a fresh approval and the replay of an account entry. Fields left empty or 0 are
// filled in here, and values that are given are kept, so a replay restores the same tokens and the
// same end.
QString DevPrimary::admit(Admission admission)
{
    const QString id = userIdOf(admission.name);
    User& user = users_[id];
    user.id = id;
    user.name = admission.name;
    // A sign-in without a key keeps the key the account had; one with a key replaces it for the
    // whole account.
    if (!admission.publicKey.isEmpty()) user.publicKey = admission.publicKey;
    // True at the account's first sign-in only, so the rooms are told of each account once. Later
    // sign-ins share this token and differ in their session token.
    if (user.accountToken.isEmpty()) {
        user.accountToken = admission.accountToken.isEmpty() ? QStringLiteral("dev-account-") + randomHex(24) : admission.accountToken;
        rooms_.addUser(user.accountToken, user.id, user.name);
    }
    const QByteArray account = user.accountToken.toUtf8();
    messenger_.addUser(account, user.id, user.name, user.publicKey);
    // The account's phone, which this server plays, takes group media: its memberships say so.
    messenger_.groups().supportGroupMedia(user.id);
    messenger_.devices().signedIn(user.id, admission.deviceId, admission.deviceName, admission.platform);
    // A plain token of its own: it carries no linked-device claims.
    if (admission.token.isEmpty()) admission.token = QStringLiteral("dev-primary-") + randomHex(24);
    if (admission.expiresAt == 0) admission.expiresAt = seconds() + kSessionSeconds;
    sessions_.insert(admission.token, Session{user.id, admission.deviceId, admission.expiresAt});
    // Recorded last, when the tokens and the end are filled in; an entry with empty fields would
    // draw different tokens at each replay.
    record(QStringLiteral("account"), Json{{"name", admission.name},
                                           {"public_key", admission.publicKey},
                                           {"token", admission.token},
                                           {"account_token", user.accountToken},
                                           {"device_id", admission.deviceId},
                                           {"device_name", admission.deviceName},
                                           {"platform", admission.platform},
                                           {"expires_at", admission.expiresAt}});
    return admission.token;
}

// True means the words were a command, even one that failed and only logged why. A known verb with
// the wrong number of words, such as "approve" without a code, gives false.
bool DevPrimary::command(const QStringList& words)
{
    // A line of white space names no command.
    if (words.isEmpty()) return false;
    const QString verb = words.first();
    if ((verb == u"approve" || verb == u"reject") && words.size() == 2) {
        // Expired and already decided pairings are passed over, so their codes are reported as not
        // pending.
        const auto found = std::find_if(pairings_.begin(), pairings_.end(), [&](const Pairing& p) {
            return p.code == words[1] && p.status == u"pending" && now_() <= p.expiresAt;
        });
        if (found == pairings_.end()) {
            log_(QStringLiteral("no pending sign-in has code %1").arg(words[1]));
            return true;
        }
        if (verb == u"reject") {
            found->status = QStringLiteral("rejected");
            log_(QStringLiteral("rejected"));
            return true;
        }
        approve(*found);
        return true;
    }
    if (verb == u"from" && words.size() >= 3) {
        sendFrom(words[1], QStringLiteral("text"), QStringList(words.mid(2)).join(u' '));
        return true;
    }
    if (verb == u"photo" && words.size() >= 3) {
        // The rest of the line: a path may hold spaces.
        const QString file = QStringList(words.mid(2)).join(u' ');
        const QString mediaId = QStringLiteral("dev-media-%1").arg(++nextInbound_);
        const std::optional<SealedPicture> picture = sealPicture(file, mediaId);
        if (!picture) {
            log_(QStringLiteral("no picture at %1").arg(file));
            return true;
        }
        // The object is stored and recorded before the message that names it is queued, here and
        // in a replay, so no receiver learns of a picture the server does not hold yet.
        messenger_.media().putObject(mediaId, picture->bytes);
        record(QStringLiteral("object"), Json{{"id", mediaId}, {"bytes", bytesJson(picture->bytes)}});
        sendFrom(words[1], QStringLiteral("image"), dumpJsonText(picture->manifest.toJson()), mediaId);
        return true;
    }
    if (verb == u"users" && words.size() == 1) {
        if (users_.isEmpty()) log_(QStringLiteral("no one has signed in"));
        for (const User& user : users_)
            log_(QStringLiteral("%1  %2").arg(user.id, user.name));
        return true;
    }
    return false;
}

// Creates the entry when the name is new; an empty id marks a fresh one. Someone who signed in
// under the name already has an entry without a private key, so the result is null and the caller
// must check it.
DevPrimary::User* DevPrimary::housePeer(const QString& name)
{
    const QString id = userIdOf(name);
    User& peer = users_[id];
    if (peer.id.isEmpty()) {
        peer.id = id;
        peer.name = name;
        peer.privateKey = crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32));
        peer.publicKey = toBase64(crypto::x25519PublicKey(peer.privateKey));
        messenger_.addContact(peer.id, peer.name, peer.publicKey);
        record(QStringLiteral("peer"), Json{{"id", peer.id}, {"name", peer.name}, {"private_key", bytesJson(peer.privateKey)}});
        log_(QStringLiteral("%1 (%2) is a peer of this server, everyone's contact from their next contacts load").arg(name, id));
    }
    return peer.privateKey.isEmpty() ? nullptr : &peer;
}

void DevPrimary::sendFrom(const QString& name, const QString& type, const QString& plaintext, const QString& mediaId)
{
    const User* peer = housePeer(name);
    if (!peer) {
        log_(QStringLiteral("%1 signed in here: only a peer of this server sends from the keyboard").arg(name));
        return;
    }
    int reached = 0;
    for (const User& user : std::as_const(users_)) {
        // Leaves out peers of this server, which have no account token, and accounts that gave no
        // key to seal for.
        if (user.accountToken.isEmpty() || user.publicKey.isEmpty()) continue;
        QByteArray secret;
        try {
            secret = crypto::x25519SharedSecret(peer->privateKey, fromBase64(user.publicKey));
        } catch (const KavoError& error) {
            // A key no secret can be agreed with (any text signs in here) leaves that user out, not the others.
            log_(QStringLiteral("%1 has no usable key: %2").arg(user.id, QString::fromStdString(error.message())));
            continue;
        }
        // Each receiver gets an item of its own, sealed with its own secret and numbered apart:
        // run "a1b2" with the counter at 6 gives "dev-in-a1b2-7", and the next receiver gets 8.
        Json item{{"id", QStringLiteral("dev-in-%1%2").arg(idRun_.isEmpty() ? QString() : idRun_ + u'-').arg(++nextInbound_).toStdString()},
                  {"sender_id", peer->id.toStdString()},
                  {"sender_public_key", peer->publicKey.toStdString()},
                  {"ciphertext", crypto::sealPeerEnvelope(secret, plaintext, std::nullopt, crypto::secureRandomSource()).toStdString()},
                  {"message_type", type.toStdString()},
                  {"burn_after_read", false},
                  {"sent_at", isoTime(now_()).toStdString()}};
        if (!mediaId.isEmpty()) item["media_id"] = mediaId.toStdString();
        queueInbound(user.accountToken.toUtf8(), std::move(item));
        ++reached;
    }
    log_(QStringLiteral("%1 from %2 queued for %3 user(s)").arg(type, peer->id).arg(reached));
}

// Recorded first, as the item is moved away into the queue on the next line. The serial goes along
// so that replay can carry the numbering on.
void DevPrimary::queueInbound(const QByteArray& token, Json item)
{
    record(QStringLiteral("inbound"), Json{{"token", QString::fromUtf8(token)}, {"item", item}, {"serial", nextInbound_}});
    messenger_.inbox().queueFor(token, std::move(item));
}

// Answers a few account routes from users_ and leaves the rest to the library's routes. It runs
// behind respond's session check, so the user is known here.
DevReply DevPrimary::sessionRoute(const DevRequest& request, const User& user)
{
    const QByteArray& method = request.method;
    const QString& path = request.path;
    if (method == "GET" && (path == u"/users/me" || path == u"/users/profile")) {
        Json account = messenger_.profile().account(user.id);
        if (!user.publicKey.isEmpty()) account["public_key"] = user.publicKey;
        return reply(Json{{"user", account}});
    }
    if (path == u"/users/capabilities") return reply(Json::object());
    // Only the answer is given here; respond ends the session afterwards, because the status is
    // below 400.
    if (method == "POST" && path == u"/auth/logout") return reply(Json{{"ok", true}});
    if (method == "GET" && path.startsWith(u"/keys/")) {
        const QString id = QUrl::fromPercentEncoding(path.mid(6).toUtf8());
        // find is used because the index operator would create a user for any id a client asks
        // about.
        const auto found = users_.find(id);
        if (found == users_.end()) return refusal("User not found", 404);
        Json answer{{"user_id", id}};
        if (!found->publicKey.isEmpty()) answer["public_key"] = found->publicKey;
        return reply(answer);
    }
    return libraryRoute(request);
}

// Finds the library route for the method and path, runs it and copies its reply field by field
// into a DevReply. withCircleActivity also calls it directly to get the circle's side of the feed.
DevReply DevPrimary::libraryRoute(const DevRequest& request)
{
    const server::RouteTable::Route* route = routes_.findRoute(request.method, request.path);
    if (!route || !route->handler) {
        // Once for the route, not for each id a client puts under it.
        const QString route = request.path.section(u'/', 0, 0, QString::SectionSkipEmpty | QString::SectionIncludeLeadingSep);
        // "GET /widgets/42" and "GET /widgets/43" both give the key "GET /widgets", so just the
        // first is logged. A POST there has a key of its own and is logged once more.
        const QString key = QString::fromLatin1(request.method) + u' ' + route;
        if (!unserved_.contains(key)) {
            unserved_.insert(key);
            log_(QStringLiteral("not served: %1 %2 (answered 404, reported once for %3)")
                     .arg(QString::fromLatin1(request.method), request.path, key));
        }
        return refusal("Not Found", 404);
    }
    server::Request asked{request.method, request.path, request.query, request.headers, request.body};
    // A route reads the token from the headers, so it is added when the request carried it only in
    // its authorization field.
    if (asked.header("Authorization").isEmpty()) asked.headers.append({"Authorization", request.authorization});
    const server::Reply answer = route->handler(asked);
    DevReply out;
    out.status = answer.status;
    out.body = answer.body;
    out.contentType = answer.contentType;
    out.headers = answer.headers;
    out.headLength = answer.headLength;
    return out;
}

} // namespace kavo::devserver
