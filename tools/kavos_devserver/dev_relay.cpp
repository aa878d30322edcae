// The linked-computer road of the development server.
#include "dev_relay.h"

#include "dev_answers.h"
#include "dev_media.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/device_envelope_cipher.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QUrl>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace kavo::devserver {
namespace {

// Plays the server and the user's phone for a linked computer, all in memory. A login leaves one
// pending pairing, the operator's approve line turns it into a session, and the computer's next
// status poll collects that session's token. Later requests are matched to a session by their
// bearer token before they reach the routes. Text flows both ways: a send from the computer is
// opened with the phone's private key and logged, while the operator's send, from and photo lines
// seal a copy that waits in the queue until the computer acknowledges it. Both directions share
// the phone keys and the message counter.
Json endpointJson(const QString& name, const QString& key, const char* platform)
{
    return Json{{"endpoint", name.toStdString()}, {"public_key", key.toStdString()}, {"platform", platform}};
}

} // namespace

// The media store is built from log_ and not from the parameter, which has been moved from by
// then. This works because members are initialised in the order of the header, where log_ comes
// first.
DevRelay::DevRelay(Log log, std::function<std::int64_t()> nowSeconds, QString password)
    : log_(std::move(log)), now_(std::move(nowSeconds)), password_(std::move(password)),
      probeKey_(crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32))), media_(std::make_unique<DevMedia>(log_))
{
}

// Defaulted here and not in the header, because the header only forward-declares DevMedia and
// unique_ptr needs the full type to delete it.
DevRelay::~DevRelay() = default;

// Tries the key instead of inspecting it: a trial agreement with probeKey_ is run and its secret
// thrown away, since only whether it throws matters. A KavoError from the decoding or from the
// agreement counts as a no; any other exception passes through to the caller.
bool DevRelay::usableComputerKey(const QString& key) const
{
    try {
        const QByteArray raw = fromBase64(key);
        // Checked before the agreement, which is defined for 32-byte keys only.
        if (raw.size() != 32) return false;
        (void)crypto::x25519SharedSecret(probeKey_, raw);
        return true;
    } catch (const KavoError&) {
        return false;
    }
}

// UTC makes the text end in Z, so 0 becomes 1970-01-01T00:00:00Z whatever the time zone of the
// machine.
QString DevRelay::isoTime(std::int64_t seconds) const
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// The random "n" claim makes two tokens for the same session and second differ, so a refresh gives
// a new token even when the expiry has not moved. Nothing is stored here: the caller must put the
// token and the same expiresAt into the session, because sessionOf compares with those fields and
// does not read the claims.
QString DevRelay::issueToken(const QString& sessionId, std::int64_t expiresAt) const
{
    // Unsigned: the client reads the claims only; nothing here is worth forging.
    const Json claims{{"scope", "device-auth-v2"}, {"sub", userId_.toStdString()}, {"sid", sessionId.toStdString()},
                      {"did", "dev-device"}, {"exp", expiresAt}, {"n", randomHex(8).toStdString()}};
    // The URL-safe alphabet without padding contains no dot, so the token still splits into
    // exactly three parts.
    const QByteArray middle = dumpJson(claims).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("e30.") + QString::fromLatin1(middle) + QStringLiteral(".dev");
}

Json DevRelay::userJson() const { return Json{{"id", userId_.toStdString()}, {"username", userName_.toStdString()}}; }

// Returns the public half and keeps the private half in phoneKeys_. The key is made on the first
// call for a user and stays the same afterwards, so what the directory announced still fits copies
// sealed later. A call for a new peer also makes that peer appear in contacts().
QString DevRelay::phoneKeyOf(const QString& userId)
{
    auto it = phoneKeys_.find(userId);
    if (it == phoneKeys_.end())
        it = phoneKeys_.insert(userId, crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32)));
    return toBase64(crypto::x25519PublicKey(*it));
}

// The pointer leads into sessions_, so it holds only until the next push_back. Requests never add
// a session, only the approve command does, which lets handle pass the reference on for the length
// of one request.
DevRelay::Session* DevRelay::sessionOf(const QByteArray& authorization)
{
    // A session past its announced end is over: a refresh needs one that still holds.
    for (Session& session : sessions_)
        if (!session.revoked && now_() <= session.expiresAt && authorization == "Bearer " + session.token.toUtf8()) return &session;
    return nullptr;
}

// Login and the status poll come before the session check, because a computer that is still
// pairing has no session token. The poll carries the pending token instead, which pairingStatus
// compares itself.
DevReply DevRelay::handle(const DevRequest& request)
{
    if (request.method == "POST" && request.path == u"/auth/devices/login") return login(parsed(request.body));
    if (request.method == "GET" && request.path == u"/auth/devices/status") return pairingStatus(request);
    Session* session = sessionOf(request.authorization);
    if (!session) return refusal("Invalid token", 401);
    return sessionRoute(request, *session);
}

// Opens a pairing but no session. There is one pairing slot, so a second login replaces the first,
// whose pending token and code stop working at once. The typed name is only shown back: userId_
// stays the same for every name.
DevReply DevRelay::login(const Json& body)
{
    // The name is trimmed for this test only, so a name of blanks is refused while the name stored
    // below keeps its spaces.
    if (textOf(body, "username").trimmed().isEmpty() || textOf(body, "password") != password_)
        return refusal("Invalid username or password", 401);
    // Copies are later sealed to this key: one that cannot agree on a secret is refused now.
    if (!usableComputerKey(textOf(body, "public_key"))) return refusal("public_key is invalid", 400);
    userName_ = textOf(body, "username");
    Pairing pairing;
    pairing.requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pairing.pendingToken = randomHex(24);
    // Padded with zeros to six digits: a draw of 42 gives the code 000042. The bound is exclusive,
    // so 999999 is the largest.
    pairing.code = codes_ ? codes_()
                          : QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
    pairing.computerKey = textOf(body, "public_key");
    pairing.deviceName = textOf(body, "device_name");
    pairing.expiresAt = now_() + kPairingSeconds;
    pairing_ = pairing;
    log_(QStringLiteral("pairing code %1 for \"%2\": type  approve %1").arg(pairing.code, pairing.deviceName));
    return reply(Json{{"request_id", pairing.requestId.toStdString()},
                      {"pending_token", pairing.pendingToken.toStdString()},
                      {"pairing_code", pairing.code.toStdString()},
                      {"expires_at", isoTime(pairing.expiresAt).toStdString()},
                      {"poll_after_seconds", 2}});
}

// The computer polls this until the operator has decided. The checks run in order: token, expiry,
// then status, so an approval that is not collected before the pairing expires is answered with
// 410 as well. The second named by expiresAt itself still counts as valid.
DevReply DevRelay::pairingStatus(const DevRequest& request)
{
    if (!pairing_ || request.authorization != "Bearer " + pairing_->pendingToken.toUtf8())
        return refusal("Invalid token", 401);
    if (now_() > pairing_->expiresAt) return refusal("device_pairing_expired", 410);
    if (pairing_->status == u"rejected") return refusal("device_pairing_rejected", 403);
    if (pairing_->status != u"approved") return reply(Json{{"status", "pending"}});
    // The last session is the one this pairing led to: only an approval appends to sessions_, and
    // a newer login would have replaced pairing_ with a pending one.
    const Session& session = sessions_.back();
    const Json answer{{"status", "approved"},
                      {"token", session.token.toStdString()},
                      {"user", userJson()},
                      {"device", Json{{"id", session.id.toStdString()}, {"device_name", session.deviceName.toStdString()}}},
                      {"expires_at", isoTime(session.expiresAt).toStdString()}};
    // The session token is handed out once. A further poll with the same pending token finds no
    // pairing and gets 401. The answer is built before this line because the slot is empty after
    // it.
    pairing_.reset();
    return reply(answer);
}

// Fixed paths are tried first, then the media store, and what neither knows is logged and answered
// with 404. The session is passed by reference so that refresh and revoke change the stored one.
DevReply DevRelay::sessionRoute(const DevRequest& request, Session& session)
{
    const QByteArray& method = request.method;
    const QString& path = request.path;
    if (method == "GET" && path == u"/users/me") return reply(Json{{"user", userJson()}});
    if (method == "POST" && path == u"/auth/devices/refresh") {
        // Set before the token is issued, since the token carries the same expiry. Once the token
        // is replaced the old one no longer matches in sessionOf, so the client has to switch to
        // the new one for its next request.
        session.expiresAt = now_() + kSessionSeconds;
        session.token = issueToken(session.id, session.expiresAt);
        return reply(Json{{"token", session.token.toStdString()}});
    }
    if (method == "GET" && path == u"/devices") {
        Json devices = Json::array();
        for (const Session& s : sessions_)
            if (!s.revoked)
                devices.push_back(Json{{"id", s.id.toStdString()}, {"device_name", s.deviceName.toStdString()},
                                       {"platform", "windows"}});
        return reply(Json{{"devices", devices}});
    }
    // The path has to name the caller's own session, so a computer can sign out only itself this
    // way. The entry stays in sessions_ marked as revoked, and sessionOf, the device list and
    // queueCopy pass over it.
    if (method == "POST" && path == QStringLiteral("/devices/%1/revoke").arg(session.id)) {
        session.revoked = true;
        log_(QStringLiteral("computer \"%1\" signed out").arg(session.deviceName));
        return reply(Json{{"ok", true}});
    }
    if (method == "GET" && path == u"/contacts") return contacts();
    if (method == "GET" && path == u"/contacts/requests") return reply(Json{{"requests", Json::array()}});
    if (method == "GET" && path == u"/blocks") return reply(Json{{"blocked", Json::array()}});
    if (method == "GET" && path == u"/devices/directory") return directory(request, session);
    if (method == "GET" && path == u"/devices/sync") return sync(session);
    if (method == "POST" && path == u"/devices/ack") return acknowledge(parsed(request.body));
    if (method == "POST" && path == u"/devices/messages/send") {
        const Json body = parsed(request.body);
        // The phone opens its copy, so a reply typed on the computer is seen arriving; a media copy holds
        // the manifest, which opens the upload.
        std::optional<QString> text = phoneCopyText(body, session);
        // For media the opened text is the manifest, so it is swapped for a description of the
        // upload. If the copy did not open, text is empty and the log line names only the
        // receiver.
        if (text && !textOf(body, "media_id").isEmpty()) text = mediaArrival(*text);
        return relayed(QStringLiteral("sent"), body, text);
    }
    if (method == "POST" && path == u"/devices/messages/edit") return relayed(QStringLiteral("edited"), parsed(request.body));
    if (method == "POST" && path == u"/devices/messages/recall") return relayed(QStringLiteral("recalled"), parsed(request.body));
    // The prefix "/keys/" is six characters long, hence mid(6). The path arrives percent-encoded,
    // so "/keys/a%20b" asks for the user "a b".
    if (method == "GET" && path.startsWith(u"/keys/")) return publicKey(QUrl::fromPercentEncoding(path.mid(6).toLatin1()));
    if (std::optional<DevReply> answer = media_->handle(request)) return *answer;
    log_(QStringLiteral("not served: %1 %2").arg(QString::fromLatin1(method), path));
    return refusal("Not Found", 404);
}

// Only looks, and unlike phoneKeyOf makes no key. An unknown user and the signed-in user both get
// an answer without "public_key", not an error.
DevReply DevRelay::publicKey(const QString& userId) const
{
    Json answer{{"user_id", userId.toStdString()}};
    if (const auto found = phoneKeys_.constFind(userId); found != phoneKeys_.constEnd() && userId != userId_)
        answer["public_key"] = toBase64(crypto::x25519PublicKey(found.value())).toStdString();
    return reply(answer);
}

DevReply DevRelay::contacts() const
{
    // Everyone a phone here has written to or from is a contact, so a received copy has a conversation.
    Json listed = Json::array();
    for (auto it = phoneKeys_.constBegin(); it != phoneKeys_.constEnd(); ++it)
        if (it.key() != userId_)
            listed.push_back(Json{{"id", it.key().toStdString()}, {"username", it.key().toStdString()},
                                  {"public_key", toBase64(crypto::x25519PublicKey(it.value())).toStdString()}});
    return reply(Json{{"contacts", listed}, {"showcase_updates", Json::object()}});
}

// Lists the endpoints a message has to be sealed for. The user's own entry is always there, with
// the phone as "p" and the asking computer as "d:" plus its session id; other signed-in computers
// are not listed. Each peer has just a phone.
DevReply DevRelay::directory(const DevRequest& request, const Session& session)
{
    Json listed = Json::object();
    listed[userId_.toStdString()] = Json{
        {"user_id", userId_.toStdString()}, {"version", "dev-1"}, {"multi_device", true},
        {"endpoints", Json::array({endpointJson(QStringLiteral("p"), phoneKeyOf(userId_), "android"),
                                   endpointJson(QStringLiteral("d:") + session.id, session.computerKey, "windows")})}};
    // Empty parts are dropped, so "a,,b" asks for a and b, and a missing parameter asks for
    // nobody.
    const QStringList others =
        QUrlQuery(request.query).queryItemValue(QStringLiteral("user_ids"), QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
    for (const QString& other : others)
        if (other != userId_)
            listed[other.toStdString()] =
                Json{{"user_id", other.toStdString()}, {"version", "dev-1"}, {"multi_device", true},
                     {"endpoints", Json::array({endpointJson(QStringLiteral("p"), phoneKeyOf(other), "android")})}};
    // Nobody is ever missing, because phoneKeyOf makes a key for any id that was asked for.
    return reply(Json{{"directories", listed}, {"missing", Json::array()}});
}

// Hands out the whole queue in one page and removes nothing, hence has_more is false. The same
// copies come back on each call until acknowledge drops them, so a computer that stops halfway
// loses none.
DevReply DevRelay::sync(const Session& session) const
{
    Json page = Json::object();
    page["endpoint"] = QString(QStringLiteral("d:") + session.id).toStdString();
    page["envelopes"] = Json(queue_);
    page["edits"] = Json::array();
    page["recalls"] = Json::array();
    page["server_time"] = isoTime(now_()).toStdString();
    page["has_more"] = false;
    return reply(page);
}

// The ids are those of the queued copies, the "id" field, not their message ids. An id that is no
// longer queued matches nothing, so repeating an acknowledgement does no harm.
DevReply DevRelay::acknowledge(const Json& body)
{
    for (const Json& id : body.value("ids", Json::array()))
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Json& c) { return c.value("id", Json()) == id; }),
                     queue_.end());
    return reply(Json{{"ok", true}});
}

// Nothing is passed on to a peer: the message is logged and the computer gets the answer it
// expects for that kind. An edit or a recall returns early and uses up no message number.
DevReply DevRelay::relayed(const QString& what, const Json& body, const std::optional<QString>& text)
{
    const QString line = QStringLiteral("computer %1 a message to %2").arg(what, textOf(body, "receiver_id"));
    log_(text ? line + QStringLiteral(": ") + *text : line);
    if (what == u"edited") return reply(Json{{"edited_at", isoTime(now_()).toStdString()}, {"version", 1}});
    if (what == u"recalled") return reply(Json{{"ok", true}});
    // A retried send of the same message keeps its server id.
    const QString client = textOf(body, "client_message_id");
    // If the first send gets dev-m1, a retry with the same client id gets dev-m1 again and the
    // next new message dev-m2. The counter is shared with queueCopy, so ids of sent and received
    // messages do not collide.
    QString id = messageIdsByClientId_.value(client);
    if (id.isEmpty()) {
        id = QStringLiteral("dev-m%1").arg(nextMessage_++);
        messageIdsByClientId_.insert(client, id);
    }
    return reply(Json{{"message_id", id.toStdString()}, {"sent_at", isoTime(now_()).toStdString()}});
}

// A manifest that cannot be parsed or described becomes part of the log text, so the send itself
// is still answered as usual.
QString DevRelay::mediaArrival(const QString& manifestText) const
{
    try {
        return media_->describe(MediaAttachment::fromJson(parseJson(manifestText.toUtf8())));
    } catch (const std::exception& error) {
        return QStringLiteral("a media copy without a readable manifest: %1").arg(QString::fromUtf8(error.what()));
    }
}

// Looks for the copy with owner "self" and endpoint "p" and lets the first match decide, whether
// it opens or not. Failure is only logged: the computer is still told that its message was sent.
std::optional<QString> DevRelay::phoneCopyText(const Json& body, const Session& session)
{
    const Json envelopes = body.value("envelopes", Json::array());
    if (!envelopes.is_array()) return std::nullopt;
    for (const Json& copy : envelopes) {
        if (!copy.is_object() || copy.value("owner", Json()) != "self" || copy.value("endpoint", Json()) != "p") continue;
        // The envelope is bound to these values, so they are rebuilt here as the computer had them
        // when sealing. Sender and recipient are the same user, with the computer as the sending
        // endpoint and the phone as the receiving one; the peer is named apart from them.
        crypto::DeviceEnvelopeBinding binding;
        binding.messageId = textOf(body, "client_message_id");
        binding.senderId = userId_;
        binding.senderEndpoint = QStringLiteral("d:") + session.id;
        binding.recipientId = userId_;
        binding.recipientEndpoint = QStringLiteral("p");
        binding.peerId = textOf(body, "receiver_id");
        binding.type = textOf(body, "message_type");
        try {
            (void)phoneKeyOf(userId_); // makes the phone's key when it has none yet
            const QByteArray secret = crypto::x25519SharedSecret(phoneKeys_.value(userId_), fromBase64(session.computerKey));
            return crypto::DeviceEnvelopeCipher::openNow(secret, textOf(copy, "ciphertext"), binding).body;
        } catch (const std::exception& error) {
            log_(QStringLiteral("your phone could not open the copy: %1").arg(QString::fromUtf8(error.what())));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The mirror of phoneCopyText: here a phone seals and the computer opens. With fromPeer the sender
// is the peer and the relation "peer"; without it the user's own phone wrote to the peer and the
// relation is "self". The recipient of the envelope is the user's computer in both cases.
void DevRelay::queueCopy(const QString& peerId, const QString& text, bool fromPeer, const QString& type,
                         const QString& mediaId)
{
    const Session* session = nullptr;
    // The loop runs to the end on purpose, so the newest sign-in that is not revoked wins.
    for (const Session& s : sessions_)
        if (!s.revoked) session = &s;
    if (!session) {
        log_(QStringLiteral("no computer is signed in"));
        return;
    }
    const QString senderId = fromPeer ? peerId : userId_;
    // One number gives both ids: dev-m5 is the server's id and dev-c-dev-m5 the client's. The
    // envelope is bound to the client id, which therefore has to go out unchanged as
    // client_message_id.
    const QString messageId = QStringLiteral("dev-m%1").arg(nextMessage_++);
    crypto::DeviceEnvelopeBinding binding;
    binding.messageId = QStringLiteral("dev-c-") + messageId;
    binding.senderId = senderId;
    binding.senderEndpoint = QStringLiteral("p");
    binding.recipientId = userId_;
    binding.recipientEndpoint = QStringLiteral("d:") + session->id;
    binding.peerId = peerId;
    binding.type = type;
    // Must come before the next line: it makes the sender's key if there is none, while value()
    // would return an empty one. The public half travels with the copy, and with it the computer
    // can derive the same secret.
    const QString senderKey = phoneKeyOf(senderId);
    const QByteArray secret = crypto::x25519SharedSecret(phoneKeys_.value(senderId), fromBase64(session->computerKey));
    const QString envelope = crypto::DeviceEnvelopeCipher::sealNow(secret, binding, text, std::nullopt,
                                                                   crypto::secureRandomSource());
    Json copy{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
              {"message_id", messageId.toStdString()},
              {"client_message_id", binding.messageId.toStdString()},
              {"relation", fromPeer ? "peer" : "self"},
              {"sender_id", senderId.toStdString()},
              {"sender_endpoint", "p"},
              {"receiver_id", (fromPeer ? userId_ : peerId).toStdString()},
              {"message_type", type.toStdString()},
              {"sent_at", isoTime(now_()).toStdString()},
              {"recipient_endpoint", binding.recipientEndpoint.toStdString()},
              {"sender_public_key", senderKey.toStdString()},
              {"ciphertext", envelope.toStdString()}};
    if (!mediaId.isEmpty()) copy["media_id"] = mediaId.toStdString();
    queue_.push_back(std::move(copy));
    log_(QStringLiteral("queued %1 for the computer").arg(messageId));
}

void DevRelay::queuePhoto(const QString& peerId, const QString& file)
{
    // The counter is read but not advanced, because queueCopy takes the same number next: the
    // picture dev-media-7 belongs to the message dev-m7.
    const std::optional<SealedPicture> picture = sealPicture(file, QStringLiteral("dev-media-%1").arg(nextMessage_));
    if (!picture) {
        log_(QStringLiteral("no picture at %1").arg(file));
        return;
    }
    // Held before the copy is queued, so the bytes can already be fetched when the computer learns
    // the media id.
    media_->hold(picture->manifest.mediaId, picture->bytes);
    queueCopy(peerId, dumpJsonText(picture->manifest.toJson()), true, QStringLiteral("image"), picture->manifest.mediaId);
}

// An exception ends the one command and not the program. Runs of spaces count as one, so a text
// with double spaces is sent with single ones.
void DevRelay::command(const QString& line)
{
    const QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    try {
        runCommand(words);
    } catch (const std::exception& error) {
        log_(QStringLiteral("%1 failed: %2").arg(words.first(), QString::fromUtf8(error.what())));
    }
}

void DevRelay::runCommand(const QStringList& words)
{
    const QString verb = words.first();
    if ((verb == u"approve" || verb == u"reject") && words.size() == 2) {
        // A code works once: after approve or reject the status is no longer pending and the same
        // line is turned down. An expired pairing is refused here too, at the same second as in
        // pairingStatus.
        if (!pairing_ || pairing_->status != u"pending" || pairing_->code != words[1] || now_() > pairing_->expiresAt) {
            log_(QStringLiteral("no pending sign-in has code %1").arg(words[1]));
            return;
        }
        if (verb == u"reject") {
            pairing_->status = QStringLiteral("rejected");
            log_(QStringLiteral("rejected"));
            return;
        }
        // Key and name are copied from the pairing because pairingStatus clears it once the token
        // is collected. The session is stored before the status changes, as an approved status
        // promises that sessions_.back() exists.
        Session session;
        session.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        session.computerKey = pairing_->computerKey;
        session.deviceName = pairing_->deviceName;
        session.expiresAt = now_() + kSessionSeconds;
        session.token = issueToken(session.id, session.expiresAt);
        sessions_.push_back(session);
        pairing_->status = QStringLiteral("approved");
        log_(QStringLiteral("approved \"%1\"").arg(session.deviceName));
        return;
    }
    if (verb == u"photo" && words.size() >= 3) {
        // Everything after the peer is joined again, so a file name may contain single spaces.
        queuePhoto(words[1], QStringList(words.mid(2)).join(u' '));
        return;
    }
    if ((verb == u"send" || verb == u"from") && words.size() >= 3) {
        queueCopy(words[1], QStringList(words.mid(2)).join(u' '), verb == u"from");
        return;
    }
    log_(QStringLiteral("commands: approve CODE | reject CODE | send PEER TEXT (your phone to PEER) | "
                        "from PEER TEXT (PEER's phone to you) | photo PEER FILE (PEER's phone sends the picture)"));
}

} // namespace kavo::devserver
