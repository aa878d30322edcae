// The development server's primary road keeps each sign-in its own: every computer a user signs in on
// gets its own token, which its revocation, a logout or its expiry ends, and a logout takes the computer off
// the signed-in list; message ids stay unique from one run to the next; sign-in names are kept as typed,
// each its own account; and a path it does not serve is reported once for its route.
#include "tests/devserver/primary_dev_server.h"

#include <memory>
#include <set>
#include <string>

namespace kavo::test {
namespace {

class DevServerSessions : public PrimaryDevServer {
protected:
    void SetUp() override
    {
        PrimaryDevServer::SetUp();
        mine->setPairingCodes([this] { return codes.empty() ? QStringLiteral("000000") : codes.takeFirst(); });
        ASSERT_NE(mine->listen(), 0);
    }
    devserver::DevServer& running() override { return *mine; }
    // Signs the name in with the next code.
    SignedIn next(const QString& name)
    {
        codes = {QStringLiteral("%1").arg(++serial, 6, 10, QLatin1Char('0'))};
        return signIn(name, QStringLiteral("a2V5LQ=="));
    }
    Answer text(const SignedIn& from, const SignedIn& to, const std::string& clientId)
    {
        return call("POST", QStringLiteral("/messages/send"), from.token,
                    Json{{"receiver_id", to.id}, {"client_message_id", clientId}, {"ciphertext", "sealed"}, {"message_type", "text"}});
    }

    std::int64_t now = 1'800'000'000;
    int serial = 100;
    std::unique_ptr<devserver::DevServer> mine = std::make_unique<devserver::DevServer>(
        [this](const QString& line) { log << line; }, [this] { return now; }, QStringLiteral("secret"), devserver::DevRoad::primary);
};

TEST_F(DevServerSessions, EachSignInHasItsOwnTokenThatRevocationLogoutAndExpiryEnd)
{
    const SignedIn desk = next(QStringLiteral("ana"));
    const SignedIn laptop = next(QStringLiteral("ana"));
    const SignedIn tablet = next(QStringLiteral("ana"));
    const SignedIn ben = next(QStringLiteral("ben"));
    EXPECT_EQ(desk.id, laptop.id);
    EXPECT_NE(desk.token, laptop.token);
    EXPECT_NE(laptop.token, tablet.token);
    // Every computer of the account reads its queue.
    ASSERT_EQ(text(ben, desk, "c-1").status, 200);
    for (const SignedIn* computer : {&desk, &laptop, &tablet})
        EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), computer->token).body["messages"].size(), 1u);

    // The desk revokes the laptop: the laptop reads nothing from then on, the desk goes on.
    const Json devices = call("GET", QStringLiteral("/devices"), desk.token).body["devices"];
    ASSERT_EQ(devices.size(), 3u);
    // Listed in the order they signed in.
    const QString laptopDevice = QString::fromStdString(devices[1].value("id", ""));
    ASSERT_EQ(call("POST", QStringLiteral("/devices/") + laptopDevice + QStringLiteral("/revoke"), desk.token).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), laptop.token).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), desk.token).status, 200);

    // A logout ends the tablet's token.
    ASSERT_EQ(call("POST", QStringLiteral("/auth/logout"), tablet.token).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), tablet.token).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), desk.token).status, 200);

    // Past its announced expiry a session is over.
    now += 31 * 86'400;
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), desk.token).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/messages/sync"), ben.token).status, 401);
}

TEST_F(DevServerSessions, AComputerThatLogsOutLeavesTheSignedInList)
{
    const SignedIn desk = next(QStringLiteral("ana"));
    const SignedIn laptop = next(QStringLiteral("ana"));
    ASSERT_EQ(call("GET", QStringLiteral("/devices"), desk.token).body["devices"].size(), 2u);
    const std::string deskDevice = call("GET", QStringLiteral("/devices"), desk.token).body["devices"][0].value("id", "");

    // Signing out on the laptop signs that computer out: the desk's list keeps only itself.
    ASSERT_EQ(call("POST", QStringLiteral("/auth/logout"), laptop.token).status, 200);
    const Json devices = call("GET", QStringLiteral("/devices"), desk.token).body["devices"];
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].value("id", ""), deskDevice);
}

TEST_F(DevServerSessions, MessageIdsOfTwoRunsDoNotMeet)
{
    std::set<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        mine.reset();
        mine = std::make_unique<devserver::DevServer>([this](const QString& line) { log << line; }, [this] { return now; },
                                                      QStringLiteral("secret"), devserver::DevRoad::primary);
        mine->setPairingCodes([this] { return codes.empty() ? QStringLiteral("000000") : codes.takeFirst(); });
        ASSERT_NE(mine->listen(), 0);
        const SignedIn ana = next(QStringLiteral("ana"));
        const SignedIn ben = next(QStringLiteral("ben"));
        for (const char* clientId : {"c-1", "c-2"}) {
            const Answer sent = text(ana, ben, clientId);
            ASSERT_EQ(sent.status, 200);
            EXPECT_TRUE(ids.insert(sent.body.value("message_id", "")).second) << sent.body.value("message_id", "");
        }
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(DevServerSessions, NamesAreKeptAsTypedAndEachIsItsOwnAccount)
{
    const SignedIn li = next(QStringLiteral("李雷"));
    const SignedIn han = next(QStringLiteral("韩梅梅"));
    const SignedIn mixed = next(QStringLiteral("Zoë"));
    const SignedIn plain = next(QStringLiteral("zo"));
    const std::set<QString> ids{li.id, han.id, mixed.id, plain.id};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), li.token).body["user"]["username"], "李雷");
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), han.token).body["user"]["username"], "韩梅梅");
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), mixed.token).body["user"]["username"], "Zoë");
    // The same name signs in to the same account.
    EXPECT_EQ(next(QStringLiteral("李雷")).id, li.id);
    const Json contacts = call("GET", QStringLiteral("/contacts"), han.token).body["contacts"];
    EXPECT_EQ(contacts.size(), 3u);
}

TEST_F(DevServerSessions, APathItDoesNotServeIsReportedOnceForItsRoute)
{
    const SignedIn ana = next(QStringLiteral("ana"));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(call("GET", QStringLiteral("/nowhere/%1/part").arg(i), ana.token).status, 404);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(call("GET", QStringLiteral("/elsewhere/%1").arg(i), ana.token).status, 404);
    EXPECT_EQ(log.filter(QStringLiteral("not served")).size(), 2) << log.join(u'\n').toStdString();
}

} // namespace
} // namespace kavo::test
