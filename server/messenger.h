// The messenger's routes for every primary account on one route table: direct messages into each
// receiver's sync queue with their edits and recalls, shared pins, each user's contacts and signed-in
// computers, media parts stored in a folder and served, groups with their members' keys and one sealed
// copy per member, call signals relayed between users, group video calls with their invitations, tasks
// between every two users, the circle with its media and its activity, each user's showcase with the
// revisions their contacts have not seen, each user's profile and notification choices, and each
// session's unread badge. Accounts join with addUser; the peers of addContact are everyone's contacts, and
// so is every account unless setEveryoneAContact(false) leaves accounts to ask each other.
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
class ContactRoutes;
class DeviceRoutes;
class PinRoutes;
class ProfileRoutes;
class PushRoutes;
class ShowcaseRoutes;
class EditRoutes;
class GroupCallRoutes;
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
    // A person without a session here (a peer the operator speaks for): everyone's contact from now on.
    void addContact(const QString& userId, const QString& name, const QString& publicKey);
    // Whether an account that joins becomes everyone's contact (the default); only for accounts to come.
    void setEveryoneAContact(bool on) { everyoneAContact_ = on; }

    [[nodiscard]] InboxRoutes& inbox() { return *inbox_; }
    [[nodiscard]] MessageRoutes& messages() { return *messages_; }
    [[nodiscard]] EditRoutes& edits() { return *edits_; }
    [[nodiscard]] ContactRoutes& contacts() { return *contacts_; }
    [[nodiscard]] DeviceRoutes& devices() { return *devices_; }
    [[nodiscard]] PinRoutes& pins() { return *pins_; }
    [[nodiscard]] MediaRoutes& media() { return *media_; }
    [[nodiscard]] GroupRoutes& groups() { return *groups_; }
    [[nodiscard]] CallRoutes& calls() { return *calls_; }
    [[nodiscard]] TaskRoutes& tasks() { return *tasks_; }
    [[nodiscard]] CircleRoutes& circle() { return *circle_; }
    [[nodiscard]] ShowcaseRoutes& showcase() { return *showcase_; }
    [[nodiscard]] GroupCallRoutes& groupCalls() { return *groupCalls_; }
    [[nodiscard]] ProfileRoutes& profile() { return *profile_; }

private:
    std::unique_ptr<InboxRoutes> inbox_;
    std::unique_ptr<MessageRoutes> messages_;
    std::unique_ptr<EditRoutes> edits_;
    std::unique_ptr<ContactRoutes> contacts_;
    std::unique_ptr<DeviceRoutes> devices_;
    std::unique_ptr<PinRoutes> pins_;
    std::unique_ptr<PushRoutes> push_;
    std::unique_ptr<MediaRoutes> media_;
    std::unique_ptr<GroupRoutes> groups_;
    std::unique_ptr<CallRoutes> calls_;
    std::unique_ptr<TaskRoutes> tasks_;
    std::unique_ptr<SocialRoutes> social_;
    std::unique_ptr<CircleRoutes> circle_;
    std::unique_ptr<ShowcaseRoutes> showcase_;
    std::unique_ptr<GroupCallRoutes> groupCalls_;
    std::unique_ptr<ProfileRoutes> profile_;
    QStringList users_;
    QStringList contactsOfAll_;
    bool everyoneAContact_ = true;
};

} // namespace kavo::server
