// The linked-computer road of the fake server.
#include "tests/support/fake_linked_routes.h"

#include "base/clock.h"

#include <QUrlQuery>

#include <algorithm>

namespace kavo::test {
namespace {

// Plays the relay and the phone for a linked computer, with the state held in public members that
// tests set and read between requests. The constructor registers handlers that look at those
// members when a request arrives, so a change takes effect with the next request. Sends and edits
// go through relayed(), while sync() offers copies and edits until "/devices/ack" removes them.
// Sign-in runs from the login to status polls, which repeat statusReply_ until approvePending() or
// answerStatus() replaces it. A body that does not parse is read as an empty object, so handlers
// fall back to their defaults.
Json bodyOf(const FakeRequest& request)
{
    try {
        return parseJson(request.body);
    } catch (const std::exception&) {
        return Json::object();
    }
}

FakeReply reply(const Json& json, int status = 200)
{
    return FakeReply::json(dumpJson(json), status);
}

} // namespace

// The handlers capture this object, so it must outlive the server's use of them. The references
// taken here also tie it to the given server.
FakeLinkedRoutes::FakeLinkedRoutes(FakeServer& server)
    : devices_(server, systemClock()), deviceList(devices_.devices({})), server_(server)
{
    server.route("POST", QStringLiteral("/auth/devices/login"), [this](const FakeRequest& request) {
        loginBody = bodyOf(request);
        Json login{{"request_id", "request-1"},
                   {"pending_token", pendingToken.toStdString()},
                   {"pairing_code", pairingCode.toStdString()},
                   {"expires_at", expiresAt.toStdString()}};
        if (pollAfter) login["poll_after_seconds"] = *pollAfter;
        return reply(login);
    });
    server.route("GET", QStringLiteral("/auth/devices/status"), [this](const FakeRequest& request) {
        // Compared with the pending token of this moment, so changing pendingToken makes polls
        // with the earlier one fail with 401.
        if (request.header("Authorization") != "Bearer " + pendingToken.toUtf8())
            return FakeReply::json(R"({"detail":"Invalid token"})", 401);
        return statusReply_;
    });
    server.route("POST", QStringLiteral("/auth/devices/refresh"), [this](const FakeRequest&) {
        // Counted before the check, so refused renewals are included.
        ++refreshes;
        if (!renewedToken) return FakeReply::json(R"({"detail":"Invalid token"})", 401);
        return reply(Json{{"token", renewedToken->toStdString()}});
    });
    server.route("GET", QStringLiteral("/users/me"), [this](const FakeRequest&) { return reply(Json{{"user", me}}); });
    server.route("GET", QStringLiteral("/devices/directory"), [this](const FakeRequest&) {
        // With directoryFailures at 2, the first two requests get 500 and the third gets the list.
        if (directoryFailures > 0) {
            --directoryFailures;
            return FakeReply::json(R"({"detail":"Directory unavailable"})", 500);
        }
        // The request is not looked at: the reply lists all the directories the test has set,
        // whichever users were asked for.
        Json listed = Json::object();
        for (auto it = directories.begin(); it != directories.end(); ++it) listed[it.key().toStdString()] = it.value();
        Json gone = Json::array();
        for (const QString& id : missing) gone.push_back(id.toStdString());
        return reply(Json{{"directories", listed}, {"missing", gone}});
    });
    server.route("POST", QStringLiteral("/devices/messages/send"),
                 [this](const FakeRequest& request) { return relayed(request, sends, true); });
    server.route("POST", QStringLiteral("/devices/messages/edit"),
                 [this](const FakeRequest& request) { return relayed(request, editPosts, false); });
    server.route("POST", QStringLiteral("/devices/messages/recall"), [this](const FakeRequest& request) {
        recallPosts.push_back(bodyOf(request));
        return reply(Json{{"ok", true}});
    });
    server.route("GET", QStringLiteral("/devices/sync"), [this](const FakeRequest& request) { return sync(request); });
    server.route("POST", QStringLiteral("/devices/ack"), [this](const FakeRequest& request) {
        const Json body = bodyOf(request);
        acks.push_back(body);
        // Each acknowledged id removes every copy that carries it; an id that matches nothing is
        // ignored.
        for (const Json& id : body.value("ids", Json::array()))
            copies.erase(std::remove_if(copies.begin(), copies.end(), [&](const Json& c) { return c.value("id", Json()) == id; }),
                         copies.end());
        // An edit goes only when message id and version are both equal as JSON values.
        // Acknowledging version 1 keeps a queued version 2, and a version sent as text does not
        // match a number.
        for (const Json& edit : body.value("edits", Json::array()))
            edits.erase(std::remove_if(edits.begin(), edits.end(),
                                       [&](const Json& e) {
                                           return e.value("message_id", Json()) == edit.value("message_id", Json())
                                                  && e.value("version", Json()) == edit.value("version", Json());
                                       }),
                        edits.end());
        return reply(Json{{"ok", true}});
    });
}

// Records the body in posts on both paths, refused or accepted. Sends and edits share the
// directoryChangedLeft counter: at 1, an edit that arrives first takes the refusal and the next
// send is accepted.
FakeReply FakeLinkedRoutes::relayed(const FakeRequest& request, std::vector<Json>& posts, bool send)
{
    const Json body = bodyOf(request);
    if (directoryChangedLeft > 0) {
        // A refused send returns before an id is assigned, so its retry gets the next free number.
        --directoryChangedLeft;
        posts.push_back(body);
        return reply(Json{{"detail", "directory_changed"}, {"directories", changedDirectories}}, 409);
    }
    posts.push_back(body);
    if (!send) return reply(Json{{"edited_at", "2026-01-01T00:00:10Z"}, {"version", 1}});
    // A retried send of the same message keeps its server id.
    const QString client = QString::fromStdString(body.value("client_message_id", std::string()));
    // The first send from client id "a" gets m1, a retry of "a" gets m1 again, and a send from "b"
    // gets m2. Sends without a client id share the empty key and so one server id.
    QString id = messageIdsByClientId_.value(client);
    if (id.isEmpty()) {
        id = QStringLiteral("m%1").arg(nextMessage_++);
        messageIdsByClientId_.insert(client, id);
    }
    return reply(Json{{"message_id", id.toStdString()}, {"sent_at", "2026-01-01T00:00:05Z"}});
}

FakeReply FakeLinkedRoutes::sync(const FakeRequest&)
{
    // A refusal returns before the recalls are cleared, so they are still there for the next page.
    if (syncRefusal) return *syncRefusal;
    Json page = Json::object();
    page["endpoint"] = computerEndpoint.toStdString();
    page["envelopes"] = Json(copies);
    page["edits"] = Json(edits);
    page["recalls"] = Json(recalls);
    // Cleared only after they were copied into the page; copies and edits stay until acknowledged.
    recalls.clear();
    if (retryAfter) page["retry_after"] = *retryAfter;
    page["server_time"] = "2026-01-01T00:00:30.5Z";
    page["has_more"] = false;
    return reply(page);
}

// The reply is built here, so expiresAt must be set before this call. It answers every later poll
// until another reply replaces it.
void FakeLinkedRoutes::approvePending(const QString& token, const Json& user)
{
    statusReply_ = reply(Json{{"status", "approved"},
                              {"token", token.toStdString()},
                              {"user", user},
                              {"device", Json{{"id", "computer"}}},
                              {"expires_at", expiresAt.toStdString()}});
}

void FakeLinkedRoutes::addMedia(const QString& mediaId, const QByteArray& bytes)
{
    server_.route("GET", QStringLiteral("/devices/media/") + mediaId,
                  FakeReply::withType(bytes, "application/octet-stream"));
}

// The three answers differ: approve succeeds, reject gets 404 as if the request were gone, and
// revoke succeeds and notes the id in revoked.
void FakeLinkedRoutes::routeDevice(const QString& id)
{
    const QString base = QStringLiteral("/devices/") + id;
    server_.route("POST", base + QStringLiteral("/approve"),
                  reply(Json{{"device", Json{{"id", id.toStdString()}, {"device_name", "Desk"}}}}));
    server_.route("POST", base + QStringLiteral("/reject"), FakeReply::json(R"({"detail":"Device request not found"})", 404));
    // The id is captured by value because the parameter is a reference that may not outlive this
    // call.
    server_.route("POST", base + QStringLiteral("/revoke"), [this, id](const FakeRequest&) {
        revoked.append(id);
        return reply(Json{{"ok", true}});
    });
}

// Builds the three dot-separated parts of a JWT, where only the claims in the middle vary. The
// expiry is in seconds since the Unix epoch, as "exp" requires; a past value gives an expired
// token.
QString linkedTestToken(const QString& userId, const QString& sessionId, std::int64_t expirySeconds)
{
    const Json claims{{"scope", "device-auth-v2"}, {"sub", userId.toStdString()}, {"sid", sessionId.toStdString()},
                      {"did", "device-1"}, {"exp", expirySeconds}};
    // JWT parts use the URL alphabet of base64 without padding, so both options are needed.
    const QByteArray middle = dumpJson(claims).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("e30.") + QString::fromLatin1(middle) + QStringLiteral(".sig");
}

} // namespace kavo::test
