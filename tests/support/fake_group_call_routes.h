// The group video routes of the fake server: "/group-calls/capability" answers the scripted flags; a
// create ("/group-calls") is kept with its body and can fail its first tries; "/join" answers an admission
// for the asking user that a test can change into any refusal; "/leave", "/end" and "/abort" are recorded
// with their bodies; "/group-calls/invitations" lists for each user the invitation built from every live
// create body that holds an envelope for that user, with that user's own envelope.
#pragma once

#include "base/json.h"
#include "server/route_replies.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace kavo::test {

class VirtualClock;

class FakeGroupCallRoutes final {
public:
    FakeGroupCallRoutes(FakeServer& server, VirtualClock& clock);

    // A session token of a user and the key the server lists for the user.
    void addUser(const QByteArray& token, const QString& userId, const QString& publicKey);

    Json capability = Json{{"available", true}, {"media_e2ee", true}, {"recording", false}, {"max_participants", 9}};
    [[nodiscard]] int capabilityGets() const { return capabilityGets_; }

    // The next this many creates fail with 503.
    int failingCreates = 0;
    struct Posted {
        QString user;
        QString callId;
        // "create", "join", "leave", "end" or "abort".
        QString verb;
        Json body;
    };
    [[nodiscard]] const std::vector<Posted>& posted() const { return posted_; }
    [[nodiscard]] std::vector<Posted> postedOf(const QString& verb) const;

    // Changes the admission before it is sent (any refusal a test needs); a status other than 200 refuses.
    std::function<void(Json& admission)> alterJoin;
    int joinStatus = 200;
    QString roomUrl = QStringLiteral("wss://rooms.kavos.test");
    // Seconds from now to the join token's end.
    int tokenSeconds = 40;

    // A call created by the owner elsewhere, as its create body.
    void addCall(const QString& ownerId, Json createBody)
    {
        calls_.push_back({ownerId, server::textOf(createBody, "call_id"), QStringLiteral("create"), std::move(createBody)});
    }
    // The call leaves the invitation lists (ended or withdrawn by the server).
    void withdraw(const QString& callId) { withdrawn_.insert(callId); }
    // An invitation added by hand to a user's list, before the ones made from creates.
    void listExtra(const QString& userId, Json invitation) { extras_[userId].push_back(std::move(invitation)); }
    [[nodiscard]] int invitationGets() const { return invitationGets_; }

private:
    [[nodiscard]] QString userOf(const FakeRequest& request) const;
    FakeReply create(const FakeRequest& request);
    FakeReply action(const FakeRequest& request);
    FakeReply invitations(const FakeRequest& request);

    FakeServer& server_;
    VirtualClock& clock_;
    QHash<QByteArray, QString> sessions_;
    QHash<QString, QString> keys_;
    std::vector<Posted> posted_;
    // Created calls in order: the create body and its owner.
    std::vector<Posted> calls_;
    QSet<QString> withdrawn_;
    QHash<QString, std::vector<Json>> extras_;
    int capabilityGets_ = 0;
    int invitationGets_ = 0;
};

} // namespace kavo::test
