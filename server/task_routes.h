// The task routes of the server: per-context task lists with pages and cursors, list versions and
// "known" answers, single tasks, creation, edits and status changes with operation ids answered once,
// and the card routes (registration, echoes, acknowledgements, reminders). A new task's card copies are
// filed into every other participant's sync queue as task-card deliveries; the creator's copy becomes
// an echo.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class InboxRoutes;

class TaskRoutes {
public:
    struct User {
        QString id;
        QString name;
        QString publicKey;
        bool supportsCards = true;
    };
    // One participant's sealed copy.
    struct Copy {
        QString ciphertext;
        QString authorKey;
        QString recipientKey;
    };
    struct Task {
        QString id;
        QString contextId;
        QString creatorId;
        QString assigneeId;
        QString status = QStringLiteral("todo");
        std::int64_t revision = 1;
        std::map<QString, Copy> copies;
    };
    struct Context {
        QString kind; // "direct" or "group"
        QString id;   // the path's id, as the requester names it for a group
        QString contextId;
        QStringList participants;
        std::int64_t membershipRevision = 1;
        bool cardsAvailable = true;
        int pageSize = 50;
        // Raised by every change, the list's "version".
        int changes = 0;
        std::vector<Task> tasks;
    };

    explicit TaskRoutes(RouteTable& server, InboxRoutes* inbox = nullptr);
    // A group's active members and its membership revision; when set, a group's task context follows the
    // group, served to its members only.
    struct GroupMembers {
        QStringList members;
        std::int64_t revision = 1;
    };
    std::function<std::optional<GroupMembers>(const QString& groupId)> groupOf;
    // The server's time of a new task card, when set.
    const Clock* clock = nullptr;

    void addUser(const QByteArray& token, User user);
    [[nodiscard]] User& user(const QString& id);
    void addContext(Context context);
    [[nodiscard]] Context& context(const QString& contextId);

    // The user of a request's token, or an empty text.
    [[nodiscard]] QString userOf(const Request& request) const;

    // The queries of the list requests, in order.
    [[nodiscard]] const QStringList& listQueries() const { return listQueries_; }
    // Task ids acknowledged by each user, in order.
    [[nodiscard]] QStringList acknowledged(const QString& userId) const { return acknowledged_.value(userId); }
    // The echoes the server holds for the user, and every echo it ever made for them.
    [[nodiscard]] const std::vector<Json>& echoes(const QString& userId) { return echoes_[userId]; }
    [[nodiscard]] const std::vector<Json>& sentEchoes(const QString& userId) { return sentEchoes_[userId]; }

private:
    Reply handleGet(const Request& request);
    Reply handlePost(const Request& request);
    Reply list(Context& context, const QString& userId, const Request& request);
    Reply create(Context& context, const QString& userId, const Json& body);
    Reply change(Context& context, Task& task, const QString& userId, const Json& body);
    Reply cards(const QString& path, const QString& userId, const Request& request);
    [[nodiscard]] Json row(const Task& task, const QString& userId) const;
    [[nodiscard]] Json participants(const Context& context) const;
    // The context a request path names for the user, or none.
    Context* contextFor(const QString& kind, const QString& id, const QString& userId);
    void fileCards(const Context& context, const QString& creatorId, const QString& taskId, const Json& deliveries,
                   bool burnAfterRead);

    InboxRoutes* inbox_;
    QMap<QByteArray, QString> tokens_;
    std::map<QString, User> users_;
    std::map<QString, Context> contexts_;
    std::map<QString, Reply> operations_;
    QStringList listQueries_;
    std::map<QString, std::vector<Json>> echoes_;
    std::map<QString, std::vector<Json>> sentEchoes_;
    QMap<QString, QStringList> acknowledged_;
    int sequence_ = 0;
};

} // namespace kavo::server
