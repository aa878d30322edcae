// The group routes of the server: per-user views of the groups with full member objects, creation
// and the eight actions, the group send that files one delivery per receiver (into the receiver's sync
// queue when the inbox routes are given), and the recall that withdraws every receiver's copy (a recall
// item in each receiver's sync queue).
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <map>
#include <functional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class InboxRoutes;

class GroupRoutes {
public:
    struct Member {
        QString id;
        QString status = QStringLiteral("active");
        QString publicKey;
        Json reachable = true;
        Json mediaGeneration; // null: the member's client has no group media
        Json sessionGeneration = 1;
        // none: the id in capitals.
        std::optional<QString> displayName;
    };
    struct Group {
        QString id;
        QString title;
        QString ownerId;
        std::int64_t revision = 1;
        bool archived = false;
        Json orderId; // null: none
        std::vector<Member> members;
    };
    struct Delivery {
        QString receiver;
        Json body;
    };

    // With inbox routes, every delivery also joins the sync queue of its receiver's token.
    explicit GroupRoutes(RouteTable& server, InboxRoutes* inbox = nullptr);
    // The server's time of a post and of a recall, when set; without one a fixed start, a second apart.
    const Clock* clock = nullptr;

    // The bearer token of a user; requests with another token are refused with "Invalid token" (401).
    // With a key, the groups the user creates or is invited to list the member with it; with a name, the
    // member lists carry it as the member's username and display name.
    void addUser(const QByteArray& token, const QString& userId, const QString& publicKey = {}, const QString& name = {});
    void addGroup(Group group) { groups_[group.id] = std::move(group); }
    [[nodiscard]] Group& group(const QString& id) { return groups_.at(id); }
    [[nodiscard]] bool hasGroup(const QString& id) const { return groups_.contains(id); }
    // The members' pictures as their accounts set them ("avatar_preset", "avatar_image"); without it
    // every member is listed with the first preset.
    void describeMembersWith(std::function<Json(const QString& userId)> profile) { profile_ = std::move(profile); }
    // Whether the user is an active member of the group (invited is not yet).
    [[nodiscard]] bool isMember(const QString& groupId, const QString& userId) const;
    // A user whose client reported group media: each membership, now and later, carries the session's
    // generation as its "group_media_generation".
    void supportGroupMedia(const QString& userId);
    // A member's new key (a reinstall); the revision stays.
    void rotateKey(const QString& groupId, const QString& memberId, const QString& key);

    [[nodiscard]] const std::vector<Json>& created() const { return created_; }
    [[nodiscard]] const QStringList& actions() const { return actions_; }
    // The group message ids recalled, in order.
    [[nodiscard]] const QStringList& recalled() const { return recalled_; }
    // The deliveries filed for one receiver, in order.
    [[nodiscard]] std::vector<Json> deliveriesFor(const QString& receiver) const;

private:
    [[nodiscard]] QString userOf(const Request& request) const;
    Reply list(const Request& request);
    Reply create(const Request& request);
    Reply groupRoute(const Request& request);
    Reply send(Group& group, const QString& sender, const Json& body);
    Reply recall(const Group& group, const QString& sender, const Json& body);
    [[nodiscard]] Json view(const Group& group, const QString& userId) const;
    [[nodiscard]] Member joining(const QString& userId, const QString& status) const;

    InboxRoutes* inbox_;
    QMap<QByteArray, QString> users_;
    QMap<QString, QString> keys_; // by user id
    QMap<QString, QString> names_; // the account names, by user id
    std::function<Json(const QString& userId)> profile_;
    QSet<QString> groupMedia_;    // users whose client takes group media
    std::map<QString, Group> groups_;
    std::map<QString, Json> sent_; // answers by group, sender and message id
    std::vector<Delivery> deliveries_;
    std::vector<Json> created_;
    QStringList actions_;
    QStringList recalled_;
    int sequence_ = 0;
};

} // namespace kavo::server
