/*
 * Builds every route group on one route table and ties them together, so that a request to one
 * group can draw on what another knows. The constructor hands the inbox to the groups that queue
 * events, then sets callbacks for the questions that cross groups, such as who sent a message, who
 * is blocked or who belongs to a group. Those callbacks capture the messenger and run later,
 * during requests, so it must outlive the serving of its routes. Accounts then enter through
 * addUser with a session token, or through addContact without one. Both keep the list of accounts
 * that later arrivals are befriended with.
 */
#include "server/messenger.h"

#include "server/call_routes.h"
#include "server/circle_routes.h"
#include "server/contact_routes.h"
#include "server/device_routes.h"
#include "server/edit_routes.h"
#include "server/group_call_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/media_routes.h"
#include "server/message_routes.h"
#include "server/pin_routes.h"
#include "server/profile_routes.h"
#include "server/push_routes.h"
#include "server/showcase_routes.h"
#include "server/social_routes.h"
#include "server/task_routes.h"

namespace kavo::server {
namespace {

// Members with any other status are left out, both for who may read a group's media and for who
// takes part in its tasks.
QStringList activeMembers(const GroupRoutes::Group& group)
{
    QStringList members;
    for (const GroupRoutes::Member& member : group.members)
        if (member.status == QLatin1String("active")) members << member.id;
    return members;
}

} // namespace

// Members are built in the order the class declares them, whatever the order here. The inbox must
// stay declared before the groups that receive its pointer, and the social routes before the
// circle. Destruction runs in reverse, so the inbox outlives those holding it.
Messenger::Messenger(RouteTable& routes, const Clock& clock, const QString& mediaFolder)
    : inbox_(std::make_unique<InboxRoutes>(routes)),
      messages_(std::make_unique<MessageRoutes>(routes, inbox_.get())),
      edits_(std::make_unique<EditRoutes>(routes, inbox_.get(), &clock)),
      contacts_(std::make_unique<ContactRoutes>(routes)),
      devices_(std::make_unique<DeviceRoutes>(routes, clock)),
      pins_(std::make_unique<PinRoutes>(routes, inbox_.get())),
      push_(std::make_unique<PushRoutes>(routes)),
      media_(std::make_unique<MediaRoutes>(routes, mediaFolder)),
      groups_(std::make_unique<GroupRoutes>(routes, inbox_.get())),
      calls_(std::make_unique<CallRoutes>(routes, clock)),
      tasks_(std::make_unique<TaskRoutes>(routes, inbox_.get())),
      social_(std::make_unique<SocialRoutes>(routes)),
      circle_(std::make_unique<CircleRoutes>(routes, social_.get())),
      showcase_(std::make_unique<ShowcaseRoutes>(routes)),
      groupCalls_(std::make_unique<GroupCallRoutes>(routes, clock)),
      profile_(std::make_unique<ProfileRoutes>(routes))
{
    // These groups keep the address of the clock, which therefore has to outlive the messenger.
    messages_->clock = &clock;
    circle_->clock = &clock;
    groups_->clock = &clock;
    tasks_->clock = &clock;
    // An upload is its uploader's; a circle photo is fetched by its uploader and its posts' audience.
    media_->uploaderOf = [this](const Request& request) { return circle_->viewer(request); };
    // An unknown group yields an empty list without asking for the group itself.
    media_->groupMembersOf = [this](const QString& groupId) {
        return groups_->hasGroup(groupId) ? activeMembers(groups_->group(groupId)) : QStringList();
    };
    social_->userOf = [this](const Request& request) { return circle_->viewer(request); };
    social_->mayFetch = [this](const Request& request, const QString& mediaId) {
        const QString viewer = circle_->viewer(request);
        return social_->isUploader(viewer, mediaId) || circle_->seesMedia(viewer, mediaId);
    };
    // An unknown group answers nothing, which the task routes can tell apart from a known group
    // without active members.
    tasks_->groupOf = [this](const QString& groupId) -> std::optional<TaskRoutes::GroupMembers> {
        if (!groups_->hasGroup(groupId)) return std::nullopt;
        const GroupRoutes::Group& group = groups_->group(groupId);
        TaskRoutes::GroupMembers members;
        members.revision = group.revision;
        members.members = activeMembers(group);
        return members;
    };
    edits_->senderOf = [this](const QString& messageId) { return messages_->senderOf(messageId); };
    messages_->blocked = [this](const QString& sender, const QString& receiver) {
        return contacts_->eitherBlocked(sender, receiver);
    };
    groupCalls_->isMember = [this](const QString& groupId, const QString& userId) { return groups_->isMember(groupId, userId); };
    // A consumption carries the session's unread badge.
    inbox_->answerConsumeWith([this](const Request& request) { return push_->publish(request); });
    // A comment or a like tells the post's author.
    circle_->serveActivity();
    // The contacts list carries the showcases the reader has not seen.
    contacts_->answerShowcaseUpdatesWith([this](const QString& reader) { return showcase_->updatesFor(reader); });
    // A user without an entry gets a default-constructed value, and the lookup adds none.
    contacts_->answerPreviewShowcaseWith([this](const QString& userId) { return showcase_->showcases.value(userId); });
    // Contacts and group members are shown with their names and pictures as last set.
    const auto described = [this](const QString& userId) {
        // The account is const, so operator[] cannot insert a missing key: the profile routes must
        // supply all three.
        const Json account = profile_->account(userId);
        return Json{{"display_name", account["display_name"]}, {"avatar_preset", account["avatar_preset"]},
                    {"avatar_image", account["avatar_image"]}};
    };
    contacts_->describeContactsWith(described);
    groups_->describeMembersWith(described);
    // No ICE servers of its own: loopback peers reach each other directly.
    calls_->configAnswer = Json{{"ice_servers", Json::array()}, {"ttl_seconds", 600}};
}

// Defined here because the header only forward-declares the route groups, and unique_ptr needs
// their complete types to delete them.
Messenger::~Messenger() = default;

// Every call registers the token with the groups that know sessions. Only a user's first call goes
// on to create contacts and task contexts.
void Messenger::addUser(const QByteArray& token, const QString& userId, const QString& name, const QString& publicKey)
{
    inbox_->addToken(token);
    messages_->addSession(token, userId);
    if (!publicKey.isEmpty()) messages_->setPublicKey(userId, publicKey);
    edits_->addSession(token, userId, publicKey);
    contacts_->addUser(token, userId, name, publicKey);
    devices_->addSession(token, userId);
    pins_->addSession(token, userId);
    groups_->addUser(token, userId, publicKey, name);
    calls_->addUser(token, userId, publicKey);
    tasks_->addUser(token, TaskRoutes::User{userId, name, publicKey, true});
    circle_->users[QString::fromUtf8(token)] = userId;
    circle_->names[userId] = name;
    showcase_->addUser(token, userId, name);
    groupCalls_->addUser(token, userId, publicKey);
    profile_->addUser(token, userId, name);
    // A second session stops here; otherwise the user would be befriended again and get a second
    // task context with each earlier user.
    if (users_.contains(userId)) return;
    // Runs before the user can join the list, so nobody is befriended with themselves. By default
    // a joins an empty list, then b is befriended with a. With the setting off, c still gets a and
    // b, but a later d does not get c.
    for (const QString& other : std::as_const(contactsOfAll_)) contacts_->befriend(userId, other);
    if (everyoneAContact_) contactsOfAll_ << userId;
    // Goes through all earlier users, contacts or not, so each pair gets one context, named with
    // the earlier user first: "direct:a:b" when b joins after a.
    for (const QString& other : std::as_const(users_)) {
        TaskRoutes::Context context;
        context.kind = QStringLiteral("direct");
        context.id = other;
        context.contextId = QStringLiteral("direct:%1:%2").arg(other, userId);
        context.participants = {other, userId};
        tasks_->addContext(std::move(context));
    }
    users_ << userId;
}

void Messenger::addContact(const QString& userId, const QString& name, const QString& publicKey)
{
    // A repeated call changes nothing, so the name and key given first stay.
    if (contactsOfAll_.contains(userId)) return;
    contacts_->addAccount(userId, name, publicKey);
    profile_->addAccount(userId, name);
    for (const QString& other : std::as_const(contactsOfAll_)) contacts_->befriend(userId, other);
    // Accounts that are not everyone's contact still have the peers.
    for (const QString& other : std::as_const(users_))
        if (!contactsOfAll_.contains(other)) contacts_->befriend(userId, other);
    // Added last, so the loops above do not pair the person with themselves.
    contactsOfAll_ << userId;
}

} // namespace kavo::server
