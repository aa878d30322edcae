// Three members and an outsider on a server of their own, each with their own state, store, crypto and inbox loop:
// what A sends to the group reaches B and C through their own loops, opens only for its receiver, and is
// stored by no one else.
#include "base/json.h"
#include "groups/chat_group.h"
#include "groups/group_ports.h"
#include "groups/groups.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_send.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tests/groups/group_user_state.h"
#include "tests/groups/groups_fixture.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/media_routes.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_users.h"
#include "tests/support/virtual_clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Amy, Bob and Cat in group "g1" of Amy's, and Dan, who is in no group, on a server of their own.
class GroupUsers final {
public:
    // Builds the whole world but loads no group list: g1 exists on the server only, and a test
    // refreshes the users whose lists it needs.
    GroupUsers(VirtualClock& clock, const QString& folder)
        : mediaRoutes(server, QDir(folder).filePath(QStringLiteral("server-media"))),
          users(server, inbox, clock, folder)
    {
        // The token has to be known to the group routes as well, since that is how a request is
        // matched to its user. The state and the ports are kept under the user's id so that tests
        // can reach them.
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat"), QStringLiteral("dan")}) {
            TestUser& user = users.add(id);
            routes.addUser(user.token, id);
            UserGroups joined = joinUserGroups(user);
            groups[id] = std::move(joined.state);
            groupPorts[id] = std::move(joined.ports);
        }
        // Runs once all four users exist, and before the group below is filled with the members'
        // public keys. Dan is introduced like the others but left out of the group.
        users.introduce();
        server::GroupRoutes::Group group;
        group.id = QStringLiteral("g1");
        group.title = QStringLiteral("Trip");
        group.ownerId = QStringLiteral("amy");
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")})
            group.members.push_back({id, QStringLiteral("active"), users[id].publicKey, true, 1});
        routes.addGroup(group);
    }
    // Lets each state finish its running work while the server, the routes and the users are still
    // there. The states hold raw pointers to services owned by the users, so they are released
    // here, ports first, before the users go.
    ~GroupUsers()
    {
        for (auto& [id, state] : groups) runSync(state->settle());
        groupPorts.clear();
        groups.clear();
    }

    // The order of these members matters: C++ constructs them from top to bottom and destroys them
    // in reverse. The routes need the server, the group routes need the inbox, and the users need
    // both, so each must come after what it is given.
    FakeServer server;
    server::InboxRoutes inbox{server};
    ScriptedGroupRoutes routes{server, &inbox};
    server::MediaRoutes mediaRoutes;
    TestUsers users;
    std::map<QString, std::shared_ptr<GroupState>> groups;
    std::map<QString, std::shared_ptr<GroupPorts>> groupPorts;
};

using GroupSend = GroupsTest;

TEST_F(GroupSend, ATextAReplyAndAPictureReachEachMemberThroughTheirOwnInboxLoop)
{
    GroupUsers world(clock, file(QStringLiteral("users")));
    TestUsers& users = world.users;
    TestUser& a = users["amy"];
    // Only Amy's list is refreshed by the test. Bob and Cat have to take in her messages without
    // such a call.
    runSync(world.groups["amy"]->refreshGroups(true));
    const std::optional<OutboxGroup> group = world.groupPorts["amy"]->activeGroup(QStringLiteral("g1"));
    ASSERT_TRUE(group);
    ChatOutbox& outbox = *a.messaging.outbox;
    // Kept in a variable because the second text names this operation's clientMessageId as the
    // message it replies to.
    const auto first = std::make_shared<TextSendOperation>(QStringLiteral("Hello all"), false);
    outbox.enqueueText(QStringLiteral("group:g1"), first, std::nullopt, group);
    outbox.enqueueText(QStringLiteral("group:g1"),
                       std::make_shared<TextSendOperation>(QStringLiteral("Me first"), false, std::nullopt,
                                                           first->clientMessageId),
                       std::nullopt, group);
    const QString source = file(QStringLiteral("picture.bin"));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, 'p'));
    // Closing flushes the 4096 bytes to disk before the outbox is given the path. The content is
    // no real picture; the kind and the content type come from the operation.
    out.close();
    auto picture = std::make_shared<MediaSendOperation>(false, MessageKind::image, QStringLiteral("image/png"),
                                                        QStringLiteral("picture.bin"), source);
    (void)runSync(outbox.enqueueMedia(QStringLiteral("group:g1"), {picture}, std::nullopt, false, group));
    ASSERT_TRUE(pumpUntil([&] { return outbox.entriesFor(QStringLiteral("group:g1")).empty(); }));
    // Two texts and a picture make three requests. The copies for Bob and Cat share a request, so
    // the number does not grow with the members.
    ASSERT_EQ(world.routes.sendRequests(), 3);

    // Dan syncs as well, so that his empty store further down means nothing was delivered to him
    // and not that he never looked.
    for (const QString& id : {QStringLiteral("bob"), QStringLiteral("cat"), QStringLiteral("dan")}) users[id].syncInbox();
    for (const QString& id : {QStringLiteral("bob"), QStringLiteral("cat")}) {
        const std::vector<ChatMessage> received = users[id].stored(QStringLiteral("group:g1"));
        ASSERT_EQ(received.size(), 3u) << id.toStdString();
        QStringList bodies;
        for (const ChatMessage& message : received) {
            EXPECT_FALSE(message.fromMe);
            const Json data = groupMessageData(message);
            EXPECT_EQ(data.value("sender_id", std::string()), "amy");
            // Each receiver finds its own id in the body, as every copy is written for one member.
            EXPECT_EQ(data.value("recipient_id", std::string()), id.toStdString());
            bodies << QString::fromStdString(data.value("body", std::string()));
        }
        // The order of sending is kept, and the picture, sent without a caption, has an empty
        // body.
        EXPECT_EQ(bodies, QStringList({QStringLiteral("Hello all"), QStringLiteral("Me first"), QString()}));
        EXPECT_EQ(groupMessageData(received[1]).value("reply_to", std::string()), first->clientMessageId.toStdString());
        EXPECT_EQ(received[2].kind, MessageKind::image);
    }
    EXPECT_TRUE(users["dan"].stored(QStringLiteral("group:g1")).empty());

    // Bob's copy opens for Bob alone, Cat's for Cat alone.
    const QString forBob = QString::fromStdString(world.routes.deliveriesFor(QStringLiteral("bob"))[0].value("ciphertext", std::string()));
    const QString forCat = QString::fromStdString(world.routes.deliveriesFor(QStringLiteral("cat"))[0].value("ciphertext", std::string()));
    // Amy's key is the right sender key in both calls, so these fail only because the wrong member
    // tries to open the copy.
    EXPECT_ANY_THROW((void)runSync(users["cat"].crypto->decryptFrom(forBob, a.publicKey)));
    EXPECT_ANY_THROW((void)runSync(users["bob"].crypto->decryptFrom(forCat, a.publicKey)));

    // Amy stores three messages, not one for each recipient, and their bodies keep neither the
    // recipient nor the attachment data that belongs to a single copy.
    const std::vector<ChatMessage> own = a.stored(QStringLiteral("group:g1"));
    ASSERT_EQ(own.size(), 3u);
    for (const ChatMessage& message : own) {
        EXPECT_TRUE(message.fromMe);
        EXPECT_FALSE(groupMessageData(message).contains("recipient_id"));
        EXPECT_FALSE(groupMessageData(message).contains("attachment"));
    }
}

// A text of the user's to the group, through the user's own outbox; its operation.
std::shared_ptr<TextSendOperation> sendToGroup(GroupUsers& world, const QString& from, const QString& body)
{
    // The group comes from the sender's own list, so the sender must have been refreshed before.
    // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a function
    // that returns one.
    const std::optional<OutboxGroup> group = world.groupPorts[from]->activeGroup(QStringLiteral("g1"));
    EXPECT_TRUE(group);
    auto text = std::make_shared<TextSendOperation>(body, false);
    ChatOutbox& outbox = *world.users[from].messaging.outbox;
    outbox.enqueueText(QStringLiteral("group:g1"), text, std::nullopt, group);
    // Waiting for the outbox to empty means that the send is over when this returns, so callers
    // can read the deliveries at once.
    EXPECT_TRUE(pumpUntil([&] { return outbox.entriesFor(QStringLiteral("group:g1")).empty(); }));
    return text;
}

TEST_F(GroupSend, OnlyTheSenderRecallsAGroupMessage)
{
    GroupUsers world(clock, file(QStringLiteral("users")));
    TestUsers& users = world.users;
    runSync(world.groups["amy"]->refreshGroups(true));
    const auto text = sendToGroup(world, QStringLiteral("amy"), QStringLiteral("Keep me"));
    users["cat"].syncInbox();
    ASSERT_EQ(users["cat"].stored(QStringLiteral("group:g1")).size(), 1u);

    // The server hands Cat a recall of Amy's message in Bob's name.
    const Json delivery = world.routes.deliveriesFor(QStringLiteral("cat")).at(0);
    // The recall copies the ids of the real delivery, so it points at the message Cat has stored.
    // Only the sender differs, and Bob is a real member of the group: membership alone must not be
    // enough to remove someone else's message.
    Json forged = Json::object();
    forged["id"] = delivery["id"];
    forged["group_id"] = "g1";
    forged["group_message_id"] = delivery["group_message_id"];
    forged["sender_id"] = "bob";
    forged["receiver_id"] = "cat";
    forged["recalled_at"] = "2026-01-01T00:01:00.000000Z";
    forged["ciphertext"] = "";
    // Put straight into Cat's inbox, past the group routes, because it imitates what the server
    // itself might hand out.
    world.inbox.queueFor(users["cat"].token, forged);
    users["cat"].syncInbox();
    EXPECT_EQ(users["cat"].stored(QStringLiteral("group:g1")).size(), 1u);

    // Amy's own recall takes it away.
    runSync(world.groups["amy"]->recallGroupMessage(QStringLiteral("g1"), text->clientMessageId));
    users["cat"].syncInbox();
    EXPECT_TRUE(users["cat"].stored(QStringLiteral("group:g1")).empty());
}

TEST_F(GroupSend, AMemberTrustedBeforeItHadAKeyIsPinnedWithTheFirstKeyItBrings)
{
    GroupUsers world(clock, file(QStringLiteral("users")));
    TestUsers& users = world.users;
    // Dan is on the list without a key, so trusting the group at this point can only pin an empty
    // string for him.
    world.routes.group(QStringLiteral("g1")).members.push_back({QStringLiteral("dan"), QStringLiteral("invited"), QString(), true, 1});
    GroupState& amy = *world.groups["amy"];
    runSync(amy.refreshGroups(true));
    runSync(amy.trustGroupKeys(*amy.activeGroup(QStringLiteral("g1"))));
    ASSERT_EQ(amy.slice().keyPins.at(QStringLiteral("g1:dan")), QString());

    // Dan joins with his key: Amy's next list pins it, her text reaches him and his reaches her.
    server::GroupRoutes::Member& dan = world.routes.group(QStringLiteral("g1")).members.back();
    dan.status = QStringLiteral("active");
    dan.publicKey = users["dan"].publicKey;
    clock.advance(std::chrono::seconds(5));
    runSync(amy.refreshGroups(true));
    // The empty pin is filled with the first key Dan brings, without asking Amy again. A pin that
    // already held a key would be kept, and the new key would need her confirmation.
    EXPECT_EQ(amy.slice().keyPins.at(QStringLiteral("g1:dan")), users["dan"].publicKey);
    EXPECT_EQ(QString::fromStdString(parseJson(*users["amy"].secrets->read(QStringLiteral("groups:amy")))["keys"].value("g1:dan", std::string())),
              users["dan"].publicKey);
    sendToGroup(world, QStringLiteral("amy"), QStringLiteral("Welcome"));
    EXPECT_EQ(world.routes.deliveriesFor(QStringLiteral("dan")).size(), 1u);

    // Dan's own list has to be loaded before sendToGroup can find g1 for him.
    runSync(world.groups["dan"]->refreshGroups(true));
    sendToGroup(world, QStringLiteral("dan"), QStringLiteral("Thanks"));
    users["amy"].syncInbox();
    // Amy's store also holds her own "Welcome", so her messages are left out before the
    // comparison.
    QStringList fromDan;
    for (const ChatMessage& message : users["amy"].stored(QStringLiteral("group:g1")))
        if (!message.fromMe) fromDan << QString::fromStdString(groupMessageData(message).value("body", std::string()));
    EXPECT_EQ(fromDan, QStringList{QStringLiteral("Thanks")});
    // Going from no key to a first key is not a key change, so no notice may appear.
    EXPECT_FALSE(users["amy"].state->keyNotices().groupKeyChanged);
}

TEST_F(GroupSend, ADepartedMembersDeliveriesAskForTheListOncePerPass)
{
    GroupUsers world(clock, file(QStringLiteral("users")));
    TestUsers& users = world.users;
    runSync(world.groups["bob"]->refreshGroups(true));
    runSync(world.groups["cat"]->refreshGroups(true));
    // Cat does not sync in between, so the three deliveries are still waiting for her when Bob
    // leaves.
    for (const char* body : {"one", "two", "three"}) sendToGroup(world, QStringLiteral("bob"), QString::fromLatin1(body));
    ASSERT_EQ(world.routes.deliveriesFor(QStringLiteral("cat")).size(), 3u);

    // Bob leaves before Cat reads his texts, and Cat's list knows it: each pass asks for the list at most once.
    std::vector<server::GroupRoutes::Member>& members = world.routes.group(QStringLiteral("g1")).members;
    // Only the membership goes; the deliveries already made to Cat remain in her inbox.
    std::erase_if(members, [](const server::GroupRoutes::Member& member) { return member.id == QLatin1String("bob"); });
    clock.advance(std::chrono::seconds(5));
    runSync(world.groups["cat"]->refreshGroups(true));
    // Counted after Cat's own refresh, so that the difference below covers the inbox passes alone.
    const int before = world.routes.listRequests();
    for (int pass = 0; pass < 3; ++pass) users["cat"].syncInbox();
    // Three passes may ask three times at most. Asking once for each of the three deliveries in
    // each pass would come to 9.
    EXPECT_LE(world.routes.listRequests() - before, 3);
    EXPECT_TRUE(users["cat"].stored(QStringLiteral("group:g1")).empty());
}

} // namespace
} // namespace kavo::test
