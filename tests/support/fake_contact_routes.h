// The tests' scripting over the server's contact routes: one book that every request reads (the tests'
// sessions are not named to it), a scripted preview answer, the key directory, blocks allowed per user
// with the outcome of their restore, refusals of a route from then on, and what arrived.
#pragma once

#include "base/json.h"
#include "server/contact_routes.h"
#include "tests/support/fake_server.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace kavo::test {

class FakeContactRoutes final : public server::ContactRoutes {
public:
    explicit FakeContactRoutes(FakeServer& server);

    // The book every request reads and changes.
    Json& contacts;
    Json& requests;
    Json& showcaseUpdates;
    Json& blocked;
    bool& publicCard;
    // The answer of every preview.
    Json previewAnswer = Json::object();

    // The directory's key for the user (none: the reply has no "public_key"); the route takes the encoded id.
    void setKey(const QString& userId, const std::optional<QString>& key);
    // POST "/blocks/" + the encoded id is taken (the others answer 404), and ".../restore" answers the outcome.
    void allowBlock(const QString& userId, const QString& restoreOutcome = QStringLiteral("restored"));
    // The route answers a refusal with this status and "detail" from now on (it replaces the route).
    void refuse(const QByteArray& method, const QString& path, int status, const QString& detail);

    // GET "/showcase/users/" + the encoded id answers this (the preview's shape).
    void setShowcase(const QString& userId, const Json& answer);

    [[nodiscard]] int keyRequests(const QString& userId) const;
    // The JSON body of the last request to the route, or null.
    [[nodiscard]] Json lastBody(const QByteArray& method, const QString& path) const;
    // The path the server sees for a user id segment.
    [[nodiscard]] static QString encoded(const QString& segment);

private:
    std::optional<FakeReply> scripted(const FakeRequest& request) const;

    FakeServer& server_;
    QMap<QString, std::optional<QString>> keys_;
    QMap<QString, QString> restoreOutcomes_; // by the encoded id of an allowed block
    QSet<QString> refused_;                   // POST paths refused from now on
};

} // namespace kavo::test
