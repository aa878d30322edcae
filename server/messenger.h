// The messenger's routes for every primary account on one route table: direct messages into each
// receiver's sync queue, media parts stored in a folder and served, groups with their members' keys and
// one sealed copy per member, call signals relayed between users, tasks between every two users, and the
// circle with its media. Accounts join with addUser.
#pragma once

#include "server/route_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavo {
class Clock;
}

namespace kavo::server {

class CallRoutes;
class CircleRoutes;
class GroupRoutes;
class InboxRoutes;
class MediaRoutes;
class MessageRoutes;
class SocialRoutes;
class TaskRoutes;

class Messenger final {
public:
    // mediaFolder holds the uploaded media objects and parts.
    Messenger(RouteTable& routes, const Clock& clock, const QString& mediaFolder);
    ~Messenger();
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // A session of the user; the first one makes the user known to every route (and a task partner of
    // every user before it). A user's later sessions share its queues.
    void addUser(const QByteArray& token, const QString& userId, const QString& name, const QString& publicKey);

    [[nodiscard]] InboxRoutes& inbox() { return *inbox_; }
    [[nodiscard]] MessageRoutes& messages() { return *messages_; }
    [[nodiscard]] MediaRoutes& media() { return *media_; }
    [[nodiscard]] GroupRoutes& groups() { return *groups_; }
    [[nodiscard]] CallRoutes& calls() { return *calls_; }
    [[nodiscard]] TaskRoutes& tasks() { return *tasks_; }
    [[nodiscard]] CircleRoutes& circle() { return *circle_; }

private:
    std::unique_ptr<InboxRoutes> inbox_;
    std::unique_ptr<MessageRoutes> messages_;
    std::unique_ptr<MediaRoutes> media_;
    std::unique_ptr<GroupRoutes> groups_;
    std::unique_ptr<CallRoutes> calls_;
    std::unique_ptr<TaskRoutes> tasks_;
    std::unique_ptr<SocialRoutes> social_;
    std::unique_ptr<CircleRoutes> circle_;
    QStringList users_;
};

} // namespace kavo::server
