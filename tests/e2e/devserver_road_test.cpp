// The road two people walk against the development server as a program: kavos_devserver --primary starts
// on a free port, ana and ben sign in by pairing and the operator approves both codes on its input; ana
// sends ben a sealed text and a picture, ben opens both and replies; they play online chess to black's mate
// and a hand of run fast with a computer seat, each counted in both records; ana makes a group with ben and
// posts to it; ana calls ben and the offer reaches him; a peer of the
// operator writes to both; and a route the server does not serve is reported once.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/peer_envelope.h"
#include "crypto/random_source.h"
#include "tests/devserver/dev_http.h"
#include "tests/e2e/devserver_program.h"
#include "tests/support/pump_until.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>


namespace kavo::test {
namespace {

struct Person {
    QString name;
    QByteArray privateKey;
    QString token;
    QString id;
    [[nodiscard]] QString publicKey() const { return toBase64(crypto::x25519PublicKey(privateKey)); }
};

class DevServerRoad : public ::testing::Test, protected DevServerProgram {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startProgram()) << printed.toStdString();
        signIn(ana);
        signIn(ben);
    }
    void TearDown() override
    {
        stopProgram();
    }

    void signIn(Person& person)
    {
        const DevHttp::Answer login = http.call("POST", QStringLiteral("/auth/devices/login"), {},
                                                Json{{"username", person.name}, {"password", "pw"}, {"device_name", "desk"},
                                                     {"public_key", person.publicKey()}});
        ASSERT_EQ(login.status, 200);
        const QString pending = jsonString(login.body["pending_token"]).value_or(QString());
        const QRegularExpressionMatch code = awaitLine(QStringLiteral(R"(pairing code (\d{6}) for %1)").arg(person.name));
        ASSERT_TRUE(code.hasMatch()) << printed.toStdString();
        program.write(QStringLiteral("approve %1\n").arg(code.captured(1)).toUtf8());
        ASSERT_TRUE(awaitLine(QStringLiteral("approved %1").arg(person.name)).hasMatch());
        const DevHttp::Answer approved = http.call("GET", QStringLiteral("/auth/devices/status"), pending);
        ASSERT_EQ(approved.body.value("status", ""), "approved");
        person.token = jsonString(approved.body["token"]).value_or(QString());
        person.id = jsonString(approved.body["user"]["id"]).value_or(QString());
    }

    static QString seal(const Person& from, const QString& toKey, const QString& text)
    {
        return crypto::sealPeerEnvelope(crypto::x25519SharedSecret(from.privateKey, fromBase64(toKey)), text, std::nullopt,
                                        crypto::secureRandomSource());
    }
    static QString open(const Person& to, const Json& item)
    {
        const QByteArray secret = crypto::x25519SharedSecret(to.privateKey, fromBase64(jsonString(item["sender_public_key"]).value_or(QString())));
        return crypto::openPeerEnvelope(secret, crypto::parsePeerEnvelope(jsonString(item["ciphertext"]).value_or(QString()))).plaintext;
    }
    // What the person's sync holds, taken off the server once read.
    Json receive(const Person& person)
    {
        const Json messages = http.call("GET", QStringLiteral("/messages/sync"), person.token).body["messages"];
        Json ids = Json::array();
        for (const Json& item : messages) ids.push_back(item["id"]);
        EXPECT_EQ(http.call("POST", QStringLiteral("/messages/consume"), person.token, Json{{"message_ids", ids}}).status, 200);
        return messages;
    }
    void sendText(const Person& from, const Person& to, const QString& clientId, const QString& text)
    {
        const Json body{{"receiver_id", to.id}, {"client_message_id", clientId}, {"ciphertext", seal(from, to.publicKey(), text)},
                        {"message_type", "text"}};
        ASSERT_EQ(http.call("POST", QStringLiteral("/messages/send"), from.token, body).status, 200);
    }
    DevHttp::Answer act(const Person& person, const QString& roomId, const Json& action)
    {
        const Json room = http.call("GET", QStringLiteral("/social/games/") + roomId, person.token).body["room"];
        return http.call("POST", QStringLiteral("/social/games/%1/action").arg(roomId), person.token,
                         Json{{"revision", room["revision"]}, {"operation_id", QStringLiteral("op-%1").arg(++operations)}, {"action", action}});
    }

    DevHttp http{[this] { return origin; }};
    Person ana{QStringLiteral("ana"), crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32)), {}, {}};
    Person ben{QStringLiteral("ben"), crypto::x25519ClampPrivateKey(crypto::secureRandomSource()(32)), {}, {}};
    int operations = 0;
};

TEST_F(DevServerRoad, TwoPeopleChatSendAPicturePlayChessMakeAGroupAndCall)
{
    // A text each way, sealed end to end: the server relays what it cannot read.
    sendText(ana, ben, QStringLiteral("c-1"), QStringLiteral("hello ben"));
    Json got = receive(ben);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(open(ben, got[0]), QStringLiteral("hello ben"));

    // A picture: its encrypted bytes go up, the sealed manifest names them, ben fetches the same bytes.
    const QByteArray picture = crypto::secureRandomSource()(90'000);
    const Json announced{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}, {"media_type", "image"}, {"encrypted_size", picture.size()},
                         {"encrypted_sha256", QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex().toStdString()}};
    const DevHttp::Answer prepared = http.call("POST", QStringLiteral("/media/prepare"), ana.token, announced);
    ASSERT_EQ(prepared.status, 200);
    const QString mediaId = jsonString(prepared.body["media_id"]).value_or(QString());
    ASSERT_EQ(http.call("PUT", QStringLiteral("/media/") + mediaId, ana.token, Json(picture.toStdString())).status, 200);
    const QString manifest = dumpJsonText(Json{{"media_id", mediaId}, {"kind", "image"}});
    const Json sendPicture{{"receiver_id", ben.id}, {"client_message_id", "c-2"}, {"ciphertext", seal(ana, ben.publicKey(), manifest)},
                           {"message_type", "image"}, {"media_id", mediaId}};
    ASSERT_EQ(http.call("POST", QStringLiteral("/messages/send"), ana.token, sendPicture).status, 200);
    got = receive(ben);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["message_type"], "image");
    EXPECT_EQ(open(ben, got[0]), manifest);
    EXPECT_EQ(http.call("GET", QStringLiteral("/media/") + mediaId, ben.token).bytes, picture);

    sendText(ben, ana, QStringLiteral("c-3"), QStringLiteral("got it, thanks"));
    got = receive(ana);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(open(ana, got[0]), QStringLiteral("got it, thanks"));

    // Online chess played to its end, each move by the seat to move: the first three, then black's mate.
    const DevHttp::Answer made = http.call("POST", QStringLiteral("/social/games"), ana.token, Json{{"operation_id", "chess-1"}, {"game_id", "chess"}});
    ASSERT_EQ(made.status, 200);
    const QString room = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, room, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben, room, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben, room, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, room, Json{{"type", "start"}}).status, 200);
    const auto playChess = [&](const std::vector<std::pair<const char*, const char*>>& moves) {
        for (const auto& [from, to] : moves) {
            const Json current = http.call("GET", QStringLiteral("/social/games/") + room, ana.token).body["room"];
            const std::string mover = current["seats"][current["position"].value("turn", 0)];
            ASSERT_EQ(act(mover == ana.id.toStdString() ? ana : ben, room, Json{{"type", "move"}, {"from", from}, {"to", to}}).status, 200);
        }
    };
    playChess({{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}});
    EXPECT_EQ(http.call("GET", QStringLiteral("/social/games/") + room, ben.token).body["room"]["position"]["moves"],
              (Json{"e4", "e5", "Nf3"}));
    playChess({{"b8", "c6"}, {"f1", "c4"}, {"c6", "d4"}, {"f3", "e5"}, {"d8", "g5"}, {"e5", "f7"}, {"g5", "g2"}, {"h1", "f1"},
               {"g2", "e4"}, {"c4", "e2"}, {"d4", "f3"}});
    const Json mated = http.call("GET", QStringLiteral("/social/games/") + room, ben.token).body["room"];
    ASSERT_EQ(mated["phase"], "finished");
    EXPECT_EQ(mated["position"]["reason"], "checkmate");
    // Each player's record counts the game: a win for black, a loss for white.
    const std::string black = mated["seats"][1 - mated["position"]["white_seat"].get<int>()];
    for (const Person* person : {&ana, &ben}) {
        const Json records = http.call("GET", QStringLiteral("/social/games/records?limit=20"), person->token).body;
        ASSERT_EQ(records["recent"].size(), 1u) << person->id.toStdString();
        EXPECT_EQ(records["recent"][0]["my_outcome"], person->id.toStdString() == black ? "win" : "loss");
        EXPECT_EQ(records["summary"]["total"], 1);
    }

    // A group of the two, and a post in it sealed for ben.
    ASSERT_EQ(http.call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Weekend"}}).status, 200);
    ASSERT_EQ(http.call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    ASSERT_EQ(http.call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    const Json group = http.call("GET", QStringLiteral("/groups"), ana.token).body["groups"][0];
    const Json post{{"message_id", "gm-1"}, {"revision", group["revision"]}, {"message_type", "text"},
                    {"envelopes", Json::array({Json{{"receiver_id", ben.id}, {"receiver_public_key", ben.publicKey()},
                                                    {"ciphertext", seal(ana, ben.publicKey(), QStringLiteral("see you saturday"))}}})}};
    ASSERT_EQ(http.call("POST", QStringLiteral("/groups/g-1/send"), ana.token, post).status, 200);
    got = receive(ben);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["group_id"], "g-1");
    EXPECT_EQ(open(ben, got[0]), QStringLiteral("see you saturday"));

    // A call's offer reaches ben, who takes it off his queue.
    EXPECT_EQ(http.call("GET", QStringLiteral("/calls/config"), ana.token).status, 200);
    const Json offer{{"receiver_id", ben.id}, {"call_id", "call-1"}, {"signal_type", "offer"}, {"ciphertext", "sealed"}};
    ASSERT_EQ(http.call("POST", QStringLiteral("/calls/signal"), ana.token, offer).status, 200);
    const Json relayed = http.call("GET", QStringLiteral("/calls/sync"), ben.token).body["signals"];
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0]["call_id"], "call-1");
    EXPECT_EQ(http.call("POST", QStringLiteral("/calls/ack"), ben.token, Json{{"signal_ids", {relayed[0]["id"]}}}).status, 200);
    EXPECT_TRUE(http.call("GET", QStringLiteral("/calls/sync"), ben.token).body["signals"].empty());

    // Ana's personal details and signature are kept and confirmed, as the profile pages ask.
    const Json details{{"age", 30}, {"gender", ""}, {"country", "Japan"}, {"city", "Osaka"}};
    const DevHttp::Answer detailed = http.call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"personal_details", details}});
    EXPECT_EQ(detailed.body.value("personal_details_updated", false), true);
    EXPECT_EQ(http.call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"profile_signature", "Tea first"}})
                  .body.value("profile_signature_updated", false),
              true);
    const Json me = http.call("GET", QStringLiteral("/users/me"), ana.token).body["user"];
    EXPECT_EQ(me["personal_details"], details);
    EXPECT_EQ(me["profile_signature"], "Tea first");

    // The operator's peer writes to both.
    program.write("from cleo welcome both\n");
    ASSERT_TRUE(awaitLine(QStringLiteral("queued for 2 user")).hasMatch()) << printed.toStdString();
    for (const Person* person : {&ana, &ben}) {
        got = receive(*person);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(open(*person, got[0]), QStringLiteral("welcome both"));
    }

    // An unserved route answers 404 every time and is reported once.
    EXPECT_EQ(http.call("GET", QStringLiteral("/not/a/route"), ana.token).status, 404);
    EXPECT_EQ(http.call("GET", QStringLiteral("/not/a/route"), ben.token).status, 404);
    program.write("users\n");
    ASSERT_TRUE(awaitLine(QStringLiteral("dev-cleo  cleo")).hasMatch()) << printed.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("not served: GET /not/a/route")), 1) << printed.toStdString();
}

// A hand of run fast with a computer seat, both people on auto-play until someone plays out, and each
// player's record counts it. A suite of its own: the automatic seats play in the server's real time.
class DevServerRoadRunFast : public DevServerRoad {};

TEST_F(DevServerRoadRunFast, TwoPeopleAndAComputerPlayAHandToItsEndAndBothRecordsCountIt)
{
    const DevHttp::Answer table = http.call("POST", QStringLiteral("/social/games"), ana.token,
                                            Json{{"operation_id", "pdk-1"}, {"game_id", "paodekuai"}, {"options", Json{{"bots", 1}}}});
    ASSERT_EQ(table.status, 200);
    const QString hand = jsonString(table.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, hand, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    // Ben takes the last seat: the hand starts by itself.
    ASSERT_EQ(act(ben, hand, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(http.call("GET", QStringLiteral("/social/games/") + hand, ana.token).body["room"]["phase"], "playing");
    ASSERT_EQ(act(ana, hand, Json{{"type", "trust"}}).status, 200);
    ASSERT_EQ(act(ben, hand, Json{{"type", "trust"}}).status, 200);
    Json played;
    // The automatic seats play a card a second: a hand is over well within the cap. The room is read a few
    // times a second, not in a loop that keeps the server and the test busy with nothing new to tell.
    QElapsedTimer sinceRead;
    EXPECT_TRUE(pumpUntil([&] {
        if (sinceRead.isValid() && sinceRead.elapsed() < 250) return false;
        sinceRead.start();
        played = http.call("GET", QStringLiteral("/social/games/") + hand, ana.token).body["room"];
        return played["phase"] == "finished";
    }, 180'000));
    ASSERT_EQ(played["phase"], "finished");
    const Json winner = played["position"]["winner"];
    ASSERT_TRUE(winner.is_number_integer());
    for (const Person* person : {&ana, &ben}) {
        const Json records = http.call("GET", QStringLiteral("/social/games/records?limit=20"), person->token).body;
        ASSERT_EQ(records["recent"].size(), 1u) << person->id.toStdString();
        EXPECT_EQ(records["recent"][0]["game_id"], "paodekuai");
        const bool won = played["seats"][winner.get<std::size_t>()] == person->id.toStdString();
        EXPECT_EQ(records["recent"][0]["my_outcome"], won ? "win" : "loss");
        EXPECT_EQ(records["summary"]["total"], 1);
    }
}

} // namespace
} // namespace kavo::test
