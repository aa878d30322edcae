// With a data folder the development server keeps its state: after a restart over the same folder the
// accounts sign in with the sessions they had, and their messages, computers, contacts, groups, media and
// rooms are where they were.
#include "tests/devserver/primary_dev_server.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "tests/support/run_sync.h"
#include "tools/kavos_devserver/dev_journal.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace kavo::test {
namespace {

// The server is replaced in the middle of a test, so the shared helpers reach it through
// running(), which returns whichever one is current. A reference kept across restart() would point
// to a destroyed server.
class DevServerRestart : public PrimaryDevServer {
protected:
    // The base SetUp is not called; start() makes the server here, on top of a journal.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        start();
    }
    void TearDown() override { stop(); }

    devserver::DevServer& running() override { return *current; }
    void start()
    {
        // The journal is opened first because the server gets a plain pointer to it and does not
        // own it.
        journal = runSync(devserver::DevJournal::open(folder.path()));
        // The clock is fixed, so no session can expire between one start and the next.
        current = std::make_unique<devserver::DevServer>([this](const QString& line) { log << line; },
                                                         [] { return std::int64_t(1'800'000'000); }, QStringLiteral("secret"),
                                                         devserver::DevRoad::primary, journal.get());
        // Codes are taken from the front of the list, one per request; once it is empty each
        // request gets "000000".
        current->setPairingCodes([this] { return codes.empty() ? QStringLiteral("000000") : codes.takeFirst(); });
        ASSERT_NE(current->listen(), 0);
    }
    void stop()
    {
        // The server goes first because it still holds the pointer to the journal. Then close() is
        // waited for, so that the folder is free again when start() opens it. The null check
        // covers a TearDown after a start that failed before there was a journal.
        current.reset();
        if (journal) runSync(journal->close());
        journal.reset();
    }
    void restart()
    {
        stop();
        start();
    }

    QTemporaryDir folder;
    // Declared before the server so that, even without stop(), the server is destroyed first.
    std::unique_ptr<devserver::DevJournal> journal;
    std::unique_ptr<devserver::DevServer> current;
};

TEST_F(DevServerRestart, ARestartOverTheSameFolderKeepsAccountsChatsGroupsMediaAndRooms)
{
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    // This request is sent again word for word after the restart. Its client_message_id is what
    // lets the server answer with the same message_id instead of queuing a second message.
    const Json text{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed-hello"}, {"message_type", "text"}};
    const Answer sent = call("POST", QStringLiteral("/messages/send"), ana.token, text);
    ASSERT_EQ(sent.status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    const QByteArray object(5'000, '\x5a');
    const Json announced{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}, {"media_type", "image"},
                         {"encrypted_size", object.size()},
                         {"encrypted_sha256", QCryptographicHash::hash(object, QCryptographicHash::Sha256).toHex().toStdString()}};
    const QString mediaId = jsonString(call("POST", QStringLiteral("/media/prepare"), ana.token, announced).body["media_id"]).value_or(QString());
    ASSERT_EQ(call("PUT", QStringLiteral("/media/") + mediaId, ana.token, Json(object.toStdString())).status, 200);
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token, Json{{"operation_id", "make-1"}, {"game_id", "chess"}});
    ASSERT_EQ(made.status, 200);
    const QString roomId = jsonString(made.body["room"]["id"]).value_or(QString());
    // The room goes through invite, join, ready and start in that order, and each step has to
    // succeed before the first move can be made.
    ASSERT_EQ(act(ana.token, roomId, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, roomId, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, roomId, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana.token, roomId, Json{{"type", "start"}}).status, 200);
    const Json started = room(ana.token, roomId);
    // The server decides who plays white. white_seat is an index into seats, and the user found
    // there tells whose token may make the first move.
    const std::size_t white = started["position"]["white_seat"];
    const QString whiteToken = started["seats"][white] == ana.id.toStdString() ? ana.token : ben.token;
    ASSERT_EQ(act(whiteToken, roomId, Json{{"type", "move"}, {"from", "e2"}, {"to", "e4"}}).status, 200);
    // Taken after the move, so the revision and position compared later include e2 to e4.
    const Json before = room(ana.token, roomId);

    restart();

    // The sessions still hold, and what was queued is still queued.
    const Json messages = call("GET", QStringLiteral("/messages/sync"), ben.token).body["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["ciphertext"], "sealed-hello");
    EXPECT_EQ(messages[0]["sender_id"], ana.id.toStdString());
    // A send repeated after the restart is still the same message.
    EXPECT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token, text).body["message_id"], sent.body["message_id"]);
    const Json contacts = call("GET", QStringLiteral("/contacts"), ana.token).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], ben.id.toStdString());
    const Json devices = call("GET", QStringLiteral("/devices"), ben.token).body["devices"];
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]["device_name"], "ben desk");
    // Ben accepts only now, so the invitation itself has to have survived the restart while still
    // open.
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    const Json groups = call("GET", QStringLiteral("/groups"), ben.token).body["groups"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["title"], "Trip");
    // The address is built from running().origin() at this point because the restarted server may
    // listen on another port.
    QNetworkRequest download(QUrl(running().origin() + QStringLiteral("/media/") + mediaId));
    download.setRawHeader("Authorization", "Bearer " + ben.token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(http.get(download));
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), object);
    const Json after = room(ana.token, roomId);
    EXPECT_EQ(after["revision"], before["revision"]);
    EXPECT_EQ(after["position"], before["position"]);
    // The game goes on from where it was.
    const QString blackToken = whiteToken == ana.token ? ben.token : ana.token;
    EXPECT_EQ(act(blackToken, roomId, Json{{"type", "move"}, {"from", "e7"}, {"to", "e5"}}).status, 200);

    // A third start finds the changes made after the second one too.
    restart();
    EXPECT_EQ(call("GET", QStringLiteral("/groups"), ben.token).body["groups"].size(), 1u);
    // One move was made before the first restart and one after it. Finding both shows that changes
    // written by a restarted server are kept as well.
    EXPECT_EQ(room(ana.token, roomId)["position"]["moves"].size(), 2u);
}

TEST_F(DevServerRestart, TheOperatorsPeerKeepsItsKeysAndItsTextStaysQueued)
{
    // A real public key is needed here because the operator's peer seals its text for it; a
    // placeholder such as "key-ana" would not do.
    const SignedIn ana = signIn(QStringLiteral("ana"), toBase64(crypto::x25519PublicKey(crypto::x25519ClampPrivateKey(QByteArray(32, '\x11')))));
    running().command(QStringLiteral("from zoe hello"));
    const Json first = call("GET", QStringLiteral("/messages/sync"), ana.token).body["messages"];
    ASSERT_EQ(first.size(), 1u) << log.join(u'\n').toStdString();

    restart();

    const Json again = call("GET", QStringLiteral("/messages/sync"), ana.token).body["messages"];
    ASSERT_EQ(again.size(), 1u);
    // An identical ciphertext means that the queued message was stored and read back, not sealed
    // anew after the restart.
    EXPECT_EQ(again[0]["ciphertext"], first[0]["ciphertext"]);
    EXPECT_EQ(again[0]["sender_public_key"], first[0]["sender_public_key"]);
    running().command(QStringLiteral("from zoe again"));
    const Json both = call("GET", QStringLiteral("/messages/sync"), ana.token).body["messages"];
    ASSERT_EQ(both.size(), 2u);
    // The second text must not reuse the first one's id, so numbering has to carry on after a
    // restart. Its sender key is unchanged, which shows that zoe's key pair was kept too.
    EXPECT_NE(both[1]["id"], both[0]["id"]);
    EXPECT_EQ(both[1]["sender_public_key"], first[0]["sender_public_key"]);
}

TEST_F(DevServerRestart, ASecondServerOverAFolderInUseIsRefusedAndTheFirstKeepsIt)
{
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    try {
        // runSync is expected to pass on the KavoError from open(). If it returns instead, the
        // next line records the failure, and the cast only marks the result as dropped on purpose.
        static_cast<void>(runSync(devserver::DevJournal::open(folder.path())));
        ADD_FAILURE() << "a second journal opened the folder in use";
    } catch (const KavoError& error) {
        EXPECT_NE(error.message().find("in use"), std::string::npos) << error.message();
    }
    // The first one goes on, and after it stops the folder opens again with its state.
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana.token).status, 200);
    // The restart works only if stopping the first server gives up its hold on the folder, which
    // is the other half of the rule tested above.
    restart();
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana.token).status, 200);
}

} // namespace
} // namespace kavo::test
