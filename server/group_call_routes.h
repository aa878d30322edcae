// The group video routes of the server: "/group-calls/capability" answers what the server offers; a
// create ("/group-calls") keeps the call with its body and owner; "/group-calls/{id}/join" answers an
// admission for the asking user to a live call; "/leave" and "/abort" are taken, "/end" ends the call;
// "/group-calls/invitations" lists for each user an invitation for every live call whose create holds an
// envelope for that user, with that user's own envelope and the owner's key.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class GroupCallRoutes final {
public:
    GroupCallRoutes(RouteTable& server, const Clock& clock);
    GroupCallRoutes(const GroupCallRoutes&) = delete;
    GroupCallRoutes& operator=(const GroupCallRoutes&) = delete;

    // A session token of a user and the key the server lists for the user.
    void addUser(const QByteArray& token, const QString& userId, const QString& publicKey);
    // The user of a request's token, or an empty text.
    [[nodiscard]] QString userOf(const Request& request) const;

    Json capability = Json{{"available", true}, {"media_e2ee", true}, {"recording", false}, {"max_participants", 9}};
    // The media room an admission names, and the seconds from the admission to its token's end.
    QString roomUrl = QStringLiteral("wss://rooms.kavos.test");
    int tokenSeconds = 40;
    // Whether a user is an active member of a group; when set, only the group's members start, join or
    // end its calls.
    std::function<bool(const QString& groupId, const QString& userId)> isMember;

    // A call created by the owner elsewhere, as its create body.
    void addCall(const QString& ownerId, Json createBody);
    // The call ends: it leaves the invitation lists and admits no one.
    void withdraw(const QString& callId) { ended_.insert(callId); }

private:
    struct Call {
        QString owner;
        QString callId;
        Json body;
    };
    Reply create(const Request& request);
    Reply action(const Request& request);
    Reply invitations(const Request& request) const;
    [[nodiscard]] const Call* live(const QString& callId) const;
    [[nodiscard]] bool mayCall(const QString& groupId, const QString& userId) const;

    const Clock& clock_;
    QHash<QByteArray, QString> sessions_;
    QHash<QString, QString> keys_;
    // Created calls in order.
    std::vector<Call> calls_;
    QSet<QString> ended_;
};

} // namespace kavo::server
