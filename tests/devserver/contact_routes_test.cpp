// The server's contact books between accounts: a request by username reaches the other's requests, an
// acceptance makes both contacts of each other with their current keys, a rejection drops it, a block
// moves a contact to the blocked list and a restore brings it back; a preview answers the account asked.
#include "base/json.h"
#include "server/contact_routes.h"
#include "server/messenger.h"
#include "server/route_table.h"
#include "tests/support/virtual_clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the contact and block routes in process with three accounts, named by their bearer
// tokens. A test changes something through ask as one account, then reads the lists of either side
// through listed and reduces them to ids for comparison. What one account does must show in the
// other's lists, so most checks switch tokens between the two steps. The separate messenger test
// repeats the request and acceptance on server::Messenger, where some contacts belong to everyone.
class ContactBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes.addUser("tok-ana", QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("key-ana"));
        routes.addUser("tok-ben", QStringLiteral("ben"), QStringLiteral("Ben"), QStringLiteral("key-ben"));
        routes.addUser("tok-cy", QStringLiteral("cy"), QStringLiteral("Cy"));
    }
    server::Reply ask(const QByteArray& method, const QString& path, const QByteArray& token, const Json& body = Json::object())
    {
        const server::RouteTable::Route* route = table.findRoute(method, path);
        EXPECT_NE(route, nullptr) << path.toStdString();
        // The check above records a missing route but lets the function go on, so the null case is
        // answered with a default reply.
        return route ? route->handler({method, path, {}, {{"Authorization", "Bearer " + token}}, dumpJson(body)}) : server::Reply{};
    }
    Json listed(const QString& path, const QByteArray& token, const char* key)
    {
        return parseJson(ask("GET", path, token).body)[key];
    }
    // Keeps the order of the list. An entry without an id becomes an empty string, so it still
    // shows up in a comparison.
    static QStringList ids(const Json& list)
    {
        QStringList out;
        for (const Json& item : list) out << QString::fromStdString(item.value("id", ""));
        return out;
    }

    server::RouteTable table;
    server::ContactRoutes routes{table};
};

TEST_F(ContactBooks, ARequestByUsernameThenAcceptedMakesBothContactsWithTheirKeys)
{
    // The blanks around the name are trimmed, and a null target_id leaves the username to decide
    // who is asked.
    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/request"), "tok-ana", Json{{"username", " ben "}, {"target_id", nullptr}}).status, 200);
    const Json requests = listed(QStringLiteral("/contacts/requests"), "tok-ben", "requests");
    // A request is listed under the id of the account that sent it, and that same id is the
    // request_id used to accept or reject it.
    ASSERT_EQ(ids(requests), QStringList{QStringLiteral("ana")});
    EXPECT_EQ(requests[0]["username"], "Ana");
    // Asking alone makes no contact, not even on the asking side.
    EXPECT_TRUE(listed(QStringLiteral("/contacts"), "tok-ana", "contacts").empty());

    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/accept"), "tok-ben", Json{{"request_id", "ana"}}).status, 200);
    EXPECT_TRUE(listed(QStringLiteral("/contacts/requests"), "tok-ben", "requests").empty());
    const Json ofAna = listed(QStringLiteral("/contacts"), "tok-ana", "contacts");
    ASSERT_EQ(ids(ofAna), QStringList{QStringLiteral("ben")});
    EXPECT_EQ(ofAna[0]["public_key"], "key-ben");
    EXPECT_EQ(ids(listed(QStringLiteral("/contacts"), "tok-ben", "contacts")), QStringList{QStringLiteral("ana")});

    // A new key shows in the other's next list.
    routes.addUser("tok-ben-2", QStringLiteral("ben"), QStringLiteral("Ben"), QStringLiteral("key-ben-2"));
    EXPECT_EQ(listed(QStringLiteral("/contacts"), "tok-ana", "contacts")[0]["public_key"], "key-ben-2");
}

TEST_F(ContactBooks, APreviewAnswersTheAccountUnderProfileWithItsShowcaseCoverAndThumbnails)
{
    // By username (trimmed, any case) and by id, before the two are contacts.
    for (const Json& body : {Json{{"username", " BEN "}}, Json{{"target_id", "ben"}}}) {
        const server::Reply answer = ask("POST", QStringLiteral("/contacts/preview"), "tok-ana", body);
        ASSERT_EQ(answer.status, 200) << body.dump();
        const Json preview = parseJson(answer.body);
        ASSERT_TRUE(preview["profile"].is_object()) << answer.body.toStdString();
        EXPECT_EQ(preview["profile"]["id"], "ben");
        EXPECT_EQ(preview["profile"]["username"], "Ben");
        // With no showcase set yet, items is still present as an empty array.
        EXPECT_EQ(preview["items"], Json::array());
    }
    // Set only after the loop above, so the same route is checked both without a showcase and with
    // one. The function gets the id of the account asked about, and its cover image and items must
    // come through in the answer.
    routes.answerPreviewShowcaseWith([](const QString& userId) {
        // Json::array is spelled out because a brace list with a single element can be taken for
        // that element instead of a list of one.
        return Json{{"profile", {{"id", userId.toStdString()}, {"cover_image", "Y292ZXI="}}},
                    {"items", Json::array({Json{{"id", "p1"}, {"thumbnail", "dGh1bWI="}, {"caption", "sea"}}})}};
    });
    const Json preview = parseJson(ask("POST", QStringLiteral("/contacts/preview"), "tok-ana", Json{{"username", "ben"}}).body);
    EXPECT_EQ(preview["profile"]["cover_image"], "Y292ZXI=");
    ASSERT_EQ(preview["items"].size(), 1u);
    EXPECT_EQ(preview["items"][0]["thumbnail"], "dGh1bWI=");

    const server::Reply unknown = ask("POST", QStringLiteral("/contacts/preview"), "tok-ana", Json{{"username", "nobody"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_NE(unknown.body.indexOf("User not found"), -1);
}

TEST_F(ContactBooks, ARejectedRequestIsDroppedAndUnknownOrOwnTargetsAreRefused)
{
    // The reverse of asking by name: the username is empty, so target_id decides.
    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/request"), "tok-cy", Json{{"username", ""}, {"target_id", "ana"}}).status, 200);
    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/reject"), "tok-ana", Json{{"request_id", "cy"}}).status, 200);
    EXPECT_TRUE(listed(QStringLiteral("/contacts/requests"), "tok-ana", "requests").empty());
    EXPECT_TRUE(listed(QStringLiteral("/contacts"), "tok-cy", "contacts").empty());
    // A name nobody has gives 404, while asking oneself, on the next line, gives 400 because the
    // account exists but is no valid target.
    EXPECT_EQ(ask("POST", QStringLiteral("/contacts/request"), "tok-cy", Json{{"username", "nobody"}, {"target_id", nullptr}}).status, 404);
    EXPECT_EQ(ask("POST", QStringLiteral("/contacts/request"), "tok-cy", Json{{"username", "cy"}, {"target_id", nullptr}}).status, 400);
}

TEST_F(ContactBooks, ABlockMovesTheContactToTheBlockedListAndARestoreBringsItBack)
{
    // Makes the two contacts directly, so the test starts from a finished contact without a
    // request and an acceptance.
    routes.befriend(QStringLiteral("ana"), QStringLiteral("ben"));
    ASSERT_EQ(ask("POST", QStringLiteral("/blocks/ben"), "tok-ana").status, 200);
    EXPECT_TRUE(listed(QStringLiteral("/contacts"), "tok-ana", "contacts").empty());
    EXPECT_EQ(ids(listed(QStringLiteral("/blocks"), "tok-ana", "blocked")), QStringList{QStringLiteral("ben")});
    // A blocked user's request does not reach the one who blocked them.
    ask("POST", QStringLiteral("/contacts/request"), "tok-ben", Json{{"username", "ana"}, {"target_id", nullptr}});
    EXPECT_TRUE(listed(QStringLiteral("/contacts/requests"), "tok-ana", "requests").empty());

    const server::Reply restored = ask("POST", QStringLiteral("/blocks/ben/restore"), "tok-ana");
    ASSERT_EQ(restored.status, 200);
    EXPECT_EQ(parseJson(restored.body)["outcome"], "restored");
    EXPECT_EQ(ids(listed(QStringLiteral("/contacts"), "tok-ana", "contacts")), QStringList{QStringLiteral("ben")});
    // The first restore used up the block, so a second one finds nothing to restore and answers
    // 404.
    EXPECT_EQ(ask("POST", QStringLiteral("/blocks/ben/restore"), "tok-ana").status, 404);
}

// The messenger without everyone a contact: accounts ask each other, the operator's peers stay everyone's.
TEST(MessengerContacts, AccountsThatAreNotEveryonesContactAskEachOtherAndThePeersStayEveryones)
{
    server::RouteTable table;
    VirtualClock clock;
    QTemporaryDir media;
    server::Messenger messenger(table, clock, media.path());
    messenger.setEveryoneAContact(false);
    messenger.addUser("tok-ana", QStringLiteral("ana"), QStringLiteral("ana"), QStringLiteral("key-ana"));
    // Cleo is added after ana and before ben, yet both must list her, so a peer reaches accounts
    // made earlier as well as later.
    messenger.addContact(QStringLiteral("cleo"), QStringLiteral("cleo"), QStringLiteral("key-cleo"));
    messenger.addUser("tok-ben", QStringLiteral("ben"), QStringLiteral("ben"), QStringLiteral("key-ben"));
    const auto ask = [&](const QByteArray& method, const QString& path, const QByteArray& token, const Json& body) {
        const server::RouteTable::Route* route = table.findRoute(method, path);
        EXPECT_NE(route, nullptr) << path.toStdString();
        return route ? route->handler({method, path, {}, {{"Authorization", "Bearer " + token}}, dumpJson(body)}) : server::Reply{};
    };
    const auto contactsOf = [&](const QByteArray& token) {
        QStringList ids;
        const Json listed = parseJson(ask("GET", QStringLiteral("/contacts"), token, Json::object()).body);
        for (const Json& contact : listed["contacts"]) ids << QString::fromStdString(contact.value("id", ""));
        // Sorted so that the comparisons below do not depend on the order in which the server
        // lists contacts.
        ids.sort();
        return ids;
    };
    // Ana and ben do not see each other yet: with the setting off, having an account on the same
    // server makes nobody a contact.
    EXPECT_EQ(contactsOf("tok-ana"), QStringList{QStringLiteral("cleo")});
    EXPECT_EQ(contactsOf("tok-ben"), QStringList{QStringLiteral("cleo")});

    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/request"), "tok-ana", Json{{"username", "ben"}}).status, 200);
    ASSERT_EQ(ask("POST", QStringLiteral("/contacts/accept"), "tok-ben", Json{{"request_id", "ana"}}).status, 200);
    // The acceptance adds ben beside cleo instead of replacing her, and the next line checks the
    // same from ben's side.
    EXPECT_EQ(contactsOf("tok-ana"), (QStringList{QStringLiteral("ben"), QStringLiteral("cleo")}));
    EXPECT_EQ(contactsOf("tok-ben"), (QStringList{QStringLiteral("ana"), QStringLiteral("cleo")}));
}

} // namespace
} // namespace kavo::test
