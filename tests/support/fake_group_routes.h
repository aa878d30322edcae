// The group routes of the fake server: per-user views of the groups with full member objects, creation
// and the eight actions, the group send that files one delivery per receiver (into the receiver's sync
// queue when the inbox routes are given), and the recall that withdraws every receiver's copy (a recall
// item in each receiver's sync queue).
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <deque>
#include <optional>
#include <map>
#include <vector>

namespace kavo::test {

class FakeInboxRoutes;

class FakeGroupRoutes final {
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
    explicit FakeGroupRoutes(FakeServer& server, FakeInboxRoutes* inbox = nullptr);

    // The bearer token of a user; requests with another token are refused with "Invalid token" (401).
    void addUser(const QByteArray& token, const QString& userId);
    void addGroup(Group group) { groups_[group.id] = std::move(group); }
    [[nodiscard]] Group& group(const QString& id) { return groups_.at(id); }
    [[nodiscard]] bool hasGroup(const QString& id) const { return groups_.contains(id); }
    // A member's new key (a reinstall); the revision stays.
    void rotateKey(const QString& groupId, const QString& memberId, const QString& key);
    // The next group requests (actions, creation and sends) are refused with this status and detail.
    void refuseNext(int status, const QByteArray& detail) { refusals_.emplace_back(status, detail); }
    // The next accepted sends answer "recalled": true.
    bool answerRecalled = false;

    [[nodiscard]] int listRequests() const { return listRequests_; }
    [[nodiscard]] int sendRequests() const { return sendRequests_; }
    [[nodiscard]] const std::vector<Json>& sendBodies() const { return sendBodies_; }
    [[nodiscard]] const std::vector<Json>& created() const { return created_; }
    [[nodiscard]] const QStringList& actions() const { return actions_; }
    // The group message ids recalled, in order.
    [[nodiscard]] const QStringList& recalled() const { return recalled_; }
    // The deliveries filed for one receiver, in order.
    [[nodiscard]] std::vector<Json> deliveriesFor(const QString& receiver) const;

private:
    [[nodiscard]] QString userOf(const FakeRequest& request) const;
    FakeReply list(const FakeRequest& request);
    FakeReply create(const FakeRequest& request);
    FakeReply groupRoute(const FakeRequest& request);
    FakeReply send(Group& group, const QString& sender, const Json& body);
    FakeReply recall(const Group& group, const QString& sender, const Json& body);
    [[nodiscard]] Json view(const Group& group, const QString& userId) const;

    FakeInboxRoutes* inbox_;
    QMap<QByteArray, QString> users_;
    std::map<QString, Group> groups_;
    std::deque<std::pair<int, QByteArray>> refusals_;
    std::map<QString, Json> sent_; // answers by message id
    std::vector<Delivery> deliveries_;
    std::vector<Json> sendBodies_;
    std::vector<Json> created_;
    QStringList actions_;
    QStringList recalled_;
    int listRequests_ = 0;
    int sendRequests_ = 0;
    int sequence_ = 0;
};

} // namespace kavo::test
