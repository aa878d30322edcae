// One user's group call controller on the fake server's group call routes and the scriptable room
// client: a session the test changes at will, groups the test lists, and a permission prompt it answers.
#pragma once

#include "base/json.h"
#include "calls/group_call_controller.h"
#include "net/api_client.h"
#include "net/app_config.h"
#include "tests/calls/group_call_fakes.h"
#include "tests/support/fake_group_call_routes.h"
#include "tests/support/fake_room_client.h"
#include "tests/support/fake_server.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kavo::test {

// Connects one real GroupCallController to fakes for the network, the room, the envelopes and the
// permission prompt. SetUp registers the users, session and groups and then builds the controller,
// whose collaborators capture this fixture and read its fields at each call. A test can therefore
// change the session, groups or prompt answer between steps without rebuilding anything. Calls
// begin either with startIn, as the creator, or with an invitation from bob that the test receives
// and answers. TearDown closes the controller while the server and the other fakes still exist.
class GroupCallWorld : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeServer server;
    FakeGroupCallRoutes routes{server, clock};
    QNetworkAccessManager http;
    FakeRoomClient rooms;
    FakeEnvelopes envelopes;
    GroupCallSession session;
    std::map<QString, GroupCallGroup> groups;
    int groupLoads = 0;
    // The permission prompt's answer; with a gate, it waits for it.
    bool permissionAnswer = true;
    // Not owned. Null answers the prompt at once; a gate must live until the waiting prompt has
    // finished.
    Gate* permissionGate = nullptr;
    int permissionPrompts = 0;
    bool handoffValid = true;
    // Declared last so that it is destroyed first, since its callbacks reach into the fields
    // above.
    std::unique_ptr<GroupCallController> calls;

    void SetUp() override
    {
        rooms.localIdentity = QStringLiteral("me");
        // The keys follow the same "key-<id>" pattern as trustedMember, so the server and the
        // groups agree on each user.
        for (const char* id : {"me", "bob", "cat"})
            routes.addUser(QByteArray("tok-") + id, QString::fromLatin1(id), QStringLiteral("key-") + QString::fromLatin1(id));
        // The session key is the token, a line break and the server's origin; tokenOf cuts it at
        // the line break and gets "tok-me".
        session = {QStringLiteral("me"), QStringLiteral("tok-me\n") + server.origin().toString(), true, true, false};
        groups[QStringLiteral("g1")] = groupOf({QStringLiteral("me"), QStringLiteral("bob"), QStringLiteral("cat")});
        groups[QStringLiteral("g2")] = groupOf({QStringLiteral("me"), QStringLiteral("bob")}, QStringLiteral("g2"));
        calls = std::make_unique<GroupCallController>(clock, rooms, collaborators());
    }
    void TearDown() override
    {
        if (calls) runSync(calls->close());
    }

    ApiClient api(QByteArray token) const
    {
        ApiClient::Options options;
        options.config = AppConfig(server.origin().toString(), AppLanguage::en);
        // The casts are needed because this method is const while the options take mutable
        // pointers. The members themselves are not const, so using them this way is well defined.
        options.httpClient = const_cast<QNetworkAccessManager*>(&http);
        options.clock = const_cast<VirtualClock*>(&clock);
        options.tokenSource = [token] { return std::optional<QString>(QString::fromLatin1(token)); };
        return ApiClient(std::move(options));
    }
    // The client is taken by value so that it lives in the coroutine until the reply arrives; a
    // reference to the caller's temporary would dangle at the first suspension.
    static QCoro::Task<Json> getWith(ApiClient client, QString path) { co_return co_await client.get(std::move(path)); }
    static QCoro::Task<Json> postWith(ApiClient client, QString path, Json body)
    {
        co_return co_await client.post(std::move(path), std::move(body));
    }

    GroupCallCollaborators collaborators()
    {
        GroupCallCollaborators c;
        c.crypto = std::make_shared<::kavo::GroupCallCrypto>(envelopes.sealer(), envelopes.opener(), countingRandom());
        // The token is read for each request, so a changed session key takes effect from the next
        // one.
        c.get = [this](QString path) { return getWith(api(tokenOf()), std::move(path)); };
        c.post = [this](QString path, Json body) { return postWith(api(tokenOf()), std::move(path), std::move(body)); };
        c.loadGroup = [this](QString id) -> QCoro::Task<GroupCallGroup> {
            // Counted before the lookup, so failed loads count too.
            ++groupLoads;
            const auto found = groups.find(id);
            if (found == groups.end()) throw StateError("Group unavailable");
            // Hands out a copy, so a later change to the map leaves the loaded group as it was.
            co_return GroupCallGroup(found->second);
        };
        c.session = [this] { return session; };
        c.withExternalMediaAccess = [](std::function<QCoro::Task<bool>()> prompt) -> QCoro::Task<bool> {
            auto asking = prompt();
            co_return co_await std::move(asking);
        };
        c.permissionHandoffValid = [this] { return handoffValid; };
        c.requestPermission = [this](GroupCallMediaPermission) -> QCoro::Task<bool> {
            // Counted before the wait, so a test can see a prompt that is still open. The answer
            // is read after the wait and may be changed until the gate opens.
            ++permissionPrompts;
            if (permissionGate) co_await permissionGate->wait();
            co_return permissionAnswer;
        };
        c.screenAwake = [](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(true); };
        return c;
    }
    QByteArray tokenOf() const { return session.sessionKey.section(QLatin1Char('\n'), 0, 0).toLatin1(); }

    // Starts a call in the group and waits for its end.
    void startIn(const QString& groupId = QStringLiteral("g1")) { runSync(calls->start(groupId)); }
    void startConnected(const QString& groupId = QStringLiteral("g1"))
    {
        startIn(groupId);
        ASSERT_EQ(calls->phase(), GroupCallPhase::connected) << calls->failureCode().value_or(QString()).toStdString();
    }

    // An invitation from the owner, sealed for "me", of a call the server knows.
    Json invitation(const QString& groupId = QStringLiteral("g1"), std::int64_t aheadSeconds = 1790,
                    const QString& callId = QStringLiteral("gc-from-bob"))
    {
        // An id not listed in groups would be added here as an empty group, so use g1, g2 or one
        // the test has set.
        const GroupCallGroup& group = groups[groupId];
        // Whole seconds, with the fraction dropped: a clock at 5,900,000 microseconds and 1790
        // ahead give 1795.
        const std::int64_t expiresAt = clock.now().micros() / 1'000'000 + aheadSeconds;
        // The clear text, the invitation around it and the server's call all repeat the same ids,
        // revision and expiry. A test that wants a mismatch has to alter the returned object.
        Json clear = Json::object();
        clear["v"] = 1;
        clear["type"] = "group-video-key";
        clear["call_id"] = callId;
        clear["group_id"] = groupId;
        clear["revision"] = group.revision;
        clear["sender_id"] = "bob";
        clear["recipient_id"] = "me";
        clear["key_id"] = "gk-from-bob";
        clear["expires_at"] = expiresAt;
        clear["media_key"] = QByteArray(32, 'm').toBase64(QByteArray::Base64UrlEncoding).toStdString();
        Json invitation = Json::object();
        invitation["call_id"] = callId;
        invitation["group_id"] = groupId;
        invitation["revision"] = group.revision;
        invitation["key_id"] = "gk-from-bob";
        invitation["expires_at"] = expiresAt;
        invitation["owner_id"] = "bob";
        invitation["owner_public_key"] = "key-bob";
        invitation["ciphertext"] = FakeEnvelopes::seal(dumpJsonText(clear), QStringLiteral("key-me"));
        invitation["status"] = "active";
        Json create = Json::object();
        create["call_id"] = callId;
        create["group_id"] = groupId;
        create["revision"] = group.revision;
        create["key_id"] = "gk-from-bob";
        create["expires_at"] = expiresAt;
        // Left empty because the returned invitation already carries the ciphertext for "me".
        create["envelopes"] = Json::array();
        // The server must know the call before the test answers it.
        routes.addCall(QStringLiteral("bob"), create);
        return invitation;
    }
    void answerConnected()
    {
        ASSERT_TRUE(calls->receiveInvitation(invitation()));
        runSync(calls->answer());
        ASSERT_EQ(calls->phase(), GroupCallPhase::connected) << calls->failureCode().value_or(QString()).toStdString();
    }
    int posts(const char* verb) const { return static_cast<int>(routes.postedOf(QString::fromLatin1(verb)).size()); }
};

} // namespace kavo::test
