// The server's group video routes on the loopback server with the tests' scripting over them: creates
// that fail their first tries with 503, admissions a test changes into any refusal, invitations added by
// hand, and the record of every create and call action with its body.
#pragma once

#include "base/json.h"
#include "server/group_call_routes.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace kavo::test {

class VirtualClock;

class FakeGroupCallRoutes final {
public:
    FakeGroupCallRoutes(FakeServer& server, VirtualClock& clock);

    // A session token of a user and the key the server lists for the user.
    void addUser(const QByteArray& token, const QString& userId, const QString& publicKey) { routes.addUser(token, userId, publicKey); }

    server::GroupCallRoutes routes;
    Json& capability = routes.capability;
    [[nodiscard]] int capabilityGets() const { return server_.count("GET", QStringLiteral("/group-calls/capability")); }

    // The next this many creates fail with 503.
    int failingCreates = 0;
    struct Posted {
        QString user;
        QString callId;
        // "create", "join", "leave", "end" or "abort".
        QString verb;
        Json body;
    };
    // Every create and call action that arrived, in order (refused ones included).
    [[nodiscard]] std::vector<Posted> posted() const;
    [[nodiscard]] std::vector<Posted> postedOf(const QString& verb) const;

    // Changes the admission before it is sent (any refusal a test needs).
    std::function<void(Json& admission)> alterJoin;

    // A call created by the owner elsewhere, as its create body.
    void addCall(const QString& ownerId, Json createBody) { routes.addCall(ownerId, std::move(createBody)); }
    // The call leaves the invitation lists (ended or withdrawn by the server).
    void withdraw(const QString& callId) { routes.withdraw(callId); }
    // An invitation added by hand to a user's list, before the ones made from creates.
    void listExtra(const QString& userId, Json invitation) { extras_[userId].push_back(std::move(invitation)); }
    [[nodiscard]] int invitationGets() const { return server_.count("GET", QStringLiteral("/group-calls/invitations")); }

private:
    FakeServer& server_;
    QHash<QString, std::vector<Json>> extras_;
};

} // namespace kavo::test
