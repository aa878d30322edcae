// The root over the production services: the account's features are built and joined to AppState and the
// session lifecycle, a session start reaches the receive loop, the contacts, the desktop bridge and the
// messaging services, and the session's clear reaches them again.
#include "entry/app_features.h"
#include "calls/calls_module.h"
#include "crypto/crypto_service.h"
#include "linked/linked_device_controller.h"
#include "session/desktop_shell_bridge.h"
#include "base/async.h"
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/media_file_cipher.h"
#include "games/chat/game_chat_photos.h"
#include "home/home_ports.h"
#include "messaging/chat_outbox.h"
#include "messaging/inbox_sync.h"
#include "messaging/media_availability.h"
#include "messaging/media_send.h"
#include "messaging/outbox_entry.h"
#include "messaging/outbox_storage.h"
#include "messaging/send_operations.h"
#include "messaging/message_hints.h"
#include "messaging/message_read_state.h"
#include "messaging/message_notices_setup.h"
#include "messaging/messaging_setup.h"
#include "messaging/notification_open.h"
#include "messaging/push_registration.h"
#include "messaging/unread_badge_service.h"
#include "messaging/unread_badge_sync.h"
#include "model/chat_message.h"
#include "net/app_config.h"
#include "session/app_lock.h"
#include "session/app_services.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/external_share.h"
#include "session/session_lifecycle.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "store/local_store.h"
#include "texts/local_text.h"
#include "tests/entry/production_root_fixture.h"
#include "tests/messaging/received_media.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_call_media_stack.h"
#include "tests/support/fake_contact_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "server/media_routes.h"
#include "tests/support/fake_push_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"

#include <QLabel>

namespace kavo::test {
namespace {

// The store's accounts of the production root, with the wipe held at a gate once the store's own wipe is
// done: replies held before it land while the wipe still runs.
struct HeldWipeAccounts final : AccountStorePort {
    // Takes over the real port and passes both calls on to it; just the wipe gets a pause added.
    explicit HeldWipeAccounts(std::shared_ptr<AccountStorePort> inner) : inner(std::move(inner)) {}
    QCoro::Task<void> selectAccount(QString accountId, bool ownsLegacyData) override
    {
        return inner->selectAccount(std::move(accountId), ownsLegacyData);
    }
    QCoro::Task<void> destroyAllLocalData() override
    {
        // The order matters: the data is gone before destroyed is set, and the caller stays
        // suspended until the gate opens. A test that sees destroyed can therefore let replies
        // land between the two.
        co_await inner->destroyAllLocalData();
        destroyed = true;
        co_await gate.wait();
    }
    std::shared_ptr<AccountStorePort> inner;
    Gate gate;
    bool destroyed = false;
};

// Adds to the fixture the sessions, stored messages and held routes that several tests share. The
// helpers work through the root's own services, so what a test sees has passed through the same
// joints as in the program.
class ProductionRootTest : public ProductionRootFixture {
protected:
    [[nodiscard]] static QVariant pushHint(const QString& conversation, const QString& message)
    {
        // The same map serves as a hint handed straight to the hints and as the payload of a push
        // from the native side.
        return QVariantMap{{QStringLiteral("type"), QStringLiteral("encrypted_message")},
                           {QStringLiteral("conversation_id"), conversation},
                           {QStringLiteral("message_id"), message}};
    }

    // An incoming read-once text from "peer", stored in the bound account's database.
    store::MessageRecord storeReadOnce(KavoPrivateChatApp& root, const QString& id)
    {
        // Needs a bound account, so a session is started before this is called. The record is read
        // back because the read countdown takes stored records, not messages.
        store::LocalStore& store = root.features()->keyPins().store();
        runSync(store.messages().saveMessage(ChatMessage(id, QStringLiteral("peer"), false, QStringLiteral("hi"), clock.now(),
                                              QStringLiteral("received"), true)));
        return runSync(store.messages().loadMessageById(id));
    }

    // An incoming picture from "peer" whose encrypted file the server holds, stored in the bound account.
    ChatMessage storeReceivedPicture(KavoPrivateChatApp& root, const QString& id, const QByteArray& bytes)
    {
        // The bytes go into a plain file, which sealReceivedMedia encrypts with the sender's
        // cipher and places on the fake server. The manifest it returns becomes the message's
        // media. For id "m1" the server's file is "srv-m1", which the tests then count under
        // /media/srv-m1.
        const QString source = file(id + QStringLiteral(".src"));
        QFile out(source);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out what is still buffered, so the sealing below reads the whole file.
        out.close();
        const MediaAttachment manifest =
            sealReceivedMedia(cipher, mediaRoutes, source, file(id + QStringLiteral(".sealed")), QStringLiteral("srv-") + id,
                              MessageKind::image, QStringLiteral("image/png"), QStringLiteral("a.png"));
        // The message has no text of its own; the kind and the manifest make it a picture.
        ChatMessage message(id, QStringLiteral("peer"), false, QString(), clock.now(), QStringLiteral("received"), false);
        message.kind = MessageKind::image;
        message.media = manifest;
        runSync(root.features()->keyPins().store().messages().saveMessage(message));
        return message;
    }

    // An app password with a cheap hash.
    static void armAppPassword(KavoPrivateChatApp& root)
    {
        // The stored form is scheme, rounds, salt and hash, joined by colons. The salt and the
        // 1000 rounds in the text have to match those given to the hash below, or even the right
        // password would fail.
        const QByteArray salt(16, '\x05');
        LockSlice& lock = root.state().lock();
        lock.appPasswordHash = QStringLiteral("pbkdf2-sha256:1000:") + toBase64(salt) + QLatin1Char(':')
                               + toBase64(crypto::pbkdf2HmacSha256(QByteArrayLiteral("open sesame"), salt, 1000, 32));
        lock.appLockEnabled = true;
    }

    // Three wrong app passwords in a row: the third wipes.
    void wipeAfterWrongPasswords(KavoPrivateChatApp& root)
    {
        // Needs a running session: with nobody signed in, the check at the end would hold without
        // a wipe.
        armAppPassword(root);
        for (const char* guess : {"one", "two", "three"}) EXPECT_FALSE(runSync(root.appLock().unlockApp(QString::fromLatin1(guess))));
        ASSERT_FALSE(root.state().signedIn());
    }

    // The test clock counts microseconds, while the expiry in a token counts seconds.
    [[nodiscard]] std::int64_t nowSeconds() const { return clock.now().micros() / 1'000'000; }

    // A linked computer's session of "me", bound to the store and started; its token lasts 30 days unless
    // another expiry is given.
    void startLinkedSession(KavoPrivateChatApp& root, std::optional<std::int64_t> expirySeconds = std::nullopt)
    {
        // The token and the user come first, then the account is bound, then the session is marked
        // as started. The notification goes last, because it wakes the listeners and they have to
        // find a complete session. The default expiry is 30 * 86400 = 2592000 seconds from the
        // test clock's time, not from the real one.
        AppState& state = root.state();
        const UserAccount me = user(QStringLiteral("me"));
        linked.computerEndpoint = QStringLiteral("d:") + kSession;
        state.session().token = linkedTestToken(QStringLiteral("me"), kSession, expirySeconds.value_or(nowSeconds() + 30 * 86400));
        state.session().user = me;
        runSync(root.sessionLifecycle().bindLocalAccount(me));
        state.session().localSessionStarted = true;
        state.notifyFeatureChange(StateSlice::session);
    }

    [[nodiscard]] QByteArray lastBody(const QByteArray& method, const QString& path) const
    {
        // Goes through all requests and keeps overwriting, so the latest match wins; without a
        // match the body is empty.
        QByteArray body;
        for (const FakeRequest& request : server.requests())
            if (request.method == method && request.path == path) body = request.body;
        return body;
    }

    // Holds every request of the unread-state synchronisation.
    void holdBadgeRoutes()
    {
        // Work that asks one of these stays suspended, which gives a test time to end or switch
        // the session under it.
        server.hold("GET", QStringLiteral("/push/local-unread"));
        server.hold("POST", QStringLiteral("/push/local-unread"));
        server.hold("POST", QStringLiteral("/messages/consume"));
    }
    void releaseBadgeRoutes()
    {
        // Opens the routes before the held replies go out, so that follow-up requests caused by
        // those replies are answered at once. releaseHeld then lets go of the held replies.
        server.unhold("GET", QStringLiteral("/push/local-unread"));
        server.unhold("POST", QStringLiteral("/push/local-unread"));
        server.unhold("POST", QStringLiteral("/messages/consume"));
        server.releaseHeld();
    }

    // The last value the runner got for close-to-tray, or none.
    [[nodiscard]] std::optional<bool> closeToTray() const
    {
        // No value means the runner was never told, which callers can tell apart from a last call
        // with false.
        std::optional<bool> last;
        for (const engine::MethodCall& call : desktop.calls)
            if (call.method == QLatin1String("setCloseToTray")) last = call.arguments.toBool();
        return last;
    }

    // Work of a linked computer's session left in flight: the receive loop's long poll and a text to "peer"
    // held by the server, and a message write queued on the store.
    struct WorkInFlight {
        // Its key is the id under which the text is later found in the outbox's table.
        std::shared_ptr<OutboxEntry> send;
        // Kept so that a test can ask after the shut-down whether the write has finished, and
        // collect its result.
        SharedTask<void> write;
    };
    WorkInFlight startWorkInFlight(KavoPrivateChatApp& root)
    {
        // Held before the session starts, so that the loop's first poll is already caught.
        server.hold("GET", QStringLiteral("/devices/sync"));
        startLinkedSession(root);
        EXPECT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        EXPECT_TRUE(root.features()->linkedDevices().loopRunning());

        // All three are held before the text is queued, so the send stops at whichever of them it
        // asks first.
        server.hold("GET", QStringLiteral("/keys/peer"));
        server.hold("GET", QStringLiteral("/devices/directory"));
        server.hold("POST", QStringLiteral("/devices/messages/send"));
        Contact peer;
        peer.id = QStringLiteral("peer");
        peer.username = QStringLiteral("peer");
        WorkInFlight work;
        work.send = root.features()->messaging().outbox->enqueueText(
            peer.id, std::make_shared<TextSendOperation>(QStringLiteral("hello"), false), peer);
        // The poll and one request of the send: both are now waiting for the server.
        EXPECT_TRUE(pumpUntil([&] { return server.openHeld() == 2; }));
        work.write = SharedTask<void>(root.features()->keyPins().store().messages().saveMessage(ChatMessage(
            QStringLiteral("w1"), QStringLiteral("peer"), false, QStringLiteral("hi"), clock.now(), QStringLiteral("received"), false)));
        // The write has to be open still, or the tests could not show what the end of the root
        // does with it.
        EXPECT_FALSE(work.write.isDone());
        return work;
    }

    // After the root is gone: the held replies arrive, the clock runs past every pause and time-out, and no
    // request follows. The health check is left out of the count: one asked as the transports close still goes
    // out before its queued abort, and under load the server reads it after the root went; its answer reaches
    // nothing of the root.
    [[nodiscard]] std::size_t requestsOtherThanHealth() const
    {
        std::size_t count = 0;
        for (const FakeRequest& request : server.requests())
            if (request.path != QLatin1String("/health")) ++count;
        return count;
    }
    void nothingResumes()
    {
        // Counted before the held replies are released, so that a request caused by one of them
        // shows up as a difference.
        const std::size_t seen = requestsOtherThanHealth();
        server.releaseHeld();
        // Ten turns of 30 seconds move the test clock by five minutes. Events are processed after
        // each step, so that a timer that fires can also do its work.
        for (int turn = 0; turn < 10; ++turn) {
            clock.advance(std::chrono::seconds(30));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(requestsOtherThanHealth(), seen);
    }

    // These fakes register on the fixture's server when the test object is made, before a test
    // builds its root.
    FakePushRoutes pushRoutes{server};
    ScriptedInboxRoutes inboxRoutes{server};
    server::MediaRoutes mediaRoutes{server, file(QStringLiteral("server-media"))};
    // The sender's own pools.
    WorkerPools cipherPools;
    // Declared after the pools it uses, so it is destroyed before them.
    crypto::MediaFileCipher cipher{cipherPools};
};

TEST_F(ProductionRootTest, TheFeaturesAreBuiltAndJoinedToTheStateAndTheSession)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    ASSERT_NE(root.features(), nullptr);
    const FeatureServices& features = root.state().features();
    // Compares addresses: the state has to hand out the very objects the features own, since a
    // second instance would have a state of its own and miss what the first one learns.
    EXPECT_EQ(features.outbox, root.features()->messaging().outbox.get());
    EXPECT_EQ(features.linkedDevices, &root.features()->linkedDevices());
    EXPECT_EQ(features.desktopShell, root.features()->desktopShell());
    ASSERT_NE(root.features()->externalShare(), nullptr);
    // The update checker keeps its spacing in the preferences, which init has opened by now.
    EXPECT_NE(features.desktopUpdates, nullptr);

    const MessageNotices& notices = root.features()->notices();
    EXPECT_EQ(features.messageHints, notices.hints.get());
    EXPECT_EQ(features.unreadBadge, notices.badge.get());
    EXPECT_EQ(features.pushRegistration, notices.push.get());
    EXPECT_EQ(features.inboxSync, root.features()->inbox().sync.get());
    EXPECT_EQ(features.messageReadState, root.features()->inbox().readState.get());
    EXPECT_EQ(features.notificationOpening, &root.features()->notificationOpening());
    EXPECT_NE(features.messageEdits, nullptr);
    EXPECT_NE(features.messageRecall, nullptr);
    EXPECT_NE(features.historyClear, nullptr);

    // The other direction: through these ports the lifecycle tells the services about a session's
    // start and end. An empty port would leave a service running on the data of an ended session.
    const SessionLifecyclePorts& ports = root.sessionLifecycle().ports();
    EXPECT_EQ(ports.outbox, root.features()->messaging().sessionPort);
    EXPECT_EQ(ports.linkedDevices.get(), &root.features()->linkedDevices());
    EXPECT_EQ(ports.push, notices.sessionPort);
    EXPECT_TRUE(ports.refreshContacts);
    EXPECT_TRUE(ports.noteOwnServerKey);
}

// The host offers the media stack's maker; the calls make the stack at the first call, once.
TEST_F(ProductionRootTest, TheCallsMakeTheirMediaStackWithTheOfferedMakerOnce)
{
    int made = 0;
    KavoPrivateChatApp& root = makeProductionRoot([&made](KavoPrivateChatApp::Setup& setup) {
        setup.features->callMediaStack = [&made]() -> std::unique_ptr<CallMediaStack> {
            ++made;
            return std::make_unique<FakeCallMediaStack>();
        };
    });
    ASSERT_NE(root.features(), nullptr);
    // Building the root does not make the stack yet; the request below is the first to do so.
    EXPECT_EQ(made, 0);
    CallMediaStack* stack = root.features()->calls().mediaStack();
    EXPECT_NE(dynamic_cast<FakeCallMediaStack*>(stack), nullptr);
    // The second request gets the same object, so the maker ran once although it was asked for
    // twice.
    EXPECT_EQ(root.features()->calls().mediaStack(), stack);
    EXPECT_EQ(made, 1);
}

TEST_F(ProductionRootTest, WithoutAnOfferedStackTheCallsHaveNoMedia)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    ASSERT_NE(root.features(), nullptr);
    // Without a maker the request gives null, so callers have to check for it.
    EXPECT_EQ(root.features()->calls().mediaStack(), nullptr);
}

TEST_F(ProductionRootTest, TheHomeOfAPrimarySessionListsItsGroupsThroughTheGroupsPortUntilTheRootGoes)
{
    ScriptedGroupRoutes groupRoutes(server);
    // The group routes know the user "me" by this token, the one the primary session sends.
    groupRoutes.addUser("primary-token", QStringLiteral("me"));
    server::GroupRoutes::Group trip;
    trip.id = QStringLiteral("g1");
    trip.title = QStringLiteral("Trip");
    trip.ownerId = QStringLiteral("me");
    trip.members = {{QStringLiteral("me"), QStringLiteral("active"), QStringLiteral("key-me")},
                    {QStringLiteral("peer"), QStringLiteral("active"), QStringLiteral("key-peer")}};
    groupRoutes.addGroup(trip);
    // Copied from the first group, so the members are the same two. Changing the owner and the
    // status of members[0], which is "me", turns it into an invitation from "peer".
    server::GroupRoutes::Group party = trip;
    party.id = QStringLiteral("g2");
    party.title = QStringLiteral("Party");
    party.ownerId = QStringLiteral("peer");
    party.members[0].status = QStringLiteral("invited");
    groupRoutes.addGroup(party);

    KavoPrivateChatApp& root = makeProductionRoot();
    // The weak pointer shows later whether the ports are gone without keeping them alive. The
    // groups port below is held strongly on purpose, so that it can still be asked after the root
    // has been destroyed.
    const std::weak_ptr<HomePorts> ports = root.state().tables().homePorts;
    const std::shared_ptr<HomeGroupsPort> port = HomePorts::of(root.state()).groups;
    ASSERT_NE(port, nullptr);
    startPrimarySession(root);
    runSync(port->refreshGroups(true));
    // A lower bound, because the session's start may have asked for the list as well.
    EXPECT_GE(groupRoutes.listRequests(), 1);
    // Each group as id, title and status, with its members as the server sent them.
    const auto summary = [](const QList<HomeGroup>& groups) {
        QStringList out;
        for (const HomeGroup& group : groups)
            out << group.id + u' ' + group.title + u' ' + group.status + u' ' + QString::number(group.members.size());
        return out;
    };
    // The status shown is that of "me" in each group: active in the first, invited in the second.
    // An invitation is therefore part of groups() before it is accepted.
    EXPECT_EQ(summary(port->groups()), QStringList({QStringLiteral("g1 Trip active 2"), QStringLiteral("g2 Party invited 2")}));
    EXPECT_TRUE(summary(port->listedGroups()).contains(QStringLiteral("g1 Trip active 2")));
    // Index 1 is "peer": the members keep the order in which the server listed them.
    EXPECT_EQ(port->groups().front().members.at(1).value("id", std::string()), "peer");
    // The invitation counts on the chats badge.
    EXPECT_EQ(port->chatActivityCount(), 1);

    runSync(root.shutdown());
    root_.reset();
    // The ports went with the program.
    EXPECT_TRUE(ports.expired());
    // The port outlives the root because the test holds it. It then has to answer with nothing
    // instead of reaching into the destroyed state.
    EXPECT_TRUE(port->groups().isEmpty());
    EXPECT_EQ(port->chatActivityCount(), 0);
}

TEST_F(ProductionRootTest, AClearEndsTheHintsSessionAndFailsTheBadgeSynchronisationInFlight)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    const MessageNotices& notices = root.features()->notices();
    notices.hints->rememberMessagePushHint(pushHint(QStringLiteral("peer"), QStringLiteral("m1")));
    ASSERT_EQ(notices.hints->pendingPushHints().size(), 1);
    // Remembered so that the clear can be seen to raise it; the pending hints alone would not show
    // that a new epoch began.
    const std::uint64_t epoch = notices.hints->hintEpoch();

    holdBadgeRoutes();
    // Starts the synchronisation and keeps a handle to it; it gets as far as its first request,
    // which the server holds.
    SharedTask<void> running(notices.badge->synchronizeUnreadState({}));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    runSync(root.sessionLifecycle().clearSession(QStringLiteral("Signed out")));
    EXPECT_TRUE(notices.hints->pendingPushHints().isEmpty());
    EXPECT_GT(notices.hints->hintEpoch(), epoch);

    // Taken after the clear and before the replies are released, so that anything published
    // afterwards would count as sent for an ended session.
    const int published = server.count("POST", QStringLiteral("/push/local-unread"));
    releaseBadgeRoutes();
    ASSERT_TRUE(pumpUntil([&] { return running.isDone(); }));
    // The synchronisation resumes with its reply, finds that the session has changed and throws
    // instead of going on. The unchanged count below shows that nothing was published on the way.
    EXPECT_THROW(runSync(running.join()), UnreadBadgeSessionChanged);
    EXPECT_EQ(server.count("POST", QStringLiteral("/push/local-unread")), published);
}

TEST_F(ProductionRootTest, AnAccountSwitchWaitsForTheBadgeWorkStillRunningOnTheStore)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    holdBadgeRoutes();
    // Queued work, not awaited here: the account switch has to find out about it by itself.
    root.features()->notices().badge->queueUnreadState();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));

    runSync(root.sessionLifecycle().clearSession(QString()));
    SharedTask<void> binding(root.sessionLifecycle().bindLocalAccount(user(QStringLiteral("other"))));
    // Gives the binding a chance to run on, so that its not being done means that it waits and not
    // that it had no turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(binding.isDone());
    // The old account is already unbound and the new one is not bound yet. In between, the badge
    // work finishes without touching the data of "other".
    EXPECT_FALSE(root.state().session().boundAccountId);

    releaseBadgeRoutes();
    ASSERT_TRUE(pumpUntil([&] { return binding.isDone(); }));
    runSync(binding.join());
    EXPECT_EQ(root.state().session().boundAccountId, std::optional<QString>(QStringLiteral("other")));
}

TEST_F(ProductionRootTest, ALinkedSessionReachesTheLoopTheContactsAndTheRunnerAndItsClearEndsThem)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    AppState& state = root.state();
    LinkedDeviceController& controller = root.features()->linkedDevices();
    EXPECT_FALSE(controller.loopRunning());
    // The runner is told to leave close-to-tray off even before there is a session.
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(false); }));

    const UserAccount me = user(QStringLiteral("me"));
    // The steps of startLinkedSession are written out here, with the account and the contacts that
    // the server gives to the refresh further down.
    linked.computerEndpoint = QStringLiteral("d:") + kSession;
    linked.me = Json{{"id", "me"}, {"username", "me"}};
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"))});
    const QString token = linkedTestToken(QStringLiteral("me"), kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    state.session().token = token;
    state.session().user = me;
    runSync(root.sessionLifecycle().bindLocalAccount(me));
    state.session().localSessionStarted = true;
    state.notifyFeatureChange(StateSlice::session);

    // The loop runs as soon as the notification returns, without any events being processed.
    EXPECT_TRUE(controller.loopRunning());
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(true); }));
    // The account refresh goes on to the contact book.
    EXPECT_TRUE(runSync(root.sessionLifecycle().refreshAll())) << state.status().toStdString();
    EXPECT_GE(server.count("GET", QStringLiteral("/contacts")), 1);
    // One contact in the state shows that the reply was taken over, not just asked for.
    ASSERT_EQ(state.contacts().contacts.size(), 1);
    EXPECT_EQ(state.contacts().contacts.front().id, QStringLiteral("peer"));

    runSync(root.sessionLifecycle().clearSession(QStringLiteral("Signed out")));
    EXPECT_FALSE(state.signedIn());
    // A loop in its pause between rounds looks again when the pause ends, and stops.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(pumpUntil([&] { return !controller.loopRunning(); }));
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(false); }));
}

TEST_F(ProductionRootTest, AStartedSessionSyncsTheInboxOnTheTimerAndItsClearStopsIt)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    InboxSync& sync = *root.features()->inbox().sync;
    EXPECT_FALSE(sync.timerArmed());
    inboxRoutes.setToken("primary-token");
    startPrimarySession(root);
    // The session's start arms the timer, but no request goes out until the clock reaches the
    // delay.
    EXPECT_TRUE(sync.timerArmed());
    clock.advance(sync.foregroundSyncDelay());
    // Waits for the end of the round as well as for its request, so that the clear below meets a
    // resting loop. The test with the wipe covers a round in flight.
    ASSERT_TRUE(pumpUntil([&] { return inboxRoutes.syncRequests() == 1 && !sync.syncRunning(); }));

    runSync(root.sessionLifecycle().clearSession(QStringLiteral("Signed out")));
    EXPECT_FALSE(sync.timerArmed());
    // Far enough for a timer that is still armed to fire; the count staying at 1 shows that none
    // did.
    clock.advance(std::chrono::seconds(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(inboxRoutes.syncRequests(), 1);
}

TEST_F(ProductionRootTest, AClearForgetsTheReadOnceDeadlines)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    MessageReadState& readState = *root.features()->inbox().readState;
    // Starting the countdown sets a deadline for "r1"; it has to exist first, or its absence after
    // the clear would prove nothing.
    runSync(readState.startReadDeleteCountdowns({storeReadOnce(root, QStringLiteral("r1"))}));
    ASSERT_TRUE(readState.readDeleteDeadlineFor(QStringLiteral("r1")));

    runSync(root.sessionLifecycle().clearSession(QString()));
    EXPECT_FALSE(readState.readDeleteDeadlineFor(QStringLiteral("r1")));
}

TEST_F(ProductionRootTest, TheWipeStopsTheInboxLoopAndForgetsTheSyncInFlight)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    InboxSync& sync = *root.features()->inbox().sync;
    startPrimarySession(root);
    // Held, so that the round started by the timer is still open when the wipe comes.
    server.hold("GET", QStringLiteral("/messages/sync"));
    clock.advance(sync.foregroundSyncDelay());
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    ASSERT_TRUE(sync.syncRunning());

    wipeAfterWrongPasswords(root);
    // The reply has not arrived, yet the round no longer counts as running: the wipe lets go of it
    // instead of waiting for the server.
    EXPECT_FALSE(sync.syncRunning());
    EXPECT_FALSE(sync.timerArmed());
    server.unhold("GET", QStringLiteral("/messages/sync"));
    // Now the late reply lands. It must not arm the timer again, or the wiped app would go on
    // asking for messages.
    server.releaseHeld();
    clock.advance(std::chrono::seconds(30));
    QCoreApplication::processEvents();
    EXPECT_FALSE(sync.timerArmed());
    EXPECT_EQ(server.count("GET", QStringLiteral("/messages/sync")), 1);
}

TEST_F(ProductionRootTest, TheStartUpWorkRegistersTheCapabilityAndDeletesOldPlaceholdersOnce)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    store::LocalStore& store = root.features()->keyPins().store();
    // The text that the app shows for a message it could not decrypt; the clean-up finds old
    // messages by it.
    const QString placeholder = LocalText(AppLanguage::en).call(QStringLiteral("decryptFailed"));
    runSync(store.messages().saveMessage(ChatMessage(QStringLiteral("old"), QStringLiteral("peer"), false, placeholder,
                                          clock.now(), QStringLiteral("received"), false)));
    const QString cleanedKey = QStringLiteral("legacyPlaceholderCleanupV63");

    root.features()->sessionStarted();
    // The preference records that the clean-up is done. Waiting for it makes sure that the check
    // below looks at the store after the deletion.
    ASSERT_TRUE(pumpUntil([&] { return root.state().preferences()->getBool(cleanedKey) == std::optional<bool>(true); }));
    EXPECT_FALSE(runSync(store.messages().containsMessage(QStringLiteral("old"))));
    EXPECT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/users/capabilities")) == 1; }));

    // Once done, a later start keeps what is stored under that text now.
    runSync(store.messages().saveMessage(ChatMessage(QStringLiteral("new"), QStringLiteral("peer"), false, placeholder,
                                          clock.now(), QStringLiteral("received"), false)));
    root.features()->sessionStarted();
    // The capability is registered at both starts, the clean-up runs at the first one only.
    EXPECT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/users/capabilities")) == 2; }));
    EXPECT_TRUE(runSync(store.messages().containsMessage(QStringLiteral("new"))));
}

TEST_F(ProductionRootTest, AReceivedPictureComesByTheSessionsRoadIsReportedConsumedAndADeletionWithdrawsItAndItsRoomPhoto)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    // With these routes held, the receipt for the picture cannot be settled with the server, so it
    // is still pending when the test looks for it.
    holdBadgeRoutes();
    const QByteArray bytes(4096, 'p');
    const ChatMessage message = storeReceivedPicture(root, QStringLiteral("m1"), bytes);
    MediaAvailability& media = root.features()->mediaAvailability();

    // Downloads and decrypts the file and returns the path of the local copy, which has to hold
    // the sender's bytes again.
    const QString ready = runSync(media.ensureMediaAvailable(message));
    QFile copy(ready);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    // Counted on the server's route: one download was enough.
    EXPECT_EQ(server.count("GET", QStringLiteral("/media/srv-m1")), 1);
    // Held locally now: the unread-state synchronisation is told.
    store::LocalStore& store = root.features()->keyPins().store();
    EXPECT_TRUE(pumpUntil([&] { return runSync(store.receipts().pendingUnreadBadgeReceipts()).contains(QStringLiteral("m1")); }));

    // A jigsaw room made from it reads it once.
    EXPECT_EQ(runSync(gameChatPhotoBytes(root.state(), message.media->mediaId, QStringLiteral("m1"))),
              std::optional<QByteArray>(bytes));

    runSync(store.deletions().deleteMessage(QStringLiteral("m1")));
    EXPECT_TRUE(media.isInvalidated(QStringLiteral("m1")));
    // The bytes were readable a moment ago; after the deletion the room gets nothing, even though
    // it asks with the same ids.
    EXPECT_EQ(runSync(gameChatPhotoBytes(root.state(), message.media->mediaId, QStringLiteral("m1"))), std::nullopt);
    releaseBadgeRoutes();
}

TEST_F(ProductionRootTest, ThePushTokenOfTheNativeSideIsRegisteredAndSignOutUnregistersIt)
{
    RecordingNativeSide notifications{messengers.hostSide(), QStringLiteral("com.kavo.privatechat/notifications")};
    // Set before the root is built, so the answer is there whenever the token is asked for.
    notifications.answers.insert(QStringLiteral("getPushToken"), engine::MethodResult::success(QStringLiteral("push-1")));
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    server.route("POST", QStringLiteral("/auth/logout"), FakeReply::json("{}"));

    EXPECT_TRUE(runSync(root.features()->notices().push->refreshPushRegistration(true)));
    // Stops the test here if nothing was sent, because the next line would otherwise parse an
    // empty body.
    ASSERT_EQ(server.count("POST", QStringLiteral("/push/register-token")), 1);
    EXPECT_EQ(parseJson(lastBody("POST", QStringLiteral("/push/register-token"))).value("token", ""), "push-1");

    runSync(root.sessionLifecycle().logout());
    EXPECT_FALSE(root.state().signedIn());
    // At least one request is enough; the body of the last one has to name the same token that was
    // registered.
    ASSERT_GE(server.count("POST", QStringLiteral("/push/unregister-token")), 1);
    EXPECT_EQ(parseJson(lastBody("POST", QStringLiteral("/push/unregister-token"))).value("token", ""), "push-1");
}

TEST_F(ProductionRootTest, APushFromTheNativeSideLeavesItsHintAndAsksForTheInbox)
{
    RecordingNativeSide notifications{messengers.hostSide(), QStringLiteral("com.kavo.privatechat/notifications")};
    KavoPrivateChatApp& root = makeProductionRoot();
    startPrimarySession(root);
    const MessageHints& hints = *root.features()->notices().hints;

    // Sent over the channel as the native side would do it, so the test covers the way from the
    // message to the hint.
    QVariantMap push = pushHint(QStringLiteral("peer"), QStringLiteral("m7")).toMap();
    notifications.send(QStringLiteral("pushReceived"), push);
    ASSERT_TRUE(pumpUntil([&] { return hints.pendingPushHints().size() == 1; }));
    EXPECT_EQ(hints.pendingPushHints().front().messageId, QStringLiteral("m7"));
    // The test does not advance the clock, so it is the push that asks for the inbox and not the
    // timer.
    EXPECT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/messages/sync")) >= 1; }));
}

TEST_F(ProductionRootTest, AClickOnTheDesktopNotificationOpensItsConversationUntilTheSessionEnds)
{
    // With the window not in the foreground, an arriving message leads to a notification.
    desktop.answers.insert(QStringLiteral("isForeground"), engine::MethodResult::success(false));
    KavoPrivateChatApp& root = makeProductionRoot();
    startLinkedSession(root);
    ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QStringLiteral("hi"), clock.now(),
                        QStringLiteral("received"), false);
    runSync(root.features()->desktopShell()->messageArrived(message));
    ASSERT_TRUE(pumpUntil([&] { return desktop.methods().contains(QStringLiteral("notify")); }));

    const NotificationOpening& opening = root.features()->notificationOpening();
    // The click carries just the two ids. Opening the conversation is left as a request, which
    // stays until the session ends or it is used.
    desktop.send(QStringLiteral("notificationClicked"), QVariantMap{{QStringLiteral("conversation_id"), QStringLiteral("peer")},
                                                                    {QStringLiteral("message_id"), QStringLiteral("m1")}});
    ASSERT_TRUE(pumpUntil([&] { return opening.requests().conversationId.has_value(); }));
    EXPECT_EQ(opening.requests().conversationId, std::optional<QString>(QStringLiteral("peer")));
    // The request also notes whose it is, so that it cannot open a conversation under another
    // account.
    EXPECT_EQ(opening.requests().conversationOwner, std::optional<QString>(QStringLiteral("me")));

    runSync(root.sessionLifecycle().clearSession(QString()));
    EXPECT_FALSE(opening.requests().conversationId);
    EXPECT_FALSE(opening.pending().message);
}

TEST_F(ProductionRootTest, RepliesThatLandDuringTheWipeLeaveNothingOfTheSessionBehind)
{
    std::shared_ptr<HeldWipeAccounts> accounts;
    // Puts the held wipe around the port that the root would use, and keeps a pointer so that the
    // test can watch it and open the gate.
    KavoPrivateChatApp& root = makeProductionRoot([&accounts](KavoPrivateChatApp::Setup& setup) {
        accounts = std::make_shared<HeldWipeAccounts>(setup.sessionPorts.accountStore);
        setup.sessionPorts.accountStore = accounts;
    });
    AppState& state = root.state();
    // Each of these replies carries something that would be stored if it were handled: an account,
    // a renewed token, and a contact with its key.
    linked.me = Json{{"id", "me"}, {"username", "me"}};
    linked.renewedToken = linkedTestToken(QStringLiteral("me"), kSession, nowSeconds() + 30 * 86400);
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"), QStringLiteral("K1"))});
    // The token runs out within the week: the receive loop renews it first.
    server.hold("POST", QStringLiteral("/auth/devices/refresh"));
    startLinkedSession(root, nowSeconds() + 3 * 86400);
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.hold("GET", QStringLiteral("/users/me"));
    server.hold("GET", QStringLiteral("/contacts"));
    // The refresh of the account and the one of the contacts join the token renewal, so three
    // requests are open when the wipe begins.
    SharedTask<bool> refresh(root.sessionLifecycle().refreshAll(true));
    SharedTask<bool> contacts(root.features()->contactBook().refreshContacts(true, true));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 3; }));

    armAppPassword(root);
    // Two failures are already on record, so the single wrong guess below is the third and starts
    // the wipe.
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    SharedTask<bool> attempt(root.appLock().unlockApp(QStringLiteral("wrong")));
    // From here on the data is gone, but the wipe has not returned, because it waits at the gate.
    ASSERT_TRUE(pumpUntil([&] { return accounts->destroyed; }));
    for (const auto& [method, path] : {std::pair<QByteArray, QString>{"POST", QStringLiteral("/auth/devices/refresh")},
                                       {"GET", QStringLiteral("/users/me")}, {"GET", QStringLiteral("/contacts")}})
        server.unhold(method, path);
    server.releaseHeld();
    LinkedDeviceController& controller = root.features()->linkedDevices();
    // All three have to end while the gate is still closed. Opening it earlier would let the wipe
    // finish first, and the replies would land after it instead of during it.
    ASSERT_TRUE(pumpUntil([&] { return refresh.isDone() && contacts.isDone() && !controller.loopRunning(); }));
    accounts->gate.open();
    ASSERT_TRUE(pumpUntil([&] { return attempt.isDone(); }));
    EXPECT_FALSE(runSync(attempt.join()));

    EXPECT_FALSE(state.signedIn());
    // A renewed token or a stored account would show up here by its key.
    const QMap<QString, QString> left = state.services().secureStorage->readAll();
    EXPECT_TRUE(left.isEmpty()) << QStringList(left.keys()).join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(anyAccountDatabaseIn(folders().documents()));
}

TEST_F(ProductionRootTest, TheWipeOnALinkedComputerRevokesItAndLogsWhenTheServerRefuses)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    SendDiagnostics& log = *root.state().services().sendDiagnostics;
    // Waits until the log takes lines; the failure written during the wipe would not be found
    // otherwise.
    ASSERT_TRUE(pumpUntil([&] { return log.isEnabled(); }));
    const QString revoke = QStringLiteral("/devices/") + kSession + QStringLiteral("/revoke");
    // The refusal is a plain 503, so the revoke reaches the server but does not succeed.
    server.route("POST", revoke, FakeReply::json(R"({"detail":"unavailable"})", 503));
    startLinkedSession(root);

    wipeAfterWrongPasswords(root);
    ASSERT_EQ(server.count("POST", revoke), 1);
    // A linked computer ends its session by revoking itself, so the logout request is not used.
    // The refusal does not stop the wipe, which has signed the user out by now.
    EXPECT_EQ(server.count("POST", QStringLiteral("/auth/logout")), 0);
    EXPECT_EQ(log.lines().filter(QStringLiteral("wipe: this computer's revoke failed")).size(), 1) << log.text().toStdString();
}

TEST_F(ProductionRootTest, AStartWithoutAStoredSessionAsksNothingAndShowsNoStatus)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    AppState& state = root.state();
    // A request sent by mistake would get this refusal and could surface as a status text, which
    // the checks below would catch.
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"detail":"Missing bearer token"})", 401));
    // The case depends on there being no stored token.
    ASSERT_FALSE(state.services().secureStorage->read(QStringLiteral("token")));
    // The start as a new run makes it, now against the fake server.
    state.session().localSessionStarted = false;
    // Puts both flags back to what they are before a start, so that the start-up work runs again
    // from its beginning.
    state.session().restoringSession = true;
    runSync(state.startUnlockedServicesSafely());
    clock.advance(std::chrono::seconds(60));
    QCoreApplication::processEvents();

    QStringList asked;
    // Collected as method and path, so that a failure names the requests that went out.
    for (const FakeRequest& request : server.requests()) asked << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(state.status(), QString());
    EXPECT_FALSE(state.session().networkUnavailable);
    const QLabel* status = root.findChild<QLabel*>(QStringLiteral("desktop-login-status"));
    // Without this check a renamed label would crash the next line instead of failing the test.
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty()) << status->text().toStdString();
    EXPECT_FALSE(root.findChild<QWidget*>(QStringLiteral("global-notice-area"))->isVisible());

    // A request the user waits for that does not reach the server still raises the network notice.
    state.session().token = QStringLiteral("primary-token");
    state.session().user = user(QStringLiteral("me"));
    // The reply breaks off in the middle, which counts as a failed connection and not as an answer
    // from the server.
    server.route("GET", QStringLiteral("/users/me"), FakeReply::cutOff(R"({"user":{}})", 4));
    EXPECT_FALSE(runSync(root.sessionLifecycle().refreshAll()));
    EXPECT_TRUE(pumpUntil([&] { return state.session().networkUnavailable; }));
}

TEST_F(ProductionRootTest, StoredKeyWarningsShowAtTheStartWhileTheServerIsOut)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    AppState& state = root.state();
    const UserAccount me = user(QStringLiteral("me"));
    // What an earlier run left: the session, a pinned contact and a key change of it not yet reviewed.
    runSync(root.sessionLifecycle().bindLocalAccount(me, true));
    store::LocalStore& store = root.features()->keyPins().store();
    const Contact peer = Contact::fromJson(FakeContactRoutes::contact(QStringLiteral("peer"), QStringLiteral("K1")));
    // The contact is stored before the warning, which refers to it: K1 is the pinned key and K2
    // the one that replaced it.
    runSync(store.contacts().replaceContacts({peer}));
    ASSERT_TRUE(runSync(store.contacts().recordKeyWarning(QStringLiteral("peer"), QStringLiteral("K2"), QStringLiteral("K1"))));
    SecretStore& secrets = *state.services().secureStorage;
    // The token and the cached user together are enough to sign in again without an answer from
    // the server.
    secrets.write(QStringLiteral("token"), QStringLiteral("primary-token"));
    secrets.write(QStringLiteral("cached_user"), dumpJsonText(me.toJson()));
    // Offline: no request gets an answer.
    for (const char* path : {"/users/me", "/contacts", "/keys/peer", "/push/local-unread", "/messages/sync"})
        server.hold("GET", QString::fromLatin1(path));

    state.session().localSessionStarted = false;
    state.session().restoringSession = true;
    runSync(state.startUnlockedServicesSafely());
    // The start returns although all five requests are still waiting, so the session comes from
    // what was stored.
    ASSERT_TRUE(state.signedIn());
    EXPECT_TRUE(pumpUntil([&] { return state.keyNotices().contactKeyChanged; }));
    const std::optional<SafetyKeyChangedException> change = root.features()->keyPins().pendingKeyChange(peer);
    ASSERT_TRUE(change);
    // K2 is the key still to be reviewed; it comes from the stored warning, since the server has
    // not answered.
    EXPECT_EQ(change->newKey(), QStringLiteral("K2"));
}

TEST_F(ProductionRootTest, ARefreshedAccountReloadsTheHintsAndSyncsTheInboxAfterTheContacts)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    inboxRoutes.setToken("primary-token");
    startPrimarySession(root);
    linked.me = Json{{"id", "me"}, {"username", "me"}};
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"))});
    store::LocalStore& store = root.features()->keyPins().store();
    // Written straight into the store, past the hints. They know nothing of it until they are
    // loaded again, as the count of 0 below confirms.
    runSync(store.messages().saveMessage(ChatMessage(QStringLiteral("m1"), QStringLiteral("peer"), false, QStringLiteral("hi"),
                                          clock.now(), QStringLiteral("received"), false)));
    const MessageHints& hints = *root.features()->notices().hints;
    ASSERT_EQ(hints.hints().count(QStringLiteral("peer")), 0u);
    // Noted first, because the session's start may already have synced; the refresh has to add at
    // least one more.
    const int syncs = inboxRoutes.syncRequests();

    EXPECT_TRUE(runSync(root.sessionLifecycle().refreshAll(true))) << root.state().status().toStdString();
    EXPECT_EQ(hints.hints().count(QStringLiteral("peer")), 1u);
    EXPECT_GT(inboxRoutes.syncRequests(), syncs);
}

TEST_F(ProductionRootTest, InitReadsTheInstalledVersionFromTheRunner)
{
    // The runner's answer is in place before the root is built, because the version is asked for
    // during init.
    desktop.answers.insert(QStringLiteral("version"),
                           engine::MethodResult::success(QVariantMap{{QStringLiteral("name"), QStringLiteral("2.12.5+127")},
                                                                     {QStringLiteral("build"), 127}}));
    KavoPrivateChatApp& root = makeProductionRoot();
    // The reply holds "2.12.5+127" and the build 127; the label shows the build once, in brackets.
    EXPECT_TRUE(pumpUntil([&] { return installedVersionLabel(root.state()) == QStringLiteral("2.12.5 (127)"); }))
        << installedVersionLabel(root.state()).toStdString();
}

TEST_F(ProductionRootTest, PendingSharedContentIsDroppedWhenTheSessionEndsAndAtTheWipe)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    AppState& state = root.state();
    ExternalShareIntake& intake = *root.features()->externalShare();
    const QString source = file(QStringLiteral("shared.txt"));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write("shared");
    original.close();
    // Leaves one item of each sort pending: a file, a text and a contact card. It returns the path
    // of the copy the intake made, not that of the source.
    const auto share = [&](const QString& id) {
        const QVariantMap shared{{QStringLiteral("path"), source}, {QStringLiteral("name"), QStringLiteral("shared.txt")}};
        runSync(intake.acceptExternalShare(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("files"), QVariantList{shared}}}));
        runSync(intake.acceptExternalShare(QString(QStringLiteral("a shared line ") + id)));
        state.externalShare().pendingContactCard = QStringLiteral("card-") + id;
        EXPECT_EQ(state.externalShare().pendingFiles.size(), 1);
        return state.externalShare().pendingFiles.value(0).path;
    };
    // All four have to be gone; a leftover text or card would be offered to the next account that
    // signs in.
    const auto dropped = [&state] {
        const ExternalShareSlice& pending = state.externalShare();
        return pending.pendingFiles.isEmpty() && !pending.pendingShareId && !pending.pendingText && !pending.pendingContactCard;
    };

    startPrimarySession(root);
    const QString firstCopy = share(QStringLiteral("s1"));
    ASSERT_TRUE(QFile::exists(firstCopy));
    runSync(root.sessionLifecycle().clearSession(QString()));
    EXPECT_TRUE(dropped());
    // The slice is empty at once, but the copy on disk is deleted in the background, so this waits
    // for it.
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(firstCopy); }));

    startPrimarySession(root);
    const QString secondCopy = share(QStringLiteral("s2"));
    ASSERT_TRUE(QFile::exists(secondCopy));
    wipeAfterWrongPasswords(root);
    EXPECT_TRUE(dropped());
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(secondCopy); }));
    // The copies are the app's own and are deleted; the file the user shared stays where it was.
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(ProductionRootTest, SealedRowsAreStoredMessagesOrQueuedSends)
{
    crypto::CryptoService* cryptoService = nullptr;
    // Takes the crypto service out of the setup, because the outbox row below has to be sealed by
    // the one the root uses.
    KavoPrivateChatApp& root = makeProductionRoot(
        [&cryptoService](KavoPrivateChatApp::Setup& setup) { cryptoService = setup.features->crypto; });
    store::LocalStore& store = root.features()->keyPins().store();
    const auto always = [] { return true; };

    runSync(root.sessionLifecycle().bindLocalAccount(user(QStringLiteral("queued"))));
    EXPECT_FALSE(runSync(sealedHistoryIn(store)));
    // A queued send is enough: no message has been stored for this account.
    runSync(saveOutboxEntry(store, *cryptoService, QStringLiteral("{}"), QStringLiteral("o1"), QStringLiteral("peer"), 1, always));
    EXPECT_TRUE(runSync(sealedHistoryIn(store)));

    // Binding another account points the same store at that account's database, so the answer is
    // false again until something is stored there.
    runSync(root.sessionLifecycle().bindLocalAccount(user(QStringLiteral("stored"))));
    EXPECT_FALSE(runSync(sealedHistoryIn(store)));
    runSync(store.messages().saveMessage(ChatMessage(QStringLiteral("m1"), QStringLiteral("peer"), false, QStringLiteral("hi"),
                                          clock.now(), QStringLiteral("received"), false)));
    EXPECT_TRUE(runSync(sealedHistoryIn(store)));
}

TEST_F(ProductionRootTest, AReplacedHistoryKeyIsReportedWhenSealedRowsExist)
{
    crypto::CryptoService* cryptoService = nullptr;
    KavoPrivateChatApp& root = makeProductionRoot(
        [&cryptoService](KavoPrivateChatApp::Setup& setup) { cryptoService = setup.features->crypto; });
    AppState& state = root.state();
    SendDiagnostics& log = *state.services().sendDiagnostics;
    startPrimarySession(root);
    // A sealed message has to exist, because a new key makes it unreadable; without one a missing
    // key is nothing to report.
    runSync(root.features()->keyPins().store().messages().saveMessage(ChatMessage(
        QStringLiteral("m1"), QStringLiteral("peer"), true, QStringLiteral("hi"), clock.now(), QStringLiteral("sent"), false)));

    // The key is lost (a damaged secure store): the next seal makes a new one.
    state.services().secureStorage->remove(QStringLiteral("local_history_key"));
    // The key is still cached in memory after its removal from the secure store. Clearing the
    // cache makes the next seal look for it there and find nothing.
    state.services().crypto->clearSessionCache(false);
    (void)runSync(cryptoService->encryptLocal(QStringLiteral("probe")));
    EXPECT_TRUE(pumpUntil([&] { return !log.lines().filter(QStringLiteral("local history key missing")).isEmpty(); }))
        << log.text().toStdString();
}

TEST_F(ProductionRootTest, TheShutDownEndsThePollTheSendAndTheStoreWriteInFlightAndTheRootGoesCleanly)
{
    crypto::CryptoService* cryptoService = nullptr;
    KavoPrivateChatApp& root = makeProductionRoot(
        [&cryptoService](KavoPrivateChatApp::Setup& setup) { cryptoService = setup.features->crypto; });
    WorkInFlight work = startWorkInFlight(root);

    // The held replies have not been released, so the shut-down has to end the poll and the send
    // by itself instead of waiting for the server.
    runSync(root.shutdown());
    // The features still exist after the shut-down and can be asked; they go with the root further
    // down.
    EXPECT_FALSE(root.features()->linkedDevices().loopRunning());
    // The write has landed, and the text waits in the outbox's table for the next run.
    ASSERT_TRUE(work.write.isDone());
    runSync(work.write.join());
    store::LocalStore& store = root.features()->keyPins().store();
    const store::MessageRecord written = runSync(store.messages().loadMessageById(QStringLiteral("w1")));
    ASSERT_TRUE(written);
    // The body reads back as it was written, so the write was completed and not cut off.
    EXPECT_EQ(written->body(), QStringLiteral("hi"));
    // Read from the table and not from the outbox object, since the table is what the next run
    // finds.
    const LoadedOutbox queued = runSync(loadOutbox(store, *cryptoService));
    ASSERT_EQ(queued.rows.size(), 1u);
    // One row, and it is the text that was in flight: the interrupted send was neither lost nor
    // queued twice.
    EXPECT_EQ(queued.rows.front().id, work.send->key());
    // A second call joins the finished shut-down.
    runSync(root.shutdown());

    root_.reset();
    // The replies held since before the shut-down are released after the root has gone, when a
    // coroutine that resumed would find its objects destroyed.
    nothingResumes();
}

TEST_F(ProductionRootTest, ARootDestroyedWithoutAShutDownLeavesNothingToResume)
{
    WorkInFlight work = startWorkInFlight(makeProductionRoot());
    // No shut-down was asked for, and the poll, the send and the write are still open at this
    // moment.
    root_.reset();
    // The destructor ran the shut-down: the write landed before the store went.
    ASSERT_TRUE(work.write.isDone());
    runSync(work.write.join());
    nothingResumes();
}

} // namespace
} // namespace kavo::test
