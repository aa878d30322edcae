// The linked-computer routes of the fake server: pairing, the device list, directories, the relay's
// send, edit, recall, sync, ack and media, and token renewal, with hooks that act as the phone.
#pragma once

#include "base/json.h"
#include "server/device_routes.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::test {

class FakeLinkedRoutes final {
    // The server's signed-in computers, first so that deviceList can name its list.
    server::DeviceRoutes devices_;

public:
    explicit FakeLinkedRoutes(FakeServer& server);

    // Device directories the relay lists, by user id (the JSON of one directory).
    QMap<QString, Json> directories;
    // Ids the directory reply lists under "missing".
    QStringList missing;
    // The next directory requests are answered with a server error while this is above 0.
    int directoryFailures = 0;
    // The next sends and edits are refused with "directory_changed" while this is above 0.
    int directoryChangedLeft = 0;
    // Directories put into the body of a "directory_changed" refusal.
    Json changedDirectories = Json::object();

    // The sync page: the endpoint of the computer, what is offered until acknowledged.
    QString computerEndpoint;
    std::vector<Json> copies;
    std::vector<Json> edits;
    std::vector<Json> recalls; // offered once
    std::optional<Json> retryAfter;
    // While set, every sync request gets this answer instead of a page.
    std::optional<FakeReply> syncRefusal;
    std::vector<Json> acks;
    std::vector<Json> sends;   // the bodies of accepted sends
    std::vector<Json> editPosts;
    std::vector<Json> recallPosts;

    // Pairing: the reply of the login, then the status replies.
    QString pairingCode = QStringLiteral("123456");
    QString pendingToken = QStringLiteral("pending-token");
    QString expiresAt;
    // The login reply's "poll_after_seconds"; none leaves it out.
    std::optional<Json> pollAfter = Json(2);
    std::optional<Json> loginBody; // the last login request
    // Answers the pending sign-in as the phone would: the next status poll is approved with this token.
    void approvePending(const QString& token, const Json& user);
    void rejectPending() { answerStatus(FakeReply::json(R"({"detail":"device_pairing_rejected"})", 403)); }
    // The answer of the next status polls (while the pending token matches).
    void answerStatus(FakeReply reply) { statusReply_ = std::move(reply); }

    // The account of "/users/me".
    Json me = Json::object();
    // The reply of "/auth/devices/refresh".
    std::optional<QString> renewedToken;
    int refreshes = 0;

    // Encrypted media bytes served under "/devices/media/<id>".
    void addMedia(const QString& mediaId, const QByteArray& bytes);
    // Scripted answers of POST "/devices/<id>/approve", "/reject" and "/revoke" for one id, in place of the
    // server's device list routes.
    void routeDevice(const QString& id);
    // The computers the server's "/devices" lists.
    Json& deviceList;
    QStringList revoked;

private:
    FakeReply sync(const FakeRequest& request);
    FakeReply relayed(const FakeRequest& request, std::vector<Json>& posts, bool send);

    FakeServer& server_;
    FakeReply statusReply_ = FakeReply::json(R"({"status":"pending"})");
    QMap<QString, QString> messageIdsByClientId_;
    int nextMessage_ = 1;
};

// A token whose claims name the user and the computer's session id (no signature: the server is fake).
[[nodiscard]] QString linkedTestToken(const QString& userId, const QString& sessionId, std::int64_t expirySeconds);

} // namespace kavo::test
