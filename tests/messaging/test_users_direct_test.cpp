// Two users on one server, each with their own state, store, crypto and inbox loop: a text to a contact
// goes the direct road sealed for the contact's key and reaches the contact's store through the contact's
// own loop, and no one else's.
#include "messaging/chat_outbox.h"
#include "server/inbox_routes.h"
#include "server/message_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_users.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using TestUsersDirect = TempFolderTest;

TEST_F(TestUsersDirect, ATextToAContactReachesOnlyThatContactThroughItsOwnInboxLoop)
{
    VirtualClock clock;
    FakeServer server;
    server::InboxRoutes inbox{server};
    TestUsers users(server, inbox, clock, file(QStringLiteral("users")));
    for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")}) users.add(id);
    users.introduce();

    TestUser& amy = users["amy"];
    amy.sendText(QStringLiteral("bob"), QStringLiteral("Lunch at one?"));
    ASSERT_TRUE(pumpUntil([&] { return amy.messaging.outbox->entriesFor(QStringLiteral("bob")).empty(); }));
    ASSERT_EQ(users.messageRoutes().messages().size(), 1u);
    const server::MessageRoutes::Stored& sent = users.messageRoutes().messages().front();
    EXPECT_EQ(sent.sender, QStringLiteral("amy"));
    EXPECT_EQ(sent.receiver, QStringLiteral("bob"));
    EXPECT_FALSE(sent.relayed);
    // The copy opens with Bob's key only.
    EXPECT_EQ(runSync(users["bob"].crypto->decryptFrom(sent.ciphertext, amy.publicKey)), QStringLiteral("Lunch at one?"));
    EXPECT_THROW((void)runSync(users["cat"].crypto->decryptFrom(sent.ciphertext, amy.publicKey)), std::exception);

    for (const QString& id : {QStringLiteral("bob"), QStringLiteral("cat")}) users[id].syncInbox();
    const std::vector<ChatMessage> received = users["bob"].stored(QStringLiteral("amy"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().body(), QStringLiteral("Lunch at one?"));
    EXPECT_FALSE(received.front().fromMe);
    EXPECT_TRUE(users["cat"].stored(QStringLiteral("amy")).empty());
    const std::vector<ChatMessage> own = amy.stored(QStringLiteral("bob"));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(own.front().fromMe);
}

} // namespace
} // namespace kavo::test
