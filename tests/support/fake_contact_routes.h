// The fake server's contact routes: the contact list, requests, blocks, reports, previews and the key
// directory, answered from a small model the test scripts.
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QMap>
#include <QString>

#include <optional>

namespace kavo::test {

class FakeContactRoutes final {
public:
    // Registers the fixed routes: GET "/contacts", "/contacts/requests", "/blocks"; POST "/contacts/request",
    // "/contacts/accept", "/contacts/reject", "/contacts/preview" and "/reports"; GET and POST
    // "/showcase/public-card" over publicCard.
    explicit FakeContactRoutes(FakeServer& server);

    // A contact object as the server lists it.
    [[nodiscard]] static Json contact(const QString& id, const QString& publicKey = {}, const QString& username = {});
    // A request object; accepting it adds the contact of the same id and username.
    [[nodiscard]] static Json request(const QString& id, const QString& username);

    Json contacts = Json::array();
    Json requests = Json::array();
    Json showcaseUpdates = Json::object();
    Json blocked = Json::array();
    Json previewAnswer = Json::object();
    // The signed-in user's public card; a POST sets it from its "enabled".
    bool publicCard = false;

    // The directory's key for the user (none: the reply has no "public_key"); the route takes the encoded id.
    void setKey(const QString& userId, const std::optional<QString>& key);
    // POST "/blocks/" + the encoded id answers {}; with an outcome, POST ".../restore" answers it too.
    void allowBlock(const QString& userId, const QString& restoreOutcome = QStringLiteral("restored"));
    // The route answers a refusal with this status and "detail" from now on.
    void refuse(const QByteArray& method, const QString& path, int status, const QString& detail);

    // GET "/showcase/users/" + the encoded id answers this (the preview's shape).
    void setShowcase(const QString& userId, const Json& answer);

    [[nodiscard]] int keyRequests(const QString& userId) const;
    // The JSON body of the last request to the route, or null.
    [[nodiscard]] Json lastBody(const QByteArray& method, const QString& path) const;
    // The path the server sees for a user id segment.
    [[nodiscard]] static QString encoded(const QString& segment);

private:
    FakeServer& server_;
    QMap<QString, std::optional<QString>> keys_;
};

} // namespace kavo::test
